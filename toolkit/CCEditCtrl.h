#pragma once

#include <cstdint>

#include "toolkit/CCGeometry.h"

class CCTextCtrl;

// The in-place editor of a text box. At most one exists per page manager, which keeps and owns
// it; a new editor closes its predecessor.
class CCEditCtrl {
public:
    // Registers as the inline editor of the box's page manager, closing the one there was.
    CCEditCtrl(std::int32_t id, const CCRect& rect, CCTextCtrl* ownerBox, const char* initialText,
               std::uint16_t maxLength);
    // Without a commit, tells the box that editing ended.
    virtual ~CCEditCtrl();

    CCEditCtrl(const CCEditCtrl&) = delete;
    CCEditCtrl& operator=(const CCEditCtrl&) = delete;

    // Commits what was typed and ends the editing; later calls do nothing.
    void Close();

    char m_initialText[128] = {};
    char m_editedText[128] = {};
    std::uint16_t m_maxChars;
    std::uint8_t m_closing = 0;
    CCTextCtrl* m_ownerBox;  // receives the editor's messages; null once the box has gone
    std::int32_t m_id;
    std::uint8_t m_committed = 0;
    CCRect m_rect;
};
