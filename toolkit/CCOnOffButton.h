#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

class CCImageStrip;

// Button modes (CCOnOffButton::m_mode).
inline constexpr std::int32_t kButtonHold = 0;        // 1 while pressed, 0 on the release wherever it lands
inline constexpr std::int32_t kButtonToggle = 1;      // a click inside switches between 0 and 1
inline constexpr std::int32_t kButtonPulse = 2;       // a click inside reports 1 and goes back to 0 quietly
inline constexpr std::int32_t kButtonSetOnly = 3;     // a click inside sets 1; nothing once it is on
inline constexpr std::int32_t kButtonPulseHover = 4;  // as a pulse, showing the on frame while hovered

// An image button: one frame of a strip per state, changing its value on a click. While pressed
// it shows the strip's last frame. No capture is needed: a pressed button takes the release
// wherever it lands, since the tree offers every unhandled mouse message to every object. A
// button disabled, hidden or taken out of the tree while pressed hears no release, so its press
// ends there without acting (a hold button reports its 0 as a release would).
class CCOnOffButton : public CControl {
public:
    // The rect is one frame at the origin; it stays empty when the strip does not load.
    CCOnOffButton(std::int32_t id, const CCPoint& origin, std::int32_t stripImageId, std::uint16_t frameCount,
                  std::int32_t mode, std::int32_t value, bool alphaHint, CCPageObject* listener,
                  std::uint16_t groupBits);
    ~CCOnOffButton() override;

    void OnEnabledChanged(bool enabled) override;
    std::int32_t CursorAt(const CCPoint& point) override;
    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;

    // The frame shown now.
    std::uint16_t CurrentFrame() const;

    std::uint8_t m_pressed = 0;
    std::uint8_t m_hovering = 0;
    CCImageStrip* m_strip = nullptr;
    std::int32_t m_mode;

protected:
    // A button of the given rect whose strip the subclass loads.
    CCOnOffButton(std::int32_t id, const CCRect& rect, std::int32_t mode, std::int32_t value, CCPageObject* listener,
                  std::uint16_t groupBits);

private:
    bool TracksHover() const;
    void RequestRedraw();
    void Release();
    void EndInteraction() override;
};
