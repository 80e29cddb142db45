#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCGeometry.h"

// Everything besides the glyph and the pen that decides how a face renders: its bytes, the
// character size set on it and the load flags. Fonts over equal keys share their glyphs, whatever
// their colour, tag or spacing.
struct GlyphFaceKey {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::int64_t charWidth = 0;   // 26.6
    std::int64_t charHeight = 0;  // 26.6
    std::int32_t loadFlags = 0;

    friend bool operator==(const GlyphFaceKey&, const GlyphFaceKey&) = default;
};

// A glyph as measured: the control box of its outline loaded at the origin, not fitted to the
// pixel grid, and its advance, all 26.6.
struct GlyphMetrics {
    long xMin = 0;
    long yMin = 0;
    long xMax = 0;
    long yMax = 0;
    long advanceX = 0;
};

// A glyph as rendered with the pen at a given fraction of a pixel. Moving the pen by whole pixels
// moves the coverage by as many pixels and changes nothing else, so `left` and `top` are kept
// relative to the pen's whole pixels.
struct GlyphCoverage {
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    long advanceX = 0;
    long advanceY = 0;
    std::vector<std::uint8_t> coverage;  // `rows` rows of `width` bytes, top row first

    // The coverage as a glyph image in the colour it was last drawn in, made again when the
    // colour changes.
    CCBitmap image;
    CCColor imageColour{};
    bool hasImage = false;
};

// Measured and rendered glyphs kept between drawings, up to a limit in bytes. When an addition
// takes it over the limit, the least recently used entries are dropped until a quarter of the
// limit is free again; the entry used last is never dropped, so the cache may exceed its limit by
// that one entry. Not locked by itself: the font lock guards it.
class CCGlyphCache {
public:
    explicit CCGlyphCache(std::size_t limitBytes);
    ~CCGlyphCache();
    CCGlyphCache(const CCGlyphCache&) = delete;
    CCGlyphCache& operator=(const CCGlyphCache&) = delete;

    // The number under which the glyphs of a face are kept, never 0. Every AcquireFace is matched
    // by a ReleaseFace; the last release forgets the face's glyphs, so that bytes freed and used
    // again for another face never meet old glyphs.
    std::uint32_t AcquireFace(const GlyphFaceKey& key);
    void ReleaseFace(std::uint32_t face);

    // Null when not kept. The pointers stay valid until the next Add or ImageOf.
    const GlyphMetrics* FindMetrics(std::uint32_t face, std::uint32_t glyph);
    void AddMetrics(std::uint32_t face, std::uint32_t glyph, const GlyphMetrics& metrics);
    GlyphCoverage* FindCoverage(std::uint32_t face, std::uint32_t glyph, std::int32_t subX, std::int32_t subY);
    GlyphCoverage* AddCoverage(std::uint32_t face, std::uint32_t glyph, std::int32_t subX, std::int32_t subY,
                               std::unique_ptr<GlyphCoverage> coverage);

    // The glyph image in the colour of a coverage just found or added; null when no image could
    // be made.
    CCBitmap* ImageOf(GlyphCoverage& coverage, CCColor colour);

    void SetLimit(std::size_t bytes);
    std::size_t Limit() const { return m_limit; }
    std::size_t Bytes() const { return m_bytes; }
    std::size_t Count() const { return m_count; }
    void Clear();

private:
    struct Key {
        std::uint32_t face;
        std::uint32_t glyph;
        std::uint32_t variant;  // which pen fraction, or kMeasured

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        GlyphMetrics metrics;
        std::unique_ptr<GlyphCoverage> coverage;
        std::size_t bytes;  // without the coverage's image
        std::uint64_t lastUse;
    };
    struct Face {
        GlyphFaceKey key;
        std::uint32_t id;
        std::size_t users;
    };

    static std::size_t BytesOf(const Entry& e);
    static Key CoverageKey(std::uint32_t face, std::uint32_t glyph, std::int32_t subX, std::int32_t subY);
    std::size_t HomeOf(const Key& key) const;
    Entry* Find(const Key& key);
    Entry& Add(std::unique_ptr<Entry> entry);
    void Place(std::unique_ptr<Entry> entry);
    // Keeps only the entries `keep` says yes to, in a fresh index.
    template <class Keep>
    void Rebuild(const Keep& keep);
    void Trim();

    std::size_t m_limit;
    std::size_t m_bytes = 0;
    std::size_t m_count = 0;
    std::uint64_t m_clock = 0;
    struct Slot {
        Key key;
        std::unique_ptr<Entry> entry;  // null: the slot is free
    };
    // Open addressing with linear probing over a power-of-two table kept at most half full; the
    // keys sit in the table, so that probing reads no entries.
    std::vector<Slot> m_slots;
    std::vector<Face> m_faces;
};
