#include "toolkit/CCEditCtrl.h"

#include <cstring>

#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCTextCtrl.h"

CCEditCtrl::CCEditCtrl(std::int32_t id, const CCRect& rect, CCTextCtrl* ownerBox, const char* initialText,
                       std::uint16_t maxLength)
    : m_maxChars(maxLength), m_ownerBox(ownerBox), m_id(id), m_rect(rect)
{
    if (initialText != nullptr) {
        const std::size_t length = strnlen(initialText, sizeof m_initialText - 1);
        std::memcpy(m_initialText, initialText, length);
        m_initialText[length] = '\0';
    }
    CCPageManager* manager = ownerBox != nullptr ? ownerBox->GetManager() : nullptr;
    if (manager != nullptr) {
        manager->CloseInlineEditor();
        manager->m_inlineEditor = this;
    }
}

CCEditCtrl::~CCEditCtrl()
{
    if (m_committed == 0 && m_ownerBox != nullptr) {
        CCMsg msg(kMsgEditEnded, m_id);
        CCPageObject::SendTo(m_ownerBox, &msg);
    }
}

void CCEditCtrl::Close()
{
    if (m_closing != 0) {
        return;
    }
    m_closing = 1;
}
