/*
 * Holds the font system's single shared state and hands out fonts and the glyph cache from it.
 * Init creates the FreeType library and the cache; GetFont then looks a style up and makes a font
 * on a miss, while fonts register their faces for cached glyphs through AcquireGlyphFace. Shutdown
 * takes everything down in dependency order, and Init may follow it again. The lock is recursive
 * because drawing code holds it while calling back into these methods.
 */
#include "toolkit/CCFontManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <vector>

#include "toolkit/CCBitmapFont.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCGlyphCache.h"

namespace {

// Pairs an owned font with the style it was requested under, which is what lookups compare.
struct FontCacheEntry {
    CCFont* font;
    TextStyle style;
};

struct FontState {
    std::recursive_mutex lock;
    std::vector<FontCacheEntry> cache;
    // Fonts handed out whose face did not open: never matched, but freed at shut-down.
    std::vector<CCFont*> faceless;
    FT_Library library = nullptr;
    CCBitmapFont* defaultBitmapFont = nullptr;
    // Exists between Init and Shutdown, also while turned off, so that fonts can register.
    std::unique_ptr<CCGlyphCache> glyphs;
    std::size_t glyphLimit = CCFontManager::kDefaultGlyphCacheBytes;
};

FontState& State()
{
    // Constructed on first use, so it is ready even for callers that run during static
    // initialisation.
    static FontState state;
    return state;
}

}  // namespace

bool CCFontManager::Init()
{
    FontState& s = State();
    if (s.library != nullptr) {
        return true;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    s.library = library;
    // Uses the remembered limit, so a limit set before Init or before an earlier Shutdown applies
    // here.
    s.glyphs = std::make_unique<CCGlyphCache>(s.glyphLimit);
    return true;
}

void CCFontManager::Shutdown()
{
    FontState& s = State();
    // Runs before the lock is taken, because deleting the strip needs another lock.
    ReleaseDefaultBitmapFont();
    FT_Library library = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // Fonts go while the library still exists: FT_Done_FreeType destroys the faces left in it,
        // so a font deleted afterwards would hold a dead face.
        for (FontCacheEntry& e : s.cache) {
            delete e.font;
        }
        s.cache.clear();
        for (CCFont* f : s.faceless) {
            delete f;
        }
        s.faceless.clear();
        s.glyphs.reset();
        library = s.library;
        s.library = nullptr;
    }
    // Null after a second Shutdown or without Init, in which case there is nothing to stop.
    if (library != nullptr) {
        FT_Done_FreeType(library);
    }
}

CCFont* CCFontManager::GetFont(const TextStyle& style)
{
    return GetFontWithData(style, nullptr, 0);
}

CCFont* CCFontManager::GetFontWithData(const TextStyle& style, const unsigned char* data, std::size_t size)
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    for (const FontCacheEntry& e : s.cache) {
        if (e.style == style) {
            return e.font;
        }
    }
    CCFont* font = new CCFont(style, data, size);
    if (font->GetFace() != nullptr) {
        s.cache.push_back({font, style});
    } else {
        // Because these are not searched, a later request for the same style tries to open the
        // face again.
        s.faceless.push_back(font);
    }
    return font;
}

CCBitmapFont* CCFontManager::GetDefaultBitmapFont()
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return s.defaultBitmapFont;
}

void CCFontManager::SetDefaultBitmapFont(CCBitmapFont* font)
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    s.defaultBitmapFont = font;
}

void CCFontManager::ReleaseDefaultBitmapFont()
{
    FontState& s = State();
    CCBitmapFont* font = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        font = s.defaultBitmapFont;
        // Cleared under the lock before the delete, so that GetDefaultBitmapFont cannot hand out a
        // font that is being destroyed.
        s.defaultBitmapFont = nullptr;
    }
    // Deleted outside the font lock, which is innermost: the strip's release takes the cache's.
    delete font;
}

CCGlyphCache* CCFontManager::GlyphCache()
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // A limit of 0 reports no cache although the object still exists, and drawing then renders
    // directly.
    return s.glyphLimit > 0 ? s.glyphs.get() : nullptr;
}

void CCFontManager::SetGlyphCacheLimit(std::size_t bytes)
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    s.glyphLimit = bytes;
    if (s.glyphs != nullptr) {
        s.glyphs->SetLimit(bytes);
        if (bytes == 0) {
            // Trimming spares the entry used last, even at limit 0, so emptying needs this
            // separate step. Face registrations survive it.
            s.glyphs->Clear();
        }
    }
}

std::size_t CCFontManager::GlyphCacheLimit()
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return s.glyphLimit;
}

std::uint32_t CCFontManager::AcquireGlyphFace(const GlyphFaceKey& key)
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Without a cache the font gets 0, which makes DrawText bypass cached glyphs for it.
    return s.glyphs != nullptr ? s.glyphs->AcquireFace(key) : 0;
}

void CCFontManager::ReleaseGlyphFace(std::uint32_t face)
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Tolerates fonts that never got a number and releases arriving after the cache is gone.
    if (s.glyphs != nullptr && face != 0) {
        s.glyphs->ReleaseFace(face);
    }
}

std::recursive_mutex& CCFontManager::Lock()
{
    return State().lock;
}

FT_Library CCFontManager::Library()
{
    return State().library;
}

std::size_t CCFontManager::CachedFontCount()
{
    FontState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Fonts whose face did not open are not counted.
    return s.cache.size();
}
