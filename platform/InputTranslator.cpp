/*
 * Builds each pointer record in two steps: a shared helper copies position, modifiers and time,
 * then the method adds deltas, button, click count or wheel step. Press, Release and Motion feed
 * the same PointerDelta, so events must be passed in the order they happened. Key presses go
 * through the repeat filter before their character is looked up.
 */
#include "platform/InputTranslator.h"

#include <cmath>

#include "platform/MacRomanKeys.h"

namespace platform {

namespace {

// Floor keeps pixels the same width on both sides of zero: -0.5 becomes -1, where a plain cast
// would give 0.
std::int32_t Pixel(double v) { return static_cast<std::int32_t>(std::floor(v)); }

std::int32_t EditorButton(std::uint32_t xButton)
{
    switch (xButton) {
    case 1:
        return kButtonPrimary;
    case 2:
        return kButtonMiddle;
    case 3:
        return kButtonSecondary;
    // Further buttons keep their X number, so button 8 stays 8.
    default:
        return static_cast<std::int32_t>(xButton);
    }
}

WindowEvent PointerRecord(WindowEventKind kind, const RawPointerEvent& raw)
{
    WindowEvent e;
    e.kind = kind;
    e.x = Pixel(raw.x);
    e.y = Pixel(raw.y);
    e.globalX = Pixel(raw.rootX);
    e.globalY = Pixel(raw.rootY);
    e.modifiers = raw.modifiers;
    e.overWindow = raw.overWindow;
    e.timeMs = raw.timeMs;
    return e;
}

std::optional<WindowEvent> KeyRecord(WindowEventKind kind, const RawKeyEvent& raw)
{
    const std::optional<std::uint8_t> byte = MacCharFromKey(raw.keysym, raw.typed);
    if (!byte) {
        return std::nullopt;
    }
    WindowEvent e;
    e.kind = kind;
    // Bytes from 0x80 up turn negative in this cast, 0x8E becoming -114, so a reader must cast
    // back to unsigned before using the value as a Mac Roman byte.
    e.character = static_cast<std::int8_t>(*byte);
    e.modifiers = raw.modifiers;
    e.timeMs = raw.timeMs;
    return e;
}

}  // namespace

WindowEvent InputTranslator::Press(const RawPointerEvent& raw)
{
    WindowEvent e = PointerRecord(WindowEventKind::kMouseDown, raw);
    const PointerDelta::Movement m = m_pointer.Button(e.globalX, e.globalY);
    e.dx = m.dx;
    e.dy = m.dy;
    e.button = EditorButton(raw.xButton);
    e.clickCount = m_clicks.Press(e.button, raw.timeMs, e.globalX, e.globalY);
    // Kept for Release, which repeats the count of the latest press, whichever button that was; it
    // is 0 before the first press.
    m_lastClickCount = e.clickCount;
    return e;
}

WindowEvent InputTranslator::Release(const RawPointerEvent& raw)
{
    WindowEvent e = PointerRecord(WindowEventKind::kMouseUp, raw);
    const PointerDelta::Movement m = m_pointer.Button(e.globalX, e.globalY);
    e.dx = m.dx;
    e.dy = m.dy;
    e.button = EditorButton(raw.xButton);
    e.clickCount = m_lastClickCount;
    return e;
}

std::optional<WindowEvent> InputTranslator::Motion(const RawPointerEvent& raw)
{
    WindowEvent e = PointerRecord(raw.buttonHeld ? WindowEventKind::kMouseDragged : WindowEventKind::kMouseMoved, raw);
    const std::optional<PointerDelta::Movement> m = m_pointer.Motion(e.globalX, e.globalY);
    // Without a movement the whole event is dropped, not sent with zero deltas.
    if (!m) {
        return std::nullopt;
    }
    e.dx = m->dx;
    e.dy = m->dy;
    return e;
}

std::optional<WindowEvent> InputTranslator::Scroll(const RawPointerEvent& raw, ScrollDirection direction)
{
    if (direction != ScrollDirection::kUp && direction != ScrollDirection::kDown) {
        return std::nullopt;
    }
    WindowEvent e = PointerRecord(WindowEventKind::kMouseWheel, raw);
    e.wheelDelta = direction == ScrollDirection::kUp ? 1 : -1;
    return e;
}

WindowEvent InputTranslator::Leave(const RawPointerEvent& raw)
{
    return PointerRecord(WindowEventKind::kMouseExited, raw);
}

std::optional<WindowEvent> InputTranslator::KeyDown(const RawKeyEvent& raw)
{
    // The key is marked as held even if it turns out to have no character, so its repeats stop
    // here too.
    if (!m_keys.Press(raw.keyCode)) {
        return std::nullopt;
    }
    return KeyRecord(WindowEventKind::kKeyDown, raw);
}

std::optional<WindowEvent> InputTranslator::KeyUp(const RawKeyEvent& raw)
{
    // Done before the lookup, which may give nothing: a key left marked as held would have its
    // next real press taken for a repeat.
    m_keys.Release(raw.keyCode);
    return KeyRecord(WindowEventKind::kKeyUp, raw);
}

}  // namespace platform
