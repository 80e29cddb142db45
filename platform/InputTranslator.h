#pragma once

#include <cstdint>
#include <optional>

#include "platform/ClickCounter.h"
#include "platform/KeyRepeatFilter.h"
#include "platform/PointerDelta.h"
#include "platform/WindowEvent.h"

namespace platform {

// A pointer event as the window system gives it, before translation.
struct RawPointerEvent {
    std::uint32_t timeMs = 0;
    double x = 0;  // content-local
    double y = 0;
    double rootX = 0;  // screen
    double rootY = 0;
    // X button numbers: 1 left, 2 middle, 3 right, 8 and up extra buttons.
    std::uint32_t xButton = 0;
    std::uint32_t modifiers = 0;  // ModifierBit
    bool buttonHeld = false;
    bool overWindow = false;
};

enum class ScrollDirection : std::uint8_t { kUp, kDown, kLeft, kRight };

struct RawKeyEvent {
    std::uint32_t timeMs = 0;
    std::uint32_t keysym = 0;
    char32_t typed = 0;  // the character the key types, U+0000 for none
    std::uint32_t keyCode = 0;  // the hardware key, which tells repeats apart
    std::uint32_t modifiers = 0;
};

// Turns raw pointer and key events into the window's neutral records: clicks counted by our own
// rule, raw deltas from screen positions (with the warp rule of PointerDelta), Mac Roman key bytes,
// auto-repeat and keys without a Mac Roman byte dropped, horizontal scrolling dropped.
class InputTranslator {
public:
    explicit InputTranslator(PointerDelta& pointer) : m_pointer(pointer) {}

    void SetDoubleClick(std::uint32_t timeMs, std::int32_t distancePx) { m_clicks.SetLimits(timeMs, distancePx); }

    WindowEvent Press(const RawPointerEvent& raw);
    WindowEvent Release(const RawPointerEvent& raw);
    std::optional<WindowEvent> Motion(const RawPointerEvent& raw);
    std::optional<WindowEvent> Scroll(const RawPointerEvent& raw, ScrollDirection direction);
    WindowEvent Leave(const RawPointerEvent& raw);
    std::optional<WindowEvent> KeyDown(const RawKeyEvent& raw);
    std::optional<WindowEvent> KeyUp(const RawKeyEvent& raw);
    void FocusLost() { m_keys.Clear(); }

private:
    PointerDelta& m_pointer;
    ClickCounter m_clicks;
    KeyRepeatFilter m_keys;
    std::int32_t m_lastClickCount = 0;
};

}  // namespace platform
