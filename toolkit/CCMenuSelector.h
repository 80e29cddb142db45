#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/CControl.h"

// The current choice of a flat list of texts, shown on an image box; a click opens a pop-up menu
// of the texts and the chosen index becomes the value. Its range is 1, so a message's normalised
// value is the index itself.
class CCMenuSelector : public CControl {
public:
    // The two ignored values are accepted and not used.
    CCMenuSelector(std::int32_t id, const CCRect& rect, std::int32_t backgroundImageId, std::int32_t ignored1,
                   std::int32_t ignored2, CCPageObject* listener, std::uint16_t groupBits);
    ~CCMenuSelector() override;

    // Copies of the texts (a null entry is ""); none when the array is null. The value is left
    // as it is, to be limited at its next change.
    void SetItems(const char* const* texts, std::int32_t count);
    void SetEndCapWidth(std::int32_t width) { m_endCapWidth = width; }
    // "" when the value is no index of an item.
    virtual const char* GetCurrentItemText();
    // The chosen index, or -1.
    std::int32_t Popup(CCMouseMsg* msg);

    void OnMoved() override;
    std::int32_t CursorAt(const CCPoint& point) override;
    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;
    // At most length - 1 bytes, always terminated; nothing when length is 0.
    void GetText(char* buffer, std::size_t length) override;
    bool NeedsRedraw() override { return m_needsRedraw != 0; }

    std::vector<std::string> m_items;
    std::int32_t m_itemCount = 0;
    CCRect m_textRect;
    std::int32_t m_textInsetX = 0;
    std::int32_t m_textInsetY = 0;
    std::int32_t m_endCapWidth = 3;
    std::uint8_t m_needsRedraw = 0;
};
