#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "toolkit/TextStyle.h"

class CCBitmapFont;
class CCFont;
class CCGlyphCache;
struct GlyphFaceKey;
typedef struct FT_LibraryRec_* FT_Library;

// The font system's process-wide state: the FreeType library, the cache of fonts by style and
// the lock every FreeType call is made under. Fonts from the cache belong to it and live until
// Shutdown; fonts made with a constructor belong to their maker and must go before Shutdown.
class CCFontManager {
public:
    // Starts FreeType. False when it could not be started (fonts then have no face).
    static bool Init();
    // Deletes every font the manager holds, then stops FreeType.
    static void Shutdown();

    static CCFont* GetFont(const TextStyle& style);
    // The cached font for the style; else a new one over the given face (the default face when
    // none is given). The face bytes are not part of the key.
    static CCFont* GetFontWithData(const TextStyle& style, const unsigned char* data, std::size_t size);

    // The shared default bitmap font, null until the first control that finds the bitmap-font
    // hook registered makes it. The manager owns it from then on.
    static CCBitmapFont* GetDefaultBitmapFont();
    static void SetDefaultBitmapFont(CCBitmapFont* font);
    // Deletes the shared bitmap font; called while the bitmap cache still exists, so that its
    // strip goes back to the cache.
    static void ReleaseDefaultBitmapFont();

    // Glyphs measured and rendered once and kept between drawings, used under the font lock:
    // null while the font system is down or the cache is turned off. Shutdown frees it.
    static CCGlyphCache* GlyphCache();
    // The most the glyph cache holds, in bytes; 0 turns it off and empties it. Kept across
    // Shutdown and Init.
    static void SetGlyphCacheLimit(std::size_t bytes);
    static std::size_t GlyphCacheLimit();
    static constexpr std::size_t kDefaultGlyphCacheBytes = std::size_t{4} << 20;
    // The faces whose glyphs the cache may keep, registered by the fonts over them (0: none).
    static std::uint32_t AcquireGlyphFace(const GlyphFaceKey& key);
    static void ReleaseGlyphFace(std::uint32_t face);

    // Recursive, innermost: no other lock is taken while it is held.
    static std::recursive_mutex& Lock();
    // Null outside Init and Shutdown.
    static FT_Library Library();
    static std::size_t CachedFontCount();
};
