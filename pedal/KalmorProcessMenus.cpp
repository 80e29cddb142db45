#include <array>
#include <string>

#include "pedal/KalmorProcess.h"
#include "pedal/PedalPage.h"
#include "pedal/PresetNumber.h"
#include "toolkit/CCMenuSelectorEx.h"

namespace {

constexpr std::int32_t kPedalMenuTag = 2;
constexpr std::int32_t kPresetMenuTag = 8;
constexpr std::int32_t kFirstEntryPresetTag = 221;
constexpr int kPresetsPerGroup = 10;

constexpr std::array<const char*, 10> kFactoryGroupTitles = {
    "Overview",  "Pedal Tremolo", "Envelope Tremolo", "Effects",   "F40 - F49",
    "F50 - F59", "F60 - F69",     "F70 - F79",        "F80 - F89", "F90 - F99",
};

// Two decimal digits of a number below 100, whatever the locale.
std::string TwoDigits(std::uint32_t n)
{
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

void KalmorProcess::RefreshPresetMenus()
{
    if (m_page == nullptr) {
        return;
    }
    if (auto* menu = dynamic_cast<CCMenuSelectorEx*>(GetControl(kPresetMenuTag))) {
        FillPresetMenu(menu, true, false, false, true, true);
    }
    CCMenuSelectorEx* first = nullptr;
    for (int e = 0; e < kSetlistRows; ++e) {
        auto* entry = dynamic_cast<CCMenuSelectorEx*>(GetControl(kFirstEntryPresetTag + e));
        if (entry == nullptr) {
            continue;
        }
        entry->ClearItems();
        if (first == nullptr) {
            entry->AddItem("Empty", kPresetEmptyId, kMenuItemKindItem, nullptr);
            FillPresetMenu(entry, true, true, true, true, false);
            first = entry;
        } else {
            entry->CopyItems(first);
        }
    }
}

void KalmorProcess::FillPresetMenu(CCMenuSelectorEx* menu, bool includeFactory, bool shortTextIsFull, bool withPrefix,
                                   bool inUseOnly, bool clearFirst)
{
    if (menu == nullptr) {
        return;
    }
    if (clearFirst) {
        menu->ClearItems();
    }
    CCMenuSelectorEx* top = nullptr;
    CCMenuSelectorEx* group = nullptr;
    for (std::uint32_t i = includeFactory ? 0 : kFirstUserPreset; i <= kLastPreset; ++i) {
        if (i == 0) {
            top = menu->AddItem("Factory", 0, kMenuItemKindSubmenu, nullptr);
        } else if (i == kFirstUserPreset) {
            top = menu->AddItem("User", 0, kMenuItemKindSubmenu, nullptr);
        }
        const bool factory = i < kFirstUserPreset;
        const std::uint32_t number = factory ? i : i - kFirstUserPreset;
        if (factory) {
            if (i >= m_factoryPresetCount) {
                continue;  // a factory number the pedal does not have
            }
            if (number % kPresetsPerGroup == 0) {
                group = top->AddItem(kFactoryGroupTitles[number / kPresetsPerGroup], 0, kMenuItemKindSubmenu, nullptr);
            }
        } else {
            if (number % kPresetsPerGroup == 0) {
                const std::string title =
                    "P" + TwoDigits(number) + " - P" + TwoDigits(number + kPresetsPerGroup - 1);
                group = top->AddItem(title.c_str(), 0, kMenuItemKindSubmenu, nullptr);
            }
            if (inUseOnly) {
                HidReport reply{};
                if (!m_connected || !ReadCommand(kPresetInUse, {static_cast<std::uint8_t>(number), 0, 0, 0}, reply) ||
                    reply[0] == 0) {
                    continue;
                }
            }
        }
        PresetTag tag{};
        PresetName name{};
        if (m_connected) {
            ReadPresetTag(i, tag);
            ReadPresetName(i, name, true);
        }
        const std::string part = PresetTextOf(tag) + " | " + PresetTextOf(name);
        const std::string prefix = withPrefix ? std::string(factory ? "F" : "P") : std::string();
        const std::string text = prefix + TwoDigits(number) + ": " + part;
        group->AddItem(text.c_str(), static_cast<std::int32_t>(i), kMenuItemKindItem,
                       shortTextIsFull ? text.c_str() : part.c_str());
    }
}
