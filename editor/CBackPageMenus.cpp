/*
 * Fills menus with MIDI program and controller numbers, grouped into submenus so that no single
 * list gets too long. The value attached to an entry is what the menu stands for, and 0 is
 * reserved for the "off" entry where there is one. Controller texts come from a shared name table
 * through ControllerName, which maps the fine controllers onto their coarse partners. A null menu
 * is ignored, and a submenu that cannot be created is skipped while the others are still filled.
 */
#include <cstdio>

#include "editor/CBackPage.h"
#include "toolkit/CCMenuSelectorEx.h"

namespace {

// Names of MIDI controllers 0 to 31 (entries 0-31) and 64 to 127 (entries 32-95); null for an
// undefined controller. Controllers 32 to 63 are the fine partners of 0 to 31 and take their names.
constexpr const char* kControllerNames[96] = {
    "Bank Sel", "Mod Wheel", "Breath", nullptr, "Foot Pedal", "Porta.Time", "Data Entry", "Volume",
    "Balance", nullptr, "Pan", "Expression", "FX Ctrl 1", "FX Ctrl 2", nullptr, nullptr,
    "Slider 1", "Slider 2", "Slider 3", "Slider 4", nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 64 onwards
    "Sustain Pedal", "Portamento Pedal", "Sustenuto Pedal", "Soft Pedal", "Legato Pedal", "Hold 2 Pedal",
    "Sound Variation", "Sound Timbre", "Sound Release Time", "Sound Attack Time", "Sound Brightness",
    "Sound Control 6", "Sound Control 7", "Sound Control 8", "Sound Control 9", "Sound Control 10",
    "GP Button 1", "GP Button 2", "GP Button 3", "GP Button 4", "Portamento Ctrl", nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, "Effects Level", "Tremulo Level", "Chorus Level", "Celeste Level", "Phaser Level",
    // 96 onwards
    "Data Inc", "Data Dec", "NRPN (fine)", "NRPN (coarse)", "RPN (fine)", "RPN (coarse)", nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "All Snd Off", "All Ctrl Off", "Local on/off", "All Notes Off", "Omni Off", "Omni On", "Mono Mode", "Poly Mode",
};

// One submenu of controllers; first and last are both included.
struct ControllerGroup {
    const char* title;
    std::int32_t first;
    std::int32_t last;
};

}  // namespace

const char* CBackPage::ControllerName(std::int32_t controller)
{
    // Null means either out of range or undefined, so callers need their own fallback text.
    if (controller < 0 || controller > 127) {
        return nullptr;
    }
    // The table has no separate rows for 32 to 63, so everything from 32 up moves down by 32: 7
    // and 39 both give "Volume", 64 gives entry 32 and 127 gives entry 95.
    return kControllerNames[controller < 32 ? controller : controller - 32];
}

void CBackPage::FillProgramMenu(CCMenuSelectorEx* menu)
{
    if (menu == nullptr) {
        return;
    }
    menu->AddItem("OFF", 0, kMenuItemKindItem, nullptr);
    // Eight banks of 16 cover programs 1 to 128; the last one, k = 7, is titled "113 - 128".
    for (std::int32_t k = 0; k < 8; ++k) {
        char title[16];
        std::snprintf(title, sizeof title, "%d - %d", 16 * k + 1, 16 * k + 16);
        CCMenuSelectorEx* sub = menu->AddItem(title, 0, kMenuItemKindSubmenu, nullptr);
        if (sub == nullptr) {
            continue;
        }
        for (std::int32_t n = 16 * k + 1; n <= 16 * k + 16; ++n) {
            char text[12];
            std::snprintf(text, sizeof text, "%d", n);
            // The value is the program number as displayed, counted from 1, which leaves 0 free
            // for "OFF".
            sub->AddItem(text, n, kMenuItemKindItem, nullptr);
        }
    }
}

void CBackPage::FillControllerMenu(CCMenuSelectorEx* menu, bool withFirstItem, bool withShortTexts,
                                   const char* firstItemText)
{
    if (menu == nullptr) {
        return;
    }
    // With a first item, 0 is taken and controllers 0 to 127 get values 1 to 128; without it they
    // keep 0 to 127. Whoever reads the menu must know which form was built.
    std::int32_t offset = 0;
    if (withFirstItem) {
        menu->AddItem(firstItemText != nullptr ? firstItemText : "", 0, kMenuItemKindItem, nullptr);
        offset = 1;
    }
    const ControllerGroup groups[] = {{"14-bit controllers (Coarse)", 0, 31},
                                      {"14-bit controllers (Fine)", 32, 63},
                                      {"7-bit controllers (64 - 95)", 64, 95},
                                      {"7-bit controllers (96 - 127)", 96, 127}};
    for (const ControllerGroup& group : groups) {
        CCMenuSelectorEx* sub = menu->AddItem(group.title, 0, kMenuItemKindSubmenu, nullptr);
        if (sub == nullptr) {
            continue;
        }
        for (std::int32_t c = group.first; c <= group.last; ++c) {
            const char* name = ControllerName(c);
            char text[48];
            std::snprintf(text, sizeof text, "%d:%s", c, name != nullptr ? name : "(undefined)");
            char shortText[8];
            std::snprintf(shortText, sizeof shortText, "%d", c);
            // Both buffers last for one pass of the loop. The short text is the bare number, "39"
            // for "39:Volume"; without short texts, null is passed instead.
            sub->AddItem(text, c + offset, kMenuItemKindItem, withShortTexts ? shortText : nullptr);
        }
    }
}
