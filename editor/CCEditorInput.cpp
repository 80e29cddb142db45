#include <mutex>

#include "editor/CCEditor.h"
#include "platform/WindowHost.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/KnobDrag.h"
#include "toolkit/WindowInput.h"

using platform::WindowEvent;
using platform::WindowEventKind;

bool CCEditor::OnWindowEvent(WindowEvent& event)
{
    return HandleWindowEvent(event);
}

bool CCEditor::HandleWindowEvent(WindowEvent& event)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (TranslateKeyOrExit(event, m_mouseTracking, [this](CCMsg* message) { DispatchEvent(message); })) {
        return true;
    }
    switch (event.kind) {
    case WindowEventKind::kActivated:
        UpdateVerticalOffset();
        return false;
    default:
        break;
    }
    return IsPointerEvent(event.kind) && TranslateMouse(event);
}

bool CCEditor::TranslateMouse(const WindowEvent& event)
{
    // The pointer jump of a knob drag's warp is no movement. The flag is taken from the first move
    // after the warp whether or not that move is ours, so that it never lands on a later one.
    const bool moved = event.kind == WindowEventKind::kMouseMoved || event.kind == WindowEventKind::kMouseDragged;
    const bool warped = moved && TakeJustWarped();
    // An event below or right of the page's corner is ours, and so is one that carries our window.
    const bool considered = (event.x >= 0 && event.y >= 0) || event.overWindow;
    if (!considered) {
        return false;
    }
    const bool onPage = event.y >= 0;
    const bool primary = event.button == platform::kButtonPrimary;
    switch (event.kind) {
    case WindowEventKind::kMouseDown: {
        if (!onPage) {
            return false;
        }
        CloseInlineEditor();
        const std::int16_t type = MouseDownType(event);
        if (event.clickCount == 1) {
            m_mouseTracking = true;
        }
        CCMouseMsg msg = MouseMsgFromEvent(type, event);
        return DispatchEvent(&msg);
    }
    case WindowEventKind::kMouseUp: {
        if (!onPage && !m_mouseTracking) {
            return false;
        }
        m_mouseTracking = false;
        CCMouseMsg msg = MouseMsgFromEvent(primary ? kMsgMouseUp : kMsgOtherMouseUp, event);
        return DispatchEvent(&msg);
    }
    case WindowEventKind::kMouseMoved:
    case WindowEventKind::kMouseDragged: {
        if (!onPage && !m_mouseTracking) {
            return false;
        }
        CCMouseMsg msg = MouseMsgFromEvent(kMsgMouseMoved, event);
        if (warped) {
            msg.m_dx = 0;
            msg.m_dy = 0;
        }
        return DispatchEvent(&msg);
    }
    case WindowEventKind::kMouseWheel: {
        if (!onPage) {
            return false;
        }
        CCMouseMsg msg = MouseMsgFromEvent(kMsgMouseWheel, event);
        msg.m_id = event.wheelDelta;
        return DispatchEvent(&msg);
    }
    default:
        return false;
    }
}

void CCEditor::UpdateVerticalOffset()
{
    platform::WindowHost* window = SystemWindow();
    if (m_windowContext == nullptr || window == nullptr) {
        return;
    }
    // Keeps the page at the top of a content area taller than the page.
    m_windowContext->m_yOffset = window->ContentRect().Height() - m_height;
}
