/*
 * Builds the setlist tab: the menu for the active setlist, its description, the display switch and
 * twenty slot rows in two columns. What is visible depends on group bits, since the active setlist
 * menu drives the tab panel's mask and the fields and the slot frame carry the groups it selects.
 * Each row's three controls get their tags by adding the slot index to a base tag, so a tag leads
 * straight back to its slot. The preset menus are left empty here and kept in m_setlistPresetMenus
 * by slot.
 */
#include <cstdio>
#include <iterator>
#include <utility>

#include "editor/CBackPage.h"
#include "editor/PageArtwork.h"
#include "pedal/PageTags.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextButton.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/EmbeddedFonts.h"

using namespace artwork;

namespace {

constexpr std::int32_t kDisplaySlotTag = 112;
// The length limit handed to the description's edit box.
constexpr std::int32_t kSetlistNameLength = 32;

// Each menu value needs its own bit in the tab panel's 16-bit mask. These 14 entries fit, and
// there is room for only two more.
constexpr const char* kActiveSetlistItems[] = {"Off",       "Demo Mode", "Setlist A", "Setlist B", "Setlist C",
                                               "Setlist D", "Setlist E", "Setlist F", "Setlist G", "Setlist H",
                                               "Setlist I", "Setlist J", "Setlist K", "Setlist L"};

// The slot rows: two columns of ten, each row a program menu, a preset menu and a slot button.
constexpr std::int32_t kColumns = 2;
// Also the factor in the slot index, so changing it renumbers the slots of the second column and
// with them their tags.
constexpr std::int32_t kRowsPerColumn = 10;
constexpr std::int32_t kColumnStep = 276;
constexpr std::int32_t kFirstRowY = 30;
// The menus are 16 pixels high, which leaves 16 free between rows. The tenth row starts at 30 + 9
// * 32 = 318.
constexpr std::int32_t kRowStep = 32;

// A text that labels a field carries the same group bits as the field, so both appear and vanish
// together. With 0 it belongs to no group, like the "setlist" heading.
struct FixedText {
    CCRect rect;
    std::uint16_t groupBits;
    const char* text;
    bool heading;  // the heading font, else the label font
    std::int32_t align;
};

}  // namespace

void CBackPage::BuildSetlistTab(CCPageObject* mainPanel)
{
    m_tabPanel = new CCPanel(CCRect{20, 45, 609, 585}, 0, false, nullptr, 2);
    mainPanel->AddChild(m_tabPanel);

    // Reads m_tabPanel at each call, so the panel has to be assigned before the first text is
    // added.
    auto addText = [this](const FixedText& t) {
        AddText(m_tabPanel, t.rect, t.heading ? m_headingFont : m_labelFont, t.text, t.align, t.groupBits);
    };

    addText({{16, 16, 216, 36}, 0, "setlist", true, kAlignLeft});
    addText({{16, 110, 316, 130}, kGroupSetlistActive, "MIDI program change | preset", true, kAlignLeft});

    // The tab panel's mask follows the active setlist: its fields for a setlist, its slots also
    // for the demo mode, neither while it is off.
    CCMenuSelector* active = NewListMenu(kActiveSetlistTag, 120, 49, 90, kActiveSetlistItems,
                                         static_cast<std::int32_t>(std::size(kActiveSetlistItems)), 0);
    m_tabPanel->AddChild(active);
    // Value v selects bit v of the panel's mask: value 3 gives mask 8.
    active->SetGroupSelector(true, 1);
    addText({{11, 49, 111, 63}, 0, "active setlist :", false, kAlignRight});

    m_tabPanel->AddChild(
        NewNameBox(kSetlistNameTag, CCRect{311, 49, 571, 65}, kSetlistNameLength, kGroupSetlistEditable));
    addText({{202, 49, 302, 63}, kGroupSetlistEditable, "description :", false, kAlignRight});

    AddButton(m_tabPanel, kDisplaySlotTag, CCPoint{120, 79}, kSwitch, kButtonToggle, 0);
    addText({{11, 79, 111, 93}, 0, "display slot \"Lnn\" :", false, kAlignRight});

    // Only the frame carries the group bit. The inner panel fills it and holds the rows, so hiding
    // the frame hides all slots at once, and row positions count from the frame's corner.
    auto* frame = new CCPanel(CCPoint{17, 132}, kSetlistFrame, false, nullptr, kGroupSetlistActive);
    m_tabPanel->AddChild(frame);
    m_setlistPanel = new CCPanel(CCRect{0, 0, frame->GetRect().Width(), frame->GetRect().Height()}, 0, false,
                                 nullptr, 0);
    frame->AddChild(m_setlistPanel);

    // Gives both menus of a row the same look and notification. The menu comes back without items
    // and without a parent, so the caller must fill it and add it to the panel.
    auto newSlotMenu = [this](std::int32_t id, const CCRect& rect) {
        auto* menu = new CCMenuSelectorEx(id, rect, kMenuBox, 0, 0, nullptr, 0);
        menu->ResyncValue();
        menu->m_textAlign = kAlignCenterEllipsis;
        menu->CreateFont(m_menuStyle, kInterfaceFontRegular, kInterfaceFontRegularSize);
        menu->SetEndCapWidth(kMenuEndCap);
        menu->SetDefaultNotify(true);
        return menu;
    };
    // Clears pointers left by an earlier build, so a slot not yet rebuilt reads as null and not as
    // an old menu.
    m_setlistPresetMenus.fill(nullptr);
    for (std::int32_t c = 0; c < kColumns; ++c) {
        const std::int32_t x0 = kColumnStep * c;
        // The captions use the same left offsets as the menus below them, 50 and 90, so a shifted
        // menu needs its caption shifted too.
        for (const auto& [left, text] : {std::pair{x0 + 50, "Prog"}, std::pair{x0 + 90, "Preset"}}) {
            AddText(m_setlistPanel, CCRect{left, 10, left + 100, 24}, m_labelFont, text, kAlignLeft, 0);
        }
        for (std::int32_t r = 0; r < kRowsPerColumn; ++r) {
            const std::int32_t y = kFirstRowY + kRowStep * r;
            // Slots count down the first column and then the second: column 1, row 3 is slot index
            // 13, at y 126 and labelled "slot 14".
            const std::int32_t s = kRowsPerColumn * c + r;

            CCMenuSelectorEx* program = newSlotMenu(kFirstEntryProgramTag + s, CCRect{x0 + 50, y, x0 + 80, y + 16});
            FillProgramMenu(program);
            m_setlistPanel->AddChild(program);

            CCMenuSelectorEx* preset = newSlotMenu(kFirstEntryPresetTag + s, CCRect{x0 + 90, y, x0 + 266, y + 16});
            m_setlistPanel->AddChild(preset);
            // The index runs from 0 to 19, so the array must hold at least kColumns *
            // kRowsPerColumn entries.
            m_setlistPresetMenus[static_cast<std::size_t>(s)] = preset;

            auto* button = new CCTextButton(kFirstEntryButtonTag + s, CCRect{x0 - 14, y, x0 + 46, y + 14}, m_labelFont,
                                            m_labelHoverFont, 0, nullptr, 0);
            char label[16];
            // Labels count from 1 while tags count from 0. The longest, "slot 20", takes 8 of the
            // 16 bytes with its terminator.
            std::snprintf(label, sizeof label, "slot %d", s + 1);
            button->SetText(label);
            button->SetPressedFont(m_labelActiveFont);
            button->SetToggleMode(true);
            button->m_textAlign = kAlignRight;
            m_setlistPanel->AddChild(button);
        }
    }

    // The selector applies its mask only when its value changes; until the pedal is read the
    // fields must already match the value the menu shows.
    m_tabPanel->SetGroupMask(static_cast<std::uint16_t>((1u << (static_cast<std::uint32_t>(active->GetValue()) & 31u)) &
                                                        0xFFFFu),
                             0);
}
