#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/CControl.h"

// A button drawn as a text label over an optional background image, with fonts of its own for
// the hovered and the pressed looks. Momentary by default: a click reports 1 on the press, 0 on
// the release and 1 again for the click, and ends at 0 without reporting it. In toggle mode a
// click inside reports the new value once, at the release. A button disabled, hidden or taken out
// of the tree while pressed ends its press without a click (a momentary one reports its 0 as a
// release outside would); disabled, it also drops its hover look.
class CCTextButton : public CControl {
public:
    // The fonts are not owned; a given font becomes the object's font.
    CCTextButton(std::int32_t id, const CCRect& rect, CCFont* font, CCFont* hoverFont, std::int32_t backgroundImageId,
                 CCPageObject* listener, std::uint16_t groupBits);

    // Null gives an empty label.
    void SetText(const char* text);
    const std::string& Text() const { return m_label; }
    // Used while the button is on, and in toggle mode while it is pressed.
    void SetPressedFont(CCFont* font) { m_pressedFont = font; }
    void SetToggleMode(bool on) { m_toggle = on ? 1 : 0; }

    void OnEnabledChanged(bool enabled) override;
    std::int32_t CursorAt(const CCPoint& point) override;
    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;
    // At most length - 1 bytes, always terminated; nothing when length is 0.
    void GetText(char* buffer, std::size_t length) override;

    // The font the label is drawn with now; null when there is none.
    CCFont* CurrentFont();

    std::string m_label;
    CCFont* m_hoverFont;
    CCFont* m_pressedFont = nullptr;
    std::uint8_t m_pressed = 0;
    std::uint8_t m_hovering = 0;
    std::uint8_t m_toggle = 0;

private:
    void EndInteraction() override;
};
