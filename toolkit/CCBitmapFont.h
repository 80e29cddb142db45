#pragma once

#include <cstdint>

#include "toolkit/CCFont.h"

class CCImageStrip;

// A font whose glyphs are the frames of an image strip, one cell wide each: frame c - 32 draws
// the byte c, so the cells of the bytes 128 to 255 hold their Mac Roman characters, the rule of
// every text of the page; a control byte draws the strip's last frame. It holds one reference on
// its strip in the bitmap cache.
class CCBitmapFont : public CCFont {
public:
    explicit CCBitmapFont(CCImageStrip* strip);
    // Gives the strip back, as long as the bitmap cache still exists.
    ~CCBitmapFont() override;

    void DrawText(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment) override;
    void DrawTextAt(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment) override;
    std::uint16_t GetTextWidth(const char* text) override;
    std::uint8_t GetSize() override;

    CCImageStrip* GetGlyphStrip() const { return m_glyphStrip; }

private:
    CCImageStrip* m_glyphStrip;
};
