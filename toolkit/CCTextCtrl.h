#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/CControl.h"

// A control that shows one line of text: the value box of a knob (attached with
// CControl::AttachTextCtrl, showing the owner's parameter as text) or a free text field.
class CCTextCtrl : public CControl {
public:
    CCTextCtrl(std::int32_t id, const CCRect& rect, CCPageObject* listener, std::uint16_t groupBits);
    ~CCTextCtrl() override;

    // Copies at most m_maxLength characters; with `redraw` the box is invalidated.
    virtual void SetText(const char* text, bool redraw);
    // At most length - 1 characters, always terminated; nothing when length is 0.
    void GetText(char* buffer, std::size_t length) override;
    const char* Text() const { return m_text; }

    char m_text[256] = {};
    CControl* m_ownerControl = nullptr;  // not owned
    std::int32_t m_maxLength = 255;
};
