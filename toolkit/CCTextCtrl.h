#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/CControl.h"

// A control that shows one line of text on a background image: the value box of a knob
// (attached with CControl::AttachTextCtrl, showing the owner's parameter as text) or a free text
// field. A click opens the in-place editor (CCEditCtrl) over it; a committed text goes to the
// owner (or to the box's own value) through the parameter's parsing, and the box then shows the
// parameter's text again.
class CCTextCtrl : public CControl {
public:
    // The background comes from the cache when the image id is not 0.
    CCTextCtrl(std::int32_t id, const CCRect& rect, std::int32_t backgroundImageId, CCPageObject* listener,
               std::uint16_t groupBits);
    // The rect is the origin plus the background's size; empty without the image.
    CCTextCtrl(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId, CCPageObject* listener,
               std::uint16_t groupBits);
    ~CCTextCtrl() override;

    // Copies at most m_maxLength characters; with `redraw` the box is invalidated.
    virtual void SetText(const char* text, bool redraw);
    // At most length - 1 characters, always terminated; nothing when length is 0.
    void GetText(char* buffer, std::size_t length) override;
    const char* Text() const { return m_text; }
    // Width of the background's right end cap, kept at the box's right edge.
    void SetEndCapWidth(std::int32_t width) { m_endCapWidth = width; }

    // The pointing hand inside the box.
    std::int32_t CursorAt(const CCPoint& point) override;
    bool OnControlMessage(CCMsg* msg) override;
    // A press inside opens the editor, when the box lies wholly inside its parent in a managed
    // tree.
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;

    char m_text[256] = {};
    CControl* m_ownerControl = nullptr;  // not owned
    std::int32_t m_maxLength = 255;
    std::int32_t m_endCapWidth = 3;

private:
    void LoadBackground(std::int32_t imageId);
    // m_text := the parameter text of the tag, when the tag has a parameter.
    bool ShowParameterText(std::int32_t tag);
    bool OnCommitted(const CCMsg& msg);
};
