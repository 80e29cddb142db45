#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/CCGeometry.h"

// An image in memory: loaded by image id from the image packs, or made empty for glyphs and
// offscreen buffers. Loaded images are bottom-up B, G, R(, A); 32-bit ones carry colour
// premultiplied by alpha, 24-bit rows are padded to a multiple of 4 bytes.
class CCBitmap {
public:
    // Empty: no pixels, size 0, not loaded, bottom-up, blend-scaled, alpha not ignored.
    CCBitmap();
    // Loads the image from the packs. The alpha flag stands only until a record has been read,
    // whose bit depth replaces it.
    CCBitmap(std::int32_t imageId, bool hasAlpha);
    virtual ~CCBitmap();

    CCBitmap(const CCBitmap&) = delete;
    CCBitmap& operator=(const CCBitmap&) = delete;

    // Forgets the pixels without freeing them (for a buffer that belongs to someone else) and
    // clears the size and the loaded and top-down flags.
    void Reset();

    // Frees the old pixels and makes width x height 32-bit pixels, all white and opaque. False,
    // leaving an empty bitmap, for a negative size or when the memory cannot be had.
    bool Create(std::int16_t width, std::int16_t height);

    // Searches the packs named by the application string table, in their order, up to the first
    // pack file that does not exist.
    bool LoadFromImagePacks(std::int32_t imageId);
    // The same search over the packs baseName, baseName with 1, 2, ... in the given folder.
    bool LoadFromImagePackSequence(const std::string& folder, std::string_view baseName, std::int32_t imageId);
    // One pack file. fileExists (may be null) tells whether the file was there at all, which is
    // what ends the search.
    bool LoadFromImagePack(const std::string& folder, std::string_view fileName, std::int32_t packNumber,
                           std::int32_t imageId, bool* fileExists);

    std::uint8_t* Pixels() { return m_pixels; }
    const std::uint8_t* Pixels() const { return m_pixels; }
    // The size of the pixel buffer; a loaded record's buffer may run past the last row.
    std::size_t PixelBytes() const { return m_pixelBytes; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    // Bytes from one row to the next in the bitmap's layout.
    std::int64_t RowBytes() const { return RowBytesFor(m_width, m_hasAlpha); }
    static std::int64_t RowBytesFor(std::int64_t width, bool hasAlpha);

    bool HasAlpha() const { return m_hasAlpha; }
    bool IsBlendScaled() const { return m_blendScaled; }
    bool IgnoresAlpha() const { return m_ignoreAlpha; }
    bool IsLoaded() const { return m_loaded; }
    bool IsTopDown() const { return m_topDown; }
    void SetIgnoreAlpha(bool ignore) { m_ignoreAlpha = ignore; }
    void SetTopDown(bool topDown) { m_topDown = topDown; }

    // Blending into a page (CCBitmapBlend.cpp). Blends the source rectangle that starts at
    // sourcePoint and has destRect's size into destRect; the caller has clipped both rectangles
    // to their bitmaps. A source without an alpha byte goes to BlendFrom24.
    static void BlendFrom32(CCBitmap* destination, const CCBitmap* source, const CCRect& destRect,
                            const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint);
    static void BlendFrom24(CCBitmap* destination, const CCBitmap* source, const CCRect& destRect,
                            const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint);
    // Fills a glyph image made with Create(width, rows) from 8-bit coverage: `coverage` is the top
    // row and row r starts r * pitch bytes after it. The colour is premultiplied by the coverage.
    static void FromGlyphCoverage(CCBitmap* glyph, const std::uint8_t* coverage, std::int32_t pitch, CCColor colour);

protected:
    void FreePixels();

    std::uint8_t* m_pixels = nullptr;
    std::size_t m_pixelBytes = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_hasAlpha = false;
    bool m_blendScaled = true;
    bool m_ignoreAlpha = false;
    bool m_loaded = false;
    bool m_topDown = false;
};

// The file name of pack number n: the base name itself for 0, else n in decimal inserted before
// the name's last "." (appended when there is none).
std::string ImagePackFileName(std::string_view baseName, std::int32_t packNumber);

// Whether the pack sequence baseName, baseName with 1, 2, ... in the folder is whole: its first
// pack exists, and in every pack the index and each record it lists lie inside the file and each
// record holds at least an image header. A pack cut short fails, whichever images it still holds.
bool ImagePackSequenceIsWhole(const std::string& folder, std::string_view baseName);
// The same for the packs named by the application string table; false when their folder is
// missing.
bool ImagePacksAreWhole();
