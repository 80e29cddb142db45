/*
 * Holds a quit request until no modal call runs, then delivers it once.
 */
#include "platform/EventLoop.h"

#include "platform/ModalDepth.h"

namespace platform {

void EventLoop::RequestQuit()
{
    if (m_quitPending) {
        return;
    }
    m_quitPending = true;
    ScheduleQuitService();
}

bool EventLoop::ServiceQuitRequest()
{
    if (!m_quitPending) {
        return false;
    }
    if (ModalDepth() > 0) {
        return true;
    }
    // Cleared before the handler runs, so a request made inside it is scheduled anew.
    m_quitPending = false;
    if (m_quitHandler) {
        m_quitHandler();
    } else {
        Quit();
    }
    return false;
}

}  // namespace platform
