/*
 * Each alert is logged first, then the optional hook runs as if the alert were on screen, and only
 * then is the answer taken from the script.
 */
#include "platform/fake/FakeAlertHost.h"

#include "platform/ModalDepth.h"

namespace platform {

FakeAlertHost::FakeAlertHost() : m_previous(SetAlertHost(this)) {}

FakeAlertHost::~FakeAlertHost()
{
    SetAlertHost(m_previous);
}

AlertAnswer FakeAlertHost::Run(const AlertRequest& request)
{
    m_calls.push_back({request.level, request.title, request.message, request.defaultButton,
                       request.alternateButton, request.iconPath, request.parent, ModalDepth()});
    if (m_whileOpen) {
        // A copy: the action may show another alert, which grows the log.
        const Call call = m_calls.back();
        m_whileOpen(call);
    }
    // Tested after the hook, so an answer the hook queues can still serve this alert.
    if (m_script.empty()) {
        return m_fallback;
    }
    const AlertAnswer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

}  // namespace platform
