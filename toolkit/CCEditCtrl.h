#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/CCGeometry.h"

namespace platform {
class EditField;
}

class CCTextCtrl;

// The in-place editor of a text box: one edit field laid over the box. Return or Enter commits
// the typed text and closes it, Escape closes it without a commit, and the page manager closes
// it (committing) on the next click in the page or when another box opens an editor. At most one
// exists per page manager, which keeps and owns it.
class CCEditCtrl {
public:
    // Opens the field, then registers as the inline editor of the box's page manager, closing
    // the one there was. When no field can be opened the editor stays registered, commits nothing
    // and still tells the box when it goes.
    CCEditCtrl(std::int32_t id, const CCRect& rect, CCTextCtrl* ownerBox, const char* initialText,
               std::uint16_t maxLength);
    // Without a commit, tells the box that editing ended.
    virtual ~CCEditCtrl();

    CCEditCtrl(const CCEditCtrl&) = delete;
    CCEditCtrl& operator=(const CCEditCtrl&) = delete;

    // A key from the field: Return and Enter commit and close, Escape closes; true when taken.
    bool HandleEvent(std::uint8_t character);
    // The field's text into m_editedText: at most m_maxChars characters and never more than 127,
    // counted in the box's bytes; empty without a field.
    void GetText();
    // Sends the trimmed text to the box once; an empty text commits nothing.
    void Commit();
    void CommitAndClose();
    // Commits what was typed and ends the editing; later calls do nothing.
    void Close();

    // Where the field goes for a box's rect, in the page's coordinates: at least 16 x 13 before a
    // one-pixel inset, one pixel higher than the box's inside.
    static CCRect FieldRect(const CCRect& box);
    bool HasField() const { return m_field != nullptr; }

    char m_initialText[128] = {};
    char m_editedText[128] = {};
    std::uint16_t m_maxChars;
    std::uint8_t m_closing = 0;
    CCTextCtrl* m_ownerBox;  // receives the editor's messages; null once the box has gone
    std::int32_t m_id;
    std::uint8_t m_committed = 0;
    CCRect m_rect;

private:
    void CreateEditWindow(const CCRect& rect);
    void DisposeWindow();

    std::unique_ptr<platform::EditField> m_field;  // the platform's field; null once disposed
};
