#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/CControl.h"

// A text label over an optional background image. It takes no mouse input and is never hovered;
// its value plays no part.
class CCStaticTextCtrl : public CControl {
public:
    // A given font becomes the object's font; it is not owned.
    CCStaticTextCtrl(std::int32_t id, const CCRect& rect, CCFont* font, std::int32_t backgroundImageId,
                     CCPageObject* listener, std::uint16_t groupBits);

    // Null gives an empty label.
    void SetText(const char* text);
    const std::string& Text() const { return m_text; }

    bool HitTest(const CCPoint& point) override;
    void DrawContent(CCDrawContext* context) override;
    // At most length - 1 bytes, always terminated; nothing when length is 0.
    void GetText(char* buffer, std::size_t length) override;

    std::string m_text;
};
