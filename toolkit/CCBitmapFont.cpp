/*
 * Measures and draws text by turning each byte into a frame number and drawing that frame of an
 * image strip through the context. DrawText keeps within the rectangle's width and stops at the
 * first cell that does not fit, while DrawTextAt draws the whole string from the rectangle's top
 * and advances less for a dot. Null text counts as empty, and without a strip the font measures 0
 * and draws nothing.
 */
#include "toolkit/CCBitmapFont.h"

#include <cstring>

#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/Toolkit.h"

namespace {

TextStyle BitmapFontStyle()
{
    TextStyle s;
    s.colour = {0, 0, 0, 0};
    s.widthPercent = 100;
    s.spacingPercent = 0;
    return s;
}

// The frame of a character; codes below 32 wrap to large frames, which draw the strip's last.
std::uint16_t FrameOf(char c)
{
    // The step through unsigned char keeps bytes from 128 up positive where char is signed: byte
    // 200 gives frame 168. 'A' (65) gives 33, and byte 10 wraps to 65514.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(c) - 32u);
}

std::size_t LengthOf(const char* text)
{
    return text != nullptr ? std::strlen(text) : 0;
}

}  // namespace

// Adds no reference: the font takes over the one the caller got with the strip, and the destructor
// gives it back.
CCBitmapFont::CCBitmapFont(CCImageStrip* strip) : CCFont(BitmapFontStyle(), NoFace{}), m_glyphStrip(strip) {}

CCBitmapFont::~CCBitmapFont()
{
    // After the cache is gone the strip went with it.
    if (m_glyphStrip != nullptr && GetBitmapManager() != nullptr) {
        GetBitmapManager()->Release(m_glyphStrip);
    }
    m_glyphStrip = nullptr;
}

std::uint16_t CCBitmapFont::GetTextWidth(const char* text)
{
    if (m_glyphStrip == nullptr) {
        return 0;
    }
    return static_cast<std::uint16_t>(LengthOf(text) * m_glyphStrip->FrameWidth());
}

std::uint8_t CCBitmapFont::GetSize()
{
    if (m_glyphStrip == nullptr) {
        return 0;
    }
    // Integer arithmetic drops the fraction: a strip 18 pixels high gives 25.
    return static_cast<std::uint8_t>(m_glyphStrip->Height() * 100 / 72);
}

void CCBitmapFont::DrawText(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment)
{
    if (context == nullptr || m_glyphStrip == nullptr) {
        return;
    }
    const std::int32_t cell = m_glyphStrip->FrameWidth();
    const std::int32_t width = GetTextWidth(text);
    // Centres the cell vertically with a bias of one pixel downwards: in a rectangle 20 high, a
    // strip 16 high starts at (20 + 2 - 16) / 2 = 3.
    const std::int32_t y = rect.top + (rect.bottom - rect.top + 2 - m_glyphStrip->Height()) / 2;
    const std::int32_t limit = rect.right - 2;
    std::int32_t x = rect.left;
    if (alignment == kAlignRight) {
        x = limit - width;
    } else if (alignment == kAlignCenter) {
        x = rect.left + static_cast<std::int32_t>((limit - rect.left - width) * 0.5);
    }
    const std::size_t length = LengthOf(text);
    for (std::size_t i = 0; i < length; ++i) {
        // Only whole cells are drawn; one that ends exactly on the limit still fits.
        if (x + cell > limit) {
            break;
        }
        context->DrawStripFrame(m_glyphStrip, {x, y}, FrameOf(text[i]));
        x += cell;
    }
}

void CCBitmapFont::DrawTextAt(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment)
{
    if (context == nullptr || m_glyphStrip == nullptr) {
        return;
    }
    const std::int32_t cell = m_glyphStrip->FrameWidth();
    const std::size_t length = LengthOf(text);
    auto advance = [cell](char c) { return c == '.' ? 3 : cell; };
    std::int32_t x = rect.left;
    if (alignment == kAlignCenter) {
        x = rect.left + static_cast<std::int32_t>((rect.right - (rect.left + GetTextWidth(text))) * 0.5);
    } else if (alignment == kAlignRight) {
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < length; ++i) {
            // Sums the same advances the drawing loop uses, so the text ends at the right edge:
            // with cells of 8, "1.5" takes 8 + 3 + 8 = 19.
            sum = static_cast<std::uint16_t>(sum + advance(text[i]));
        }
        x = rect.right - sum;
    }
    for (std::size_t i = 0; i < length; ++i) {
        context->DrawStripFrame(m_glyphStrip, {x, rect.top}, FrameOf(text[i]));
        x += advance(text[i]);
    }
}
