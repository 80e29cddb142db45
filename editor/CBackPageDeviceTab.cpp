/*
 * Builds the device tab of the back page in one pass: a new panel goes under the given main panel,
 * and the controls are then created and attached to it. Repeated rows come from constant tables
 * that pair a tag with a position, so moving or adding such a row is a table edit. The panel must
 * exist before the rest, because the loops and helper lambdas attach to m_tabPanel. The version
 * texts, the pedal id and the preset bypass menu are also kept in members so that they can be
 * updated afterwards.
 */
#include <span>

#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "editor/CPrefs.h"
#include "editor/PageArtwork.h"
#include "pedal/PageTags.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CSimpleButton.h"
#include "toolkit/EmbeddedFonts.h"

using namespace artwork;

namespace {

constexpr std::int32_t kNameBoxLength = 15;
// Named because the settings table and the loop over it must agree on this tag: the loop uses it
// to find the row that also gets the preset bypass menu.
constexpr std::int32_t kBypassModeTag = 88;
constexpr std::int32_t kPresetBypassTag = 110;
constexpr std::int32_t kTunerReferenceTag = 109;
constexpr std::int32_t kDisplayFlipTag = 93;

constexpr const char* kFootswitchItems[] = {"Preset Up", "Preset Down",    "Tuner",
                                            "Tap Tempo", "MIDI momentary", "MIDI latched"};
constexpr const char* kInstrumentItems[] = {"Guitar", "4-string Bass", "5-string Bass"};
constexpr const char* kSwitchModeItems[] = {"Disabled", "On only", "On/off (heel)", "On/off (toe)"};
constexpr const char* kBypassItems[] = {"True Bypass", "Buffered", "Preset Bypass"};
constexpr const char* kHoldTimeItems[] = {"OFF", "0.5s", "1.0s", "1.5s", "2.0s", "2.5s", "3.0s", "3.5s", "4.0s"};

// One drop-down list. The span refers to a constant array and carries its length, so a string
// added to the array reaches the menu without a separate count to adjust.
struct ListEntry {
    std::int32_t tag;
    CCPoint origin;
    std::int32_t width;
    std::span<const char* const> items;
};

// The two footswitch functions, labelled by the page.
struct LabelledList {
    ListEntry list;
    const char* label;
};
const LabelledList kFootswitchLists[] = {
    {{114, {172, 204}, 100, kFootswitchItems}, "footswitch A (up)"},
    {{115, {172, 230}, 100, kFootswitchItems}, "footswitch B (down)"},
};

// The right-hand settings; their captions are part of the tab's background.
const ListEntry kSettingLists[] = {
    {86, {489, 33}, 90, kInstrumentItems},
    {89, {489, 59}, 90, kSwitchModeItems},
    {kBypassModeTag, {489, 85}, 90, kBypassItems},
    {91, {489, 111}, 40, kHoldTimeItems},
};

struct CommandButton {
    std::int32_t id;
    CCPoint origin;
};
const CommandButton kCommandButtons[] = {{kCmdResetSettings, {172, 58}}, {kCmdUpdateFirmware, {172, 84}}};

struct Knob {
    std::int32_t tag;
    CCPoint origin;
};
// Output level, dead zone, input level, brightness.
const Knob kKnobs[] = {{87, {355, 227}}, {90, {496, 227}}, {85, {355, 309}}, {92, {496, 309}}};

}  // namespace

// mainPanel must not be null. Each call creates a fresh set of controls and overwrites the member
// pointers, so it belongs in a single build of the page.
void CBackPage::BuildDeviceTab(CCPageObject* mainPanel)
{
    m_tabPanel = new CCPanel(CCRect{20, 45, 609, 585}, 0, false, nullptr, 8);
    mainPanel->AddChild(m_tabPanel);
    m_tabPanel->AddChild(new CCPanel(CCPoint{14, 12}, kDeviceBackground, false, nullptr, 0));

    auto* name = new CCTextCtrl(kPedalNameTag, CCRect{172, 33, 272, 48}, kPedalNameBox, nullptr, 0);
    name->m_textAlign = kAlignCenter;
    name->CreateFont(m_menuStyle, kInterfaceFontRegular, kInterfaceFontRegularSize);
    name->m_maxLength = kNameBoxLength;
    m_tabPanel->AddChild(name);

    for (const CommandButton& b : kCommandButtons) {
        AddButton(m_tabPanel, b.id, b.origin, kCommandButton, kButtonPulse, 0);
    }

    // The knob-drag preference: its change carries the plain 0 or 1 the preference stores.
    auto* potControl =
        new CSimpleButton(kPrefPotControl, CCRect{169, 108, 197, 130}, kPotControlButton, kButtonToggle, 0, false,
                          nullptr, 0);
    potControl->m_raw = 1;
    m_tabPanel->AddChild(potControl);

    AddHeading(m_tabPanel, 20, 178, "external footswitches", m_subheadingFont);
    // Reads m_tabPanel when it is called, not when it is defined. NewListMenu only creates the
    // menu, hence the explicit AddChild.
    auto addList = [this](const ListEntry& e) {
        m_tabPanel->AddChild(NewListMenu(e.tag, e.origin.x, e.origin.y, e.width, e.items.data(),
                                         static_cast<std::int32_t>(e.items.size()), 0));
    };
    for (const LabelledList& l : kFootswitchLists) {
        // The label gets the list's own origin, so changing the origin in the table moves both
        // together.
        AddLabel(m_tabPanel, l.list.origin.x, l.list.origin.y, l.label, 0, false, 0);
        addList(l.list);
    }

    auto addInfo = [this](const CCRect& rect) { return AddText(m_tabPanel, rect, m_infoFont, "", kAlignLeft, 0); };
    // These four start out empty; the kept pointers are the way to write the text in later.
    m_firmwareVersionText = addInfo(CCRect{172, 422, 271, 438});
    m_secondVersionText = addInfo(CCRect{172, 448, 271, 464});
    m_editorVersionText = addInfo(CCRect{172, 474, 271, 490});
    m_pedalIdText = addInfo(CCRect{100, 504, 320, 520});

    for (const ListEntry& e : kSettingLists) {
        if (e.tag == kBypassModeTag) {
            // What the preset bypass should list is not settled: the menu on the bypass mode's
            // row stays empty, follows the pedal's value and shows only while the bypass mode is
            // "Preset Bypass".
            m_presetBypassMenu = NewMenu(kPresetBypassTag, 309, 85, 120, 0);
            m_presetBypassMenu->SetDefaultNotify(true);
            m_tabPanel->AddChild(m_presetBypassMenu);
            m_presetBypassMenu->SetShown(false);
        }
        addList(e);
    }

    AddButton(m_tabPanel, kDisplayFlipTag, CCPoint{489, 137}, kSwitch, kButtonToggle, 0);

    m_tabPanel->AddChild(NewValueBox(kTunerReferenceTag, CCPoint{489, 163}, kValueBox, 0));
    AddText(m_tabPanel, CCRect{353, 158, 489, 183}, m_labelFont, "tuner A reference (Hz) :", kAlignLeft, 0);

    for (const Knob& k : kKnobs) {
        // The first two table entries form the upper row at y 227, the last two the lower row at y
        // 309.
        AddPot(k.tag, k.origin, m_tabPanel, 0, kValueBox);
    }
}
