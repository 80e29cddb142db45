/*
 * Fills the preset menus in two stages: ReadPresetListings asks the pedal which presets exist and
 * what they are called, and AddPresetItems turns that list into Factory and User submenus with
 * groups of ten. RebuildPresetMenus shares one such list among the current-preset menu and the
 * setlist rows, while FillPresetMenu reads a list of its own for a single menu. Both stages walk
 * the same preset numbers, so they need the same includeFactory.
 */
#include <array>
#include <string>

#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/PedalPage.h"
#include "pedal/PresetNumber.h"
#include "toolkit/CCMenuSelectorEx.h"

namespace {

constexpr int kPresetsPerGroup = 10;

// Indexed by the factory number divided by kPresetsPerGroup, so ten titles cover 0 to 99; a change
// to either constant has to keep them matched.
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
    RebuildPresetMenus(nullptr);
}

// The caller's list is replaced only if a shared list was read here; without a page, without a
// menu to fill or in the read-afresh mode it stays as it was.
void KalmorProcess::RebuildPresetMenus(PresetListings* kept)
{
    if (m_page == nullptr) {
        return;
    }
    // Every one of these menus lists the same presets: what the pedal says of them is asked once,
    // when the first menu needs it.
    PresetListings listings;
    bool read = false;
    const auto fill = [&](CCMenuSelectorEx* menu, bool shortTextIsFull, bool withPrefix) {
        // In this mode a menu that needs filling asks the pedal anew. The menu is not cleared
        // again, because the caller has just done so and may already have put the "Empty" item in
        // it.
        if (m_readEachStepAfresh) {
            FillPresetMenu(menu, true, shortTextIsFull, withPrefix, true, false);
            return;
        }
        if (!read) {
            ReadPresetListings(listings, true, true);
            read = true;
        }
        AddPresetItems(menu, listings, true, shortTextIsFull, withPrefix);
    };
    if (auto* menu = dynamic_cast<CCMenuSelectorEx*>(GetControl(kCurrentPresetTag))) {
        menu->ClearItems();
        fill(menu, false, false);
    }
    CCMenuSelectorEx* first = nullptr;
    for (int e = 0; e < kSetlistRows; ++e) {
        auto* entry = dynamic_cast<CCMenuSelectorEx*>(GetControl(kFirstEntryPresetTag + e));
        if (entry == nullptr) {
            continue;
        }
        entry->ClearItems();
        // The first row that exists is built in full and the later ones copy it, which spares
        // building the same submenus again. It need not be row 0, as missing rows are skipped.
        if (first == nullptr) {
            entry->AddItem("Empty", kPresetEmptyId, kMenuItemKindItem, nullptr);
            fill(entry, true, true);
            first = entry;
        } else {
            entry->CopyItems(first);
        }
    }
    if (kept != nullptr && read) {
        *kept = std::move(listings);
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
    PresetListings listings;
    ReadPresetListings(listings, includeFactory, inUseOnly);
    AddPresetItems(menu, listings, includeFactory, shortTextIsFull, withPrefix);
}

void KalmorProcess::ReadPresetListings(PresetListings& listings, bool includeFactory, bool inUseOnly)
{
    // Indexed by the preset number itself, so a skipped number keeps its place as an entry that is
    // not listed.
    listings.assign(kLastPreset + 1, PresetListing{});
    for (std::uint32_t i = includeFactory ? 0 : kFirstUserPreset; i <= kLastPreset; ++i) {
        if (i < kFirstUserPreset) {
            if (i >= m_factoryPresetCount) {
                continue;  // a factory number the pedal does not have
            }
        } else if (inUseOnly) {
            HidReport reply{};
            const auto slot = static_cast<std::uint8_t>(i - kFirstUserPreset);
            // With inUseOnly, a failed query counts as an empty slot, and without a connection no
            // user preset is listed.
            if (!m_connected || !ReadCommand(kPresetInUse, {slot, 0, 0, 0}, reply) || reply[0] == 0) {
                continue;
            }
        }
        PresetListing& listing = listings[i];
        listing.listed = true;
        if (m_connected) {
            // The name is read even when the tag failed, so that as much text as possible is
            // there; complete needs both.
            const bool tag = ReadPresetTag(i, listing.tag);
            const bool name = ReadPresetName(i, listing.name, true);
            listing.complete = tag && name;
        }
    }
}

void KalmorProcess::AddPresetItems(CCMenuSelectorEx* menu, const PresetListings& listings, bool includeFactory,
                                   bool shortTextIsFull, bool withPrefix)
{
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
                continue;
            }
            // The group is opened before the listed test below. If preset 20 is not listed, 21
            // still needs the group that starts at 20.
            if (number % kPresetsPerGroup == 0) {
                group = top->AddItem(kFactoryGroupTitles[number / kPresetsPerGroup], 0, kMenuItemKindSubmenu, nullptr);
            }
        } else if (number % kPresetsPerGroup == 0) {
            std::string title = "P";
            title += TwoDigits(number);
            title += " - P";
            title += TwoDigits(number + kPresetsPerGroup - 1);
            group = top->AddItem(title.c_str(), 0, kMenuItemKindSubmenu, nullptr);
        }
        const PresetListing& listing = listings[i];
        if (!listing.listed) {
            continue;
        }
        // The item's id is the full preset number, while its text counts from 0 within factory or
        // user. User number 7 with prefix reads "P07: tag | name" and has the id kFirstUserPreset
        // + 7. The short text is either that whole line or just "tag | name".
        std::string part = PresetTextOf(listing.tag);
        part += " | ";
        part += PresetTextOf(listing.name);
        std::string text = withPrefix ? std::string(factory ? "F" : "P") : std::string();
        text += TwoDigits(number);
        text += ": ";
        text += part;
        group->AddItem(text.c_str(), static_cast<std::int32_t>(i), kMenuItemKindItem,
                       shortTextIsFull ? text.c_str() : part.c_str());
    }
}
