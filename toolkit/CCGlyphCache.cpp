/*
 * Keeps measured and rendered glyphs in one hash table, bounded by bytes and trimmed by age. Both
 * kinds go in through Add and are looked up by Find, whose key is face number, glyph and variant;
 * each hit stamps the entry from a running clock, and Trim uses those stamps to choose what goes.
 * Entries leave through Rebuild, which refills a fresh table, so probe chains have no holes.
 * Images are made later by ImageOf and added to the byte count then.
 */
#include "toolkit/CCGlyphCache.h"

#include <algorithm>
#include <utility>

namespace {

// Cannot collide with a rendered variant, since two 6-bit fractions reach at most 4095.
constexpr std::uint32_t kMeasured = 0xFFFFFFFFu;

// What an entry costs besides its pixels: the entry, its coverage record and its index slots.
constexpr std::size_t kEntryOverhead = 96;

// Must be a power of two: probing wraps with size - 1 as a mask, and growth by doubling preserves
// this.
constexpr std::size_t kFirstSlots = 1024;

std::size_t ImageBytes(const GlyphCoverage* g)
{
    return g != nullptr && g->hasImage ? g->image.PixelBytes() : 0;
}

// Face numbers are never reused, not even by a later cache, so that a number outliving its face
// cannot name another.
std::uint32_t g_nextFace = 1;

}  // namespace

CCGlyphCache::CCGlyphCache(std::size_t limitBytes) : m_limit(limitBytes), m_slots(kFirstSlots) {}

CCGlyphCache::~CCGlyphCache() = default;

// The stored size is fixed when the entry is made; the image is added here because it can appear
// later.
std::size_t CCGlyphCache::BytesOf(const Entry& e)
{
    return e.bytes + ImageBytes(e.coverage.get());
}

std::uint32_t CCGlyphCache::AcquireFace(const GlyphFaceKey& key)
{
    for (Face& f : m_faces) {
        if (f.key == key) {
            ++f.users;
            return f.id;
        }
    }
    const std::uint32_t id = g_nextFace++;
    // Skips 0 when the counter wraps, as 0 means no registered face.
    if (g_nextFace == 0) {
        g_nextFace = 1;
    }
    m_faces.push_back({key, id, 1});
    return id;
}

void CCGlyphCache::ReleaseFace(std::uint32_t face)
{
    const auto f = std::find_if(m_faces.begin(), m_faces.end(), [&](const Face& x) { return x.id == face; });
    // An unknown number is ignored, and the face stays while other fonts use it. Only the last
    // release goes on to drop its measured and rendered glyphs.
    if (f == m_faces.end() || --f->users > 0) {
        return;
    }
    m_faces.erase(f);
    Rebuild([&](const Entry& e) { return e.key.face != face; });
}

CCGlyphCache::Key CCGlyphCache::CoverageKey(std::uint32_t face, std::uint32_t glyph, std::int32_t subX,
                                            std::int32_t subY)
{
    // The fractions pack into 12 bits: subX 16 and subY 32 give 32 * 64 + 16 = 2064.
    return {face, glyph, static_cast<std::uint32_t>((subY & 63) << 6 | (subX & 63))};
}

std::size_t CCGlyphCache::HomeOf(const Key& k) const
{
    std::uint64_t h = (std::uint64_t{k.face} << 32 | k.glyph) * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 31) ^ (std::uint64_t{k.variant} * 0xBF58476D1CE4E5B9ull);
    h *= 0x94D049BB133111EBull;
    // Takes the upper half of the product, where the multiplications have mixed the bits best.
    return static_cast<std::size_t>(h >> 32) & (m_slots.size() - 1);
}

CCGlyphCache::Entry* CCGlyphCache::Find(const Key& key)
{
    const std::size_t mask = m_slots.size() - 1;
    // Ends at a match or a free slot; a free one always exists because the table is at most half
    // full.
    for (std::size_t i = HomeOf(key);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.entry == nullptr) {
            return nullptr;
        }
        if (slot.key == key) {
            slot.entry->lastUse = ++m_clock;
            return slot.entry.get();
        }
    }
}

// Expects a key that is not in the table yet and a free slot, and leaves the counts to the caller.
void CCGlyphCache::Place(std::unique_ptr<Entry> entry)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = HomeOf(entry->key);
    while (m_slots[i].entry != nullptr) {
        i = (i + 1) & mask;
    }
    m_slots[i].key = entry->key;
    m_slots[i].entry = std::move(entry);
}

CCGlyphCache::Entry& CCGlyphCache::Add(std::unique_ptr<Entry> entry)
{
    entry->lastUse = ++m_clock;
    Entry* added = entry.get();
    if (Entry* old = Find(entry->key)) {
        // Taken over in place: the old entry's slot is the key's.
        m_bytes -= BytesOf(*old);
        m_bytes += BytesOf(*added);
        // Swapping contents keeps the slot and the entry's address; the replaced glyph is freed
        // with `entry` on return. The stamp is then set again, as the swap brought along the one
        // taken before Find advanced the clock.
        std::swap(*old, *added);
        old->lastUse = m_clock;
        Trim();
        return *old;
    }
    // With 1024 slots, the 513th entry makes 1026 > 1024 and doubles the table. Every entry is
    // placed anew because its home depends on the size.
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (Slot& slot : old) {
            if (slot.entry != nullptr) {
                Place(std::move(slot.entry));
            }
        }
    }
    m_bytes += BytesOf(*added);
    ++m_count;
    Place(std::move(entry));
    Trim();
    return *added;
}

// Recounts bytes and entries while moving the kept ones across; the rest are freed with the old
// table. Only owning pointers move, so addresses of kept entries stay valid.
template <class Keep>
void CCGlyphCache::Rebuild(const Keep& keep)
{
    std::vector<Slot> old(m_slots.size());
    old.swap(m_slots);
    m_bytes = 0;
    m_count = 0;
    for (Slot& slot : old) {
        if (slot.entry != nullptr && keep(*slot.entry)) {
            m_bytes += BytesOf(*slot.entry);
            ++m_count;
            Place(std::move(slot.entry));
        }
    }
}

void CCGlyphCache::Trim()
{
    if (m_bytes <= m_limit || m_count <= 1) {
        return;
    }
    // The stamp from which on entries stay: the newest ones whose bytes fit three quarters of
    // the limit, and always the newest.
    std::vector<std::pair<std::uint64_t, std::size_t>> uses;
    uses.reserve(m_count);
    for (const Slot& slot : m_slots) {
        if (slot.entry != nullptr) {
            uses.emplace_back(slot.entry->lastUse, BytesOf(*slot.entry));
        }
    }
    std::sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // With a limit of 1000 the target is 750. Entries of 300, 250, 400 and 200 bytes, newest
    // first, total 1150; the first two are kept and the 400 would reach 950. The walk stops there,
    // so the older 200 goes as well, although it would have fitted.
    const std::size_t target = m_limit - m_limit / 4;
    std::size_t kept = uses.front().second;
    std::uint64_t oldestKept = uses.front().first;
    for (std::size_t i = 1; i < uses.size() && kept + uses[i].second <= target; ++i) {
        kept += uses[i].second;
        oldestKept = uses[i].first;
    }
    // Stamps of held entries are distinct, so comparing with the oldest kept one cuts exactly at
    // that point.
    Rebuild([&](const Entry& e) { return e.lastUse >= oldestKept; });
}

const GlyphMetrics* CCGlyphCache::FindMetrics(std::uint32_t face, std::uint32_t glyph)
{
    const Entry* e = Find({face, glyph, kMeasured});
    return e != nullptr ? &e->metrics : nullptr;
}

void CCGlyphCache::AddMetrics(std::uint32_t face, std::uint32_t glyph, const GlyphMetrics& metrics)
{
    // Has no coverage, so it is charged the flat overhead alone.
    Add(std::make_unique<Entry>(Entry{{face, glyph, kMeasured}, metrics, nullptr, kEntryOverhead, 0}));
}

GlyphCoverage* CCGlyphCache::FindCoverage(std::uint32_t face, std::uint32_t glyph, std::int32_t subX,
                                          std::int32_t subY)
{
    Entry* e = Find(CoverageKey(face, glyph, subX, subY));
    return e != nullptr ? e->coverage.get() : nullptr;
}

GlyphCoverage* CCGlyphCache::AddCoverage(std::uint32_t face, std::uint32_t glyph, std::int32_t subX,
                                         std::int32_t subY, std::unique_ptr<GlyphCoverage> coverage)
{
    // Computed before the coverage is moved into the entry; the pointer must not be null.
    const std::size_t bytes = kEntryOverhead + sizeof(GlyphCoverage) + coverage->coverage.size();
    return Add(std::make_unique<Entry>(Entry{CoverageKey(face, glyph, subX, subY), {}, std::move(coverage), bytes, 0}))
        .coverage.get();
}

CCBitmap* CCGlyphCache::ImageOf(GlyphCoverage& g, CCColor colour)
{
    // Alpha is left out of the comparison because DrawText applies it through the context, so a
    // fade reuses the same image.
    const bool sameColour =
        g.imageColour.r == colour.r && g.imageColour.g == colour.g && g.imageColour.b == colour.b;
    if (g.hasImage && sameColour) {
        return &g.image;
    }
    if (g.width <= 0 || g.rows <= 0 || g.width > 0x7FFF || g.rows > 0x7FFF) {
        return nullptr;
    }
    const bool hadImage = g.hasImage;
    // Stays false if Create fails, so the next call tries again.
    g.hasImage = false;
    // A colour change refills the existing bitmap, whose size is unchanged; only a first image
    // allocates and adds to the byte count.
    if (!hadImage && !g.image.Create(static_cast<std::int16_t>(g.width), static_cast<std::int16_t>(g.rows))) {
        return nullptr;
    }
    CCBitmap::FromGlyphCoverage(&g.image, g.coverage.data(), g.width, colour);
    g.imageColour = colour;
    g.hasImage = true;
    if (!hadImage) {
        // Counted with its entry, which was found or added just before and so stays.
        m_bytes += g.image.PixelBytes();
        Trim();
    }
    return &g.image;
}

void CCGlyphCache::SetLimit(std::size_t bytes)
{
    m_limit = bytes;
    // A lower limit takes effect at once, but the newest entry remains even if it alone exceeds
    // it.
    Trim();
}

void CCGlyphCache::Clear()
{
    // Faces stay registered, so their numbers remain usable and glyphs are simply rendered again.
    Rebuild([](const Entry&) { return false; });
}
