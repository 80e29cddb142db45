/*
 * Copies short texts into fixed buffers, cut to fit and zero-filled, and reads them back as
 * strings.
 */
#include "pedal/PresetText.h"

#include <algorithm>
#include <cstring>

void SetPresetText(std::span<char> target, std::span<const char> bytes)
{
    if (target.empty()) {
        return;
    }
    // The target is cleared before the copy, so `bytes` must not overlap it.
    std::fill(target.begin(), target.end(), '\0');
    const std::size_t limit = std::min(bytes.size(), target.size() - 1);
    const auto end = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(limit), '\0');
    std::copy(bytes.begin(), end, target.begin());
}

void SetPresetText(std::span<char> target, const char* text)
{
    if (text == nullptr) {
        SetPresetText(target, std::span<const char>{});
        return;
    }
    // strnlen stops at the target's size, so a longer text is not scanned to its end.
    SetPresetText(target, std::span<const char>(text, strnlen(text, target.size())));
}

std::string PresetTextOf(std::span<const char> buffer)
{
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return std::string(buffer.begin(), end);
}
