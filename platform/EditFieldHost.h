#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/PixelRect.h"

namespace platform {

enum class EditAlignment : std::uint8_t { kLeft, kCenter, kRight };

// A key typed into an edit field, as its Mac Roman character byte (Return 13, Enter 3, Escape
// 27). True when the key is taken; false leaves it to the field, which types it.
using EditKeyHandler = std::function<bool(std::uint8_t character)>;

// One line of editable text laid over the main window's page, with the keyboard focus. The field
// does its own typing, selection and cursor movement. Destroying it removes it from the window.
class EditField {
public:
    virtual ~EditField() = default;
    // The text as the program keeps it: Mac Roman bytes, characters that Mac Roman lacks left out.
    std::string Text() const;

protected:
    virtual std::string Utf8Text() const = 0;
};

// What the field looks like and where it goes: black text of 10 pixels on white.
struct EditFieldRequest {
    PixelRect rect;  // in the page's coordinates
    std::string text;  // UTF-8
    EditAlignment alignment = EditAlignment::kLeft;
};

// Makes edit fields over the main window. Main thread only.
class EditFieldHost {
public:
    virtual ~EditFieldHost() = default;
    // A field at the rect holding the Mac Roman text; null when none could be made. Keys reach
    // the handler before the field sees them.
    std::unique_ptr<EditField> Open(const PixelRect& rect, std::string_view macRomanText, EditAlignment alignment,
                                    EditKeyHandler onKey);

protected:
    virtual std::unique_ptr<EditField> Create(const EditFieldRequest& request, EditKeyHandler onKey) = 0;
};

// The host the program uses; null until start-up installs one (no field can then be opened).
EditFieldHost* GetEditFieldHost();
// Returns the previous host.
EditFieldHost* SetEditFieldHost(EditFieldHost* host);

}  // namespace platform
