/*
 * Logs each popup menu, runs the optional hook while it counts as open, then returns the next
 * scripted choice.
 */
#include "platform/fake/FakePopupMenuHost.h"

#include "platform/ModalDepth.h"

namespace platform {

FakePopupMenuHost::FakePopupMenuHost() : m_previous(SetPopupMenuHost(this)) {}

FakePopupMenuHost::~FakePopupMenuHost()
{
    SetPopupMenuHost(m_previous);
}

std::optional<PopupMenuChoice> FakePopupMenuHost::Run(const PopupMenuTree& tree, const PopupAnchor& anchor)
{
    m_calls.push_back({tree, anchor, ModalDepth()});
    if (m_whileOpen) {
        m_whileOpen(m_calls.back());
    }
    if (m_script.empty()) {
        // An exhausted script gives no choice, just as a queued empty answer does.
        return std::nullopt;
    }
    const std::optional<PopupMenuChoice> answer = m_script.front();
    m_script.pop_front();
    return answer;
}

}  // namespace platform
