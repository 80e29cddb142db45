#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/PixelRect.h"
#include "platform/WindowEvent.h"

namespace platform {

class EventLoop;
class WindowTarget;

// The program's window: a fixed-size content area that shows the page, with the window-manager
// operations the editor needs. Its events (the neutral records of WindowEvent.h) go to a chain of
// handlers, newest first. While the modal depth is above zero, input is dropped and posted events
// wait. A close request is a quit request of the event loop. When the window is destroyed from
// outside, the handlers hear kClosed and the window stops existing; the host never deletes its
// owner, and nothing may destroy the host from inside one of its handlers. Main thread only, apart
// from Target().
class WindowHost {
public:
    explicit WindowHost(EventLoop& loop) : m_loop(loop) {}
    virtual ~WindowHost() = default;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Makes the window with a content area of the given size, hidden, closable and resizable.
    // False when no window could be made.
    virtual bool Create(const char* title, std::int32_t width, std::int32_t height) = 0;
    virtual bool Exists() const = 0;
    // Destroys the window; the handlers hear nothing of it. Every other operation then does nothing.
    virtual void Dispose() = 0;

    virtual void SetTitle(const char* title) = 0;
    // Off: the window manager is asked to leave out the close button.
    virtual void SetCloseBox(bool on) = 0;
    // Off: the user cannot resize or maximise the window.
    virtual void SetResizable(bool on) = 0;
    virtual void Show() = 0;
    virtual void BringToFront() = 0;
    // Brings the window to the user, as a launch of the program does: de-iconified, raised and
    // given the focus. The startup notification id of the launch that asked (may be empty) lets
    // the window system take it as the user's own request.
    virtual void Present(const std::string& startupId)
    {
        static_cast<void>(startupId);
        BringToFront();
    }
    virtual void Iconify() = 0;
    virtual void SetKeepAbove(bool on) = 0;
    // Puts the content area's top-left corner at the screen point, whatever the frame is.
    virtual void Move(std::int32_t left, std::int32_t top) = 0;
    virtual void Resize(std::int32_t width, std::int32_t height) = 0;
    // The content area in screen coordinates.
    virtual PixelRect ContentRect() const = 0;
    // The primary monitor in screen coordinates.
    virtual PixelRect MainDisplayBounds() const = 0;
    // The part of the primary monitor that windows may take (without panels and docks), in
    // screen coordinates; the whole monitor unless the system says otherwise.
    virtual PixelRect WorkArea() const { return MainDisplayBounds(); }
    // Where the page's pixels go.
    virtual WindowTarget& Target() = 0;

    void AddEventHandler(WindowEventHandler* handler);
    void RemoveEventHandler(WindowEventHandler* handler);

    // Queues a kPosted event; the queue is drained in order, after the current event, once no
    // modal call runs. Nothing is queued while no window exists.
    void PostEvent(std::uint32_t eventClass, std::uint32_t kind);
    std::size_t PendingPostedEvents() const { return m_posted.size(); }

protected:
    // Hands an event to the handlers. Input is dropped while the modal depth is above zero; a
    // press nobody takes becomes a hit test, and a kDrag answer starts a window drag.
    bool DeliverEvent(WindowEvent& event);
    // Returns true while posted events wait for the modal depth.
    bool DrainPostedEvents();
    void RequestClose();
    void ReportDestroyedFromOutside();
    void DropPostedEvents() { m_posted.clear(); }

    EventLoop& Loop() { return m_loop; }

    // An event was queued: the backend calls DrainPostedEvents() soon, outside the caller's stack.
    virtual void OnEventPosted(std::uint32_t eventClass, std::uint32_t kind) = 0;
    // Starts moving the window with the pointer, from the press being delivered.
    virtual void BeginMoveDrag() = 0;

private:
    struct Posted {
        std::uint32_t eventClass;
        std::uint32_t kind;
    };

    bool Dispatch(WindowEvent& event);

    EventLoop& m_loop;
    std::vector<WindowEventHandler*> m_handlers;
    std::deque<Posted> m_posted;
};

}  // namespace platform
