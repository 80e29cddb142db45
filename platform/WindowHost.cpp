/*
 * Routes a window's events through its handlers and keeps posted events queued until they may run.
 * DeliverEvent takes incoming events and DrainPostedEvents takes the queue; both end in Dispatch.
 * A handler may close the window or start a modal call, so the code asks again after handlers have
 * run.
 */
#include "platform/WindowHost.h"

#include <algorithm>

#include "platform/EventLoop.h"
#include "platform/ModalDepth.h"

namespace platform {

void WindowHost::AddEventHandler(WindowEventHandler* handler)
{
    // Adding a handler twice keeps its first place in the order.
    if (handler != nullptr && std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) {
        m_handlers.push_back(handler);
    }
}

void WindowHost::RemoveEventHandler(WindowEventHandler* handler)
{
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

void WindowHost::PostEvent(std::uint32_t eventClass, std::uint32_t kind)
{
    if (!Exists()) {
        return;
    }
    m_posted.push_back({eventClass, kind});
    OnEventPosted(eventClass, kind);
}

bool WindowHost::Dispatch(WindowEvent& event)
{
    // A handler may remove itself or another one while the event travels.
    const std::vector<WindowEventHandler*> snapshot(m_handlers.rbegin(), m_handlers.rend());
    for (WindowEventHandler* handler : snapshot) {
        // The snapshot may hold a handler that is already gone, so its address is looked up in the
        // live list before it is called. Handlers added meanwhile wait for the next event.
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) {
            continue;
        }
        if (handler->OnWindowEvent(event)) {
            return true;
        }
    }
    return false;
}

bool WindowHost::DeliverEvent(WindowEvent& event)
{
    if (IsInputEvent(event.kind) && ModalDepth() > 0) {
        return false;
    }
    if (Dispatch(event)) {
        return true;
    }
    if (event.kind == WindowEventKind::kMouseDown && Exists()) {
        // A copy, so the caller's event keeps its kind and part.
        WindowEvent hit = event;
        hit.kind = WindowEventKind::kHitTest;
        hit.part = WindowPart::kNoHit;
        Dispatch(hit);
        if (hit.part == WindowPart::kDrag && Exists()) {
            BeginMoveDrag();
        }
    }
    return false;
}

bool WindowHost::DrainPostedEvents()
{
    while (!m_posted.empty()) {
        if (!Exists()) {
            m_posted.clear();
            return false;
        }
        if (ModalDepth() > 0) {
            return true;
        }
        // Copied and removed before dispatch, because a handler may post more events or cause the
        // queue to be cleared.
        const Posted posted = m_posted.front();
        m_posted.pop_front();
        WindowEvent event;
        event.kind = WindowEventKind::kPosted;
        event.postedClass = posted.eventClass;
        event.postedKind = posted.kind;
        Dispatch(event);
    }
    return false;
}

void WindowHost::RequestClose() { m_loop.RequestQuit(); }

void WindowHost::ReportDestroyedFromOutside()
{
    m_posted.clear();
    WindowEvent event;
    event.kind = WindowEventKind::kClosed;
    Dispatch(event);
}

}  // namespace platform
