/*
 * Routes the host's events to the attached page managers. OnWindowEvent holds the managers' locks
 * while TranslateInput turns a key or pointer event into a toolkit message and DispatchMessage
 * offers it around. What nobody takes goes on to HandleWindowEvent after the locks are released,
 * and once the window is disposed of every event goes straight there.
 */
#include "app/CBaseWindow.h"
#include "platform/EventLoop.h"
#include "platform/WindowHost.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/WindowInput.h"

using platform::WindowEvent;
using platform::WindowEventKind;

bool CBaseWindow::DispatchMessage(CCMsg* message)
{
    bool answer = false;
    for (CCPageManager* manager : m_pageManagers) {
        answer = manager->DispatchEvent(message);
        if (answer) {
            break;
        }
    }
    return answer;
}

void CBaseWindow::LockPages()
{
    for (CCPageManager* manager : m_pageManagers) {
        manager->m_mutex.lock();
    }
}

void CBaseWindow::UnlockPages()
{
    // Released in the reverse of the order in which LockPages took them.
    for (auto it = m_pageManagers.rbegin(); it != m_pageManagers.rend(); ++it) {
        (*it)->m_mutex.unlock();
    }
}

bool CBaseWindow::TranslateInput(const WindowEvent& event)
{
    if (TranslateKeyOrExit(event, m_mouseTracking, [this](CCMsg* message) { DispatchMessage(message); })) {
        return true;
    }
    if (!IsPointerEvent(event.kind)) {
        return false;
    }
    // A point with a negative coordinate counts only when the host says the pointer is over the
    // window.
    const bool considered = (event.x >= 0 && event.y >= 0) || event.overWindow;
    if (!considered) {
        return false;
    }
    const bool primary = event.button == platform::kButtonPrimary;
    std::int16_t type = 0;
    std::int32_t id = 0;
    switch (event.kind) {
    case WindowEventKind::kMouseDown:
        type = MouseDownType(event);
        // Only the first click of a series starts tracking; any button's release ends it.
        if (event.clickCount == 1) {
            m_mouseTracking = true;
        }
        break;
    case WindowEventKind::kMouseUp:
        m_mouseTracking = false;
        type = primary ? kMsgMouseUp : kMsgOtherMouseUp;
        break;
    case WindowEventKind::kMouseWheel:
        type = kMsgMouseWheel;
        id = event.wheelDelta;
        break;
    default:
        type = kMsgMouseMoved;
        break;
    }
    CCMouseMsg msg = MouseMsgFromEvent(type, event);
    msg.m_id = id;
    return DispatchMessage(&msg);
}

bool CBaseWindow::OnWindowEvent(WindowEvent& event)
{
    if (!m_disposed) {
        // Kept in a local because handling the event may set m_closing, and the unlock must match
        // what was locked here.
        const bool locked = !m_closing;
        if (locked) {
            LockPages();
        }
        bool handled = false;
        switch (event.kind) {
        case WindowEventKind::kActivated:
            Activate(true);
            break;
        case WindowEventKind::kClosed:
            // Destroyed from outside: the object stays the program's to delete. It is marked gone
            // and the program is asked to quit, which ends the event loop.
            m_disposed = true;
            m_host.RemoveEventHandler(this);
            m_handlerInstalled = false;
            if (locked) {
                UnlockPages();
            }
            // A window that goes away during Close is expected and must not end the program.
            if (!m_closing) {
                m_loop.RequestQuit();
            }
            return true;
        default:
            handled = TranslateInput(event);
            break;
        }
        if (locked) {
            UnlockPages();
        }
        if (handled) {
            return true;
        }
    }
    return HandleWindowEvent(event);
}
