#include "toolkit/CCTextCtrl.h"

#include <algorithm>
#include <cstring>

CCTextCtrl::CCTextCtrl(std::int32_t id, const CCRect& rect, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits)
{
}

CCTextCtrl::~CCTextCtrl()
{
    if (m_ownerControl != nullptr && m_ownerControl->m_textCtrl == this) {
        m_ownerControl->m_textCtrl = nullptr;
    }
}

void CCTextCtrl::SetText(const char* text, bool redraw)
{
    const std::size_t limit = static_cast<std::size_t>(std::clamp(m_maxLength, 0, 255));
    const std::size_t length = text != nullptr ? strnlen(text, limit) : 0;
    if (length > 0) {
        std::memcpy(m_text, text, length);
    }
    m_text[length] = '\0';
    if (redraw) {
        Invalidate(true);
    }
}

void CCTextCtrl::GetText(char* buffer, std::size_t length)
{
    if (buffer == nullptr || length == 0) {
        return;
    }
    const std::size_t n = std::min(std::strlen(m_text), length - 1);
    std::memcpy(buffer, m_text, n);
    buffer[n] = '\0';
}
