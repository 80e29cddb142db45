/*
 * Converts between the program's Mac Roman text and the UTF-8 the backends work in: Open converts
 * on the way in, Text on the way out. The installed host is a plain pointer.
 */
#include "platform/EditFieldHost.h"

#include <utility>

#include "platform/MacRomanText.h"

namespace platform {

namespace {
EditFieldHost* g_host = nullptr;
}

std::string EditField::Text() const
{
    return Utf8ToMacRoman(Utf8Text());
}

std::unique_ptr<EditField> EditFieldHost::Open(const PixelRect& rect, std::string_view macRomanText,
                                               EditAlignment alignment, EditKeyHandler onKey)
{
    EditFieldRequest request;
    request.rect = rect;
    request.text = MacRomanToUtf8(macRomanText);
    request.alignment = alignment;
    // The handler is moved on, so the backend's Create receives it without a copy.
    return Create(request, std::move(onKey));
}

EditFieldHost* GetEditFieldHost()
{
    return g_host;
}

EditFieldHost* SetEditFieldHost(EditFieldHost* host)
{
    EditFieldHost* previous = g_host;
    g_host = host;
    return previous;
}

}  // namespace platform
