#pragma once

#include <cstdint>

namespace platform {

enum class WindowEventKind : std::uint8_t {
    kMouseDown,
    kMouseUp,
    kMouseMoved,    // no button held
    kMouseDragged,  // a button held
    kMouseWheel,
    kMouseExited,   // the pointer left the content area
    kKeyDown,
    kKeyUp,
    kHitTest,       // a press no handler took: a handler may answer with `part`
    kActivated,
    kDeactivated,
    kPosted,        // an event posted with WindowHost::PostEvent
    kClosed,        // the window was destroyed from outside the program
};

// The answer to a hit test: kDrag starts a window drag from the press.
enum class WindowPart : std::uint8_t { kNoHit = 0, kDrag = 2 };

enum ModifierBit : std::uint32_t {
    kModifierShift = 1u << 0,
    kModifierControl = 1u << 1,
    kModifierAlt = 1u << 2,
    kModifierSuper = 1u << 3,
    kModifierCapsLock = 1u << 4,
};

// Mouse buttons as the editor numbers them: the primary one is 1.
enum MouseButton : std::int32_t { kButtonPrimary = 1, kButtonSecondary = 2, kButtonMiddle = 3 };

// One event of a window, the same record whatever produced it.
struct WindowEvent {
    WindowEventKind kind = WindowEventKind::kMouseMoved;
    // Position in the content area (the page) and on the screen; whole pixels, rounded down.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t globalX = 0;
    std::int32_t globalY = 0;
    // Raw pointer movement since the previous pointer event, from successive screen positions.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t button = 0;
    std::int32_t clickCount = 0;
    std::uint32_t modifiers = 0;
    // The key's Mac Roman byte taken as signed: é (0x8E) is -114.
    std::int8_t character = 0;
    // Notches, positive away from the user.
    std::int32_t wheelDelta = 0;
    // The pointer is over this window (its content or its frame).
    bool overWindow = false;
    std::uint32_t timeMs = 0;
    std::uint32_t postedClass = 0;
    std::uint32_t postedKind = 0;
    WindowPart part = WindowPart::kNoHit;
};

inline bool IsInputEvent(WindowEventKind kind)
{
    return kind <= WindowEventKind::kHitTest;
}

// Someone who wants the events of a window. The newest handler is asked first.
class WindowEventHandler {
public:
    virtual ~WindowEventHandler() = default;
    // True when the event is handled; later handlers are then not asked.
    virtual bool OnWindowEvent(WindowEvent& event) = 0;
};

}  // namespace platform
