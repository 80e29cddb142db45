/*
 * Keeps loaded images in a fixed array of slots and shares them by reference count. A request
 * first searches the referenced slots; on a miss it takes a free slot, loads the image and stores
 * it with one reference. Release undoes one reference and, at zero, deletes the image or leaves it
 * in its slot until a purge. The two totals change together with the slot counts, so they must be
 * updated under the same lock.
 */
#include "toolkit/CCBitmapManager.h"

#include <new>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCImageStrip.h"

using Lock = std::lock_guard<std::recursive_mutex>;

CCBitmapManager::CCBitmapManager() : m_slots(new (std::nothrow) BitmapCacheSlot[kCapacity])
{
    // When the array cannot be allocated the capacity is 0, so the slot loops end at once and
    // requests return null.
    m_capacity = m_slots ? kCapacity : 0;
}

CCBitmapManager::~CCBitmapManager()
{
    Clear();
}

// Adds a reference to what it returns, so a caller that does not pass the image on must release
// it.
CCBitmap* CCBitmapManager::Find(std::int32_t imageId)
{
    Lock lock(m_lock);
    if (!m_slots || m_capacity == 0 || m_referencedCount == 0) {
        return nullptr;
    }
    // Stops once every referenced slot has been passed.
    std::uint16_t referencedLeft = m_referencedCount;
    for (std::uint16_t i = 0; i < m_capacity && referencedLeft > 0; ++i) {
        BitmapCacheSlot& slot = m_slots[i];
        if (slot.referenceCount <= 0) {
            continue;
        }
        if (slot.imageId == imageId && slot.bitmap) {
            ++slot.referenceCount;
            ++m_totalReferences;
            return slot.bitmap;
        }
        // Counts down for referenced slots only: with two of them, in slots 0 and 5, a search that
        // fails ends after slot 5 instead of running through the whole array.
        --referencedLeft;
    }
    return nullptr;
}

BitmapCacheSlot* CCBitmapManager::FreeSlot()
{
    Lock lock(m_lock);
    // The second round sees the slots the purge has emptied; if every image is still referenced,
    // the result is null.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (std::uint16_t i = 0; i < m_capacity; ++i) {
            if (!m_slots[i].bitmap) {
                return &m_slots[i];
            }
        }
        // Full: the images no one holds make room, so kept images never starve the page.
        PurgeUnreferenced();
    }
    return nullptr;
}

// Takes ownership of the bitmap: one that failed to load is deleted here and the slot stays free.
// It takes no lock itself, so the caller must hold it from FreeSlot on, or another thread could
// get the same slot.
CCBitmap* CCBitmapManager::Store(BitmapCacheSlot* slot, CCBitmap* bitmap, std::int32_t imageId)
{
    if (!bitmap) {
        return nullptr;
    }
    if (!bitmap->IsLoaded()) {
        delete bitmap;
        return nullptr;
    }
    *slot = {bitmap, imageId, 1};
    ++m_referencedCount;
    ++m_totalReferences;
    return bitmap;
}

CCBitmap* CCBitmapManager::GetBitmap(std::int32_t imageId, bool hasAlpha)
{
    Lock lock(m_lock);
    if (CCBitmap* found = Find(imageId)) {
        return found;
    }
    BitmapCacheSlot* slot = FreeSlot();
    if (!slot) {
        return nullptr;
    }
    return Store(slot, new (std::nothrow) CCBitmap(imageId, hasAlpha), imageId);
}

template <typename MakeStrip>
CCImageStrip* CCBitmapManager::GetStrip(std::int32_t imageId, const MakeStrip& make)
{
    Lock lock(m_lock);
    if (CCBitmap* found = Find(imageId)) {
        if (auto* strip = dynamic_cast<CCImageStrip*>(found)) {
            return strip;
        }
        // Undoes the reference Find has just added. Find matches only slots already in use, so the
        // count returns to at least 1 and this never deletes the bitmap.
        Release(found);
    }
    BitmapCacheSlot* slot = FreeSlot();
    if (!slot) {
        return nullptr;
    }
    // Both callers' make functions build a CCImageStrip, so the downcast holds; a null result
    // stays null.
    return static_cast<CCImageStrip*>(Store(slot, make(), imageId));
}

CCImageStrip* CCBitmapManager::GetImageStripByWidth(std::int32_t imageId, std::uint16_t frameWidth, bool hasAlpha)
{
    return GetStrip(imageId, [&] { return new (std::nothrow) CCImageStrip(imageId, frameWidth, hasAlpha); });
}

CCImageStrip* CCBitmapManager::GetImageStripByCount(std::int32_t imageId, std::uint16_t frameCount, bool hasAlpha)
{
    return GetStrip(imageId, [&] { return new (std::nothrow) CCImageStrip(imageId, hasAlpha, frameCount); });
}

void CCBitmapManager::Release(CCBitmap* bitmap)
{
    Lock lock(m_lock);
    if (!bitmap) {
        return;
    }
    for (std::uint16_t i = 0; i < m_capacity; ++i) {
        BitmapCacheSlot& slot = m_slots[i];
        if (slot.bitmap != bitmap) {
            continue;
        }
        if (slot.referenceCount <= 0) {
            return;
        }
        --slot.referenceCount;
        --m_totalReferences;
        if (slot.referenceCount == 0) {
            slot.imageId = 0;
            --m_referencedCount;
            // The totals are already settled here, which is why a later purge of a kept image does
            // not touch them.
            if (!m_keepUnreferenced) {
                delete slot.bitmap;
                slot = {};
            }
        }
        return;
    }
}

CCSize CCBitmapManager::GetImageSize(std::int32_t imageId)
{
    Lock lock(m_lock);
    // Loads the image if it is not cached, and takes the lock again on the same thread, which the
    // recursive mutex permits. The size must be read before Release, which may delete the bitmap.
    CCBitmap* bitmap = GetBitmap(imageId, false);
    if (!bitmap) {
        return {};
    }
    const auto* strip = dynamic_cast<const CCImageStrip*>(bitmap);
    const CCSize size{strip ? std::int32_t{strip->FrameWidth()} : bitmap->Width(), bitmap->Height()};
    Release(bitmap);
    return size;
}

void CCBitmapManager::SetKeepUnreferenced(bool keep)
{
    Lock lock(m_lock);
    m_keepUnreferenced = keep;
    if (!keep) {
        PurgeUnreferenced();
    }
}

bool CCBitmapManager::KeepsUnreferenced() const
{
    Lock lock(m_lock);
    return m_keepUnreferenced;
}

void CCBitmapManager::PurgeUnreferenced()
{
    Lock lock(m_lock);
    for (std::uint16_t i = 0; i < m_capacity; ++i) {
        BitmapCacheSlot& slot = m_slots[i];
        if (slot.bitmap && slot.referenceCount <= 0) {
            delete slot.bitmap;
            slot = {};
        }
    }
}

void CCBitmapManager::Clear()
{
    Lock lock(m_lock);
    for (std::uint16_t i = 0; i < m_capacity; ++i) {
        // Pointers that users still hold are invalid after this, whatever their reference count
        // was.
        delete m_slots[i].bitmap;
        m_slots[i] = {};
    }
    m_referencedCount = 0;
    m_totalReferences = 0;
}

std::uint16_t CCBitmapManager::ReferencedCount() const
{
    Lock lock(m_lock);
    return m_referencedCount;
}

std::int32_t CCBitmapManager::TotalReferences() const
{
    Lock lock(m_lock);
    return m_totalReferences;
}

std::uint16_t CCBitmapManager::OccupiedCount() const
{
    Lock lock(m_lock);
    std::uint16_t n = 0;
    for (std::uint16_t i = 0; i < m_capacity; ++i) {
        n += m_slots[i].bitmap ? 1 : 0;
    }
    return n;
}
