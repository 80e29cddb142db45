/*
 * Draws a label from its own copy of the text, which SetText replaces and DrawContent and GetText
 * read, over an optional background image.
 */
#include "toolkit/CCStaticTextCtrl.h"

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/TextCopy.h"
#include "toolkit/Toolkit.h"

CCStaticTextCtrl::CCStaticTextCtrl(std::int32_t id, const CCRect& rect, CCFont* font, std::int32_t backgroundImageId,
                                   CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (backgroundImageId != 0 && cache != nullptr) {
        m_background = cache->GetBitmap(backgroundImageId, true);
    }
    if (font != nullptr) {
        SetFont(font);
    }
}

void CCStaticTextCtrl::SetText(const char* text)
{
    // A std::string must not be assigned a null pointer, hence the empty text. The characters are
    // copied, so the caller's buffer may go afterwards.
    m_text = text != nullptr ? text : "";
    Invalidate(true);
}

bool CCStaticTextCtrl::HitTest(const CCPoint&)
{
    // False even for points inside the rect.
    return false;
}

void CCStaticTextCtrl::DrawContent(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        context->DrawBitmap(m_background, {m_rect.left, m_rect.top}, {0, 0}, {0, 0});
    }
    // Drawn after the background, which would otherwise cover the text.
    DrawTextWithFont(context, GetFont(), m_text.c_str(), m_rect, m_textAlign);
}

void CCStaticTextCtrl::GetText(char* buffer, std::size_t length)
{
    CopyTextInto(buffer, length, m_text.c_str());
}
