#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "toolkit/CCGeometry.h"

class CCBitmap;
class CCImageStrip;

// One cached image. A slot with a count above 0 holds a bitmap and the id it was loaded by; a
// slot with a bitmap and count 0 is a kept image, with id 0, never handed out again.
struct BitmapCacheSlot {
    CCBitmap* bitmap = nullptr;
    std::int32_t imageId = 0;
    std::int32_t referenceCount = 0;
};

// The process-wide cache through which every image is obtained: each image is loaded once from
// the packs and shared by reference count. The cache owns the bitmaps; users give back what they
// got with Release and never delete it. Every operation holds the cache's own recursive lock,
// which is innermost.
class CCBitmapManager {
public:
    static constexpr std::uint16_t kCapacity = 1024;

    CCBitmapManager();
    ~CCBitmapManager();

    CCBitmapManager(const CCBitmapManager&) = delete;
    CCBitmapManager& operator=(const CCBitmapManager&) = delete;

    // The cached image with that id, one more reference on it; else the image newly loaded into
    // a free slot. Null when it does not load or no slot can be had.
    CCBitmap* GetBitmap(std::int32_t imageId, bool hasAlpha);
    // As GetBitmap, but a strip. A strip already cached under the id is returned as it is, its
    // frames not cut again; a plain bitmap cached under the id is left to its users and a strip
    // is loaded beside it.
    CCImageStrip* GetImageStripByWidth(std::int32_t imageId, std::uint16_t frameWidth, bool hasAlpha);
    CCImageStrip* GetImageStripByCount(std::int32_t imageId, std::uint16_t frameCount, bool hasAlpha);
    // Gives one reference back; null, an image the cache does not hold or one without references
    // changes nothing.
    void Release(CCBitmap* bitmap);

    // The frame width (for a strip) or width, and the height; (0, 0) for an image that is missing.
    CCSize GetImageSize(std::int32_t imageId);

    // With keep on, an image whose last reference goes stays in its slot until purged. Turning it
    // off purges.
    void SetKeepUnreferenced(bool keep);
    bool KeepsUnreferenced() const;
    // Deletes every kept image and frees its slot.
    void PurgeUnreferenced();
    // Deletes every image, referenced or not.
    void Clear();

    std::uint16_t ReferencedCount() const;
    std::int32_t TotalReferences() const;
    // Slots holding a bitmap, referenced or kept.
    std::uint16_t OccupiedCount() const;

private:
    CCBitmap* Find(std::int32_t imageId);
    // The first slot without a bitmap; when there is none, the kept images are purged and the
    // slots searched once more.
    BitmapCacheSlot* FreeSlot();
    CCBitmap* Store(BitmapCacheSlot* slot, CCBitmap* bitmap, std::int32_t imageId);
    template <typename MakeStrip>
    CCImageStrip* GetStrip(std::int32_t imageId, const MakeStrip& make);

    mutable std::recursive_mutex m_lock;
    std::unique_ptr<BitmapCacheSlot[]> m_slots;
    std::uint16_t m_capacity = 0;
    std::uint16_t m_referencedCount = 0;
    std::int32_t m_totalReferences = 0;
    bool m_keepUnreferenced = false;
};
