/*
 * Fills the tab with the MIDI settings from one table: channel menus, controller menus, switches,
 * headings and a small curve display. BuildMidiTab creates the tab's panel first, because the
 * helpers attach everything to it, then walks kMidiTab once. Headings and the curve display are
 * finished in the first switch; every other entry gets its label there and then its control in the
 * second switch. The curve display is also kept in m_expressionCurveDisplay, through which
 * OnMessage reshapes it when the curve menu changes.
 */
#include <span>

#include "editor/CBackPage.h"
#include "editor/CLFOWaveform.h"
#include "editor/PageArtwork.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"

using namespace artwork;

namespace {

// Position n holds channel n, since the word "Omni" takes position 0. The outgoing list keeps the
// same layout with "Off" in that place.
constexpr const char* kChannelInItems[] = {"Omni", "1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                           "9",    "10", "11", "12", "13", "14", "15", "16"};
constexpr const char* kChannelOutItems[] = {"Off", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                            "9",   "10", "11", "12", "13", "14", "15", "16"};

// A new kind needs a case in one of the two switches of BuildMidiTab. Without one it falls through
// both defaults and leaves a label with no control beside it.
enum class Kind {
    kHeading,     // in the heading font
    kSubheading,  // in the sub-heading font
    kList,        // a list menu of the items
    kController,  // a controller menu, with the first item when one is given
    kSwitch,
    kCurveDisplay,
};

// Which fields count depends on the kind: width is read for the two menu kinds, items for kList
// and firstItem for kController. The other entries leave them at 0, empty or null.
struct MidiEntry {
    Kind kind;
    std::int32_t tag;
    CCPoint origin;
    std::int32_t width;
    const char* text;  // the label, or the heading
    std::span<const char* const> items;
    // Null means that the controller menu gets no extra first item, as for the expression
    // controller, tag 97.
    const char* firstItem = nullptr;
};

// The x of the controls in the two columns, not of their labels or headings; the headings start at
// 16 and 336.
constexpr std::int32_t kLeft = 152;
constexpr std::int32_t kRight = 452;

// In the order they join the tab. Every control has a label ending left of it.
const MidiEntry kMidiTab[] = {
    {Kind::kHeading, kTagDisplay, {16, 17}, 0, "midi in", {}},
    {Kind::kHeading, kTagDisplay, {336, 17}, 0, "midi out", {}},
    {Kind::kSubheading, kTagDisplay, {16, 147}, 0, "effect enable controllers", {}},
    {Kind::kList, 94, {kLeft, 43}, 45, "midi channel in", kChannelInItems},
    {Kind::kController, 98, {kLeft, 69}, 99, "footswitch controller", {}, "Off"},
    {Kind::kSwitch, 108, {kLeft, 95}, 0, "midi clock freerun", {}},
    {Kind::kController, 99, {kLeft, 173}, 99, "gate enable", {}, "Off"},
    {Kind::kController, 100, {kLeft, 199}, 99, "compress enable", {}, "Off"},
    {Kind::kController, 101, {kLeft, 225}, 99, "LFO enable", {}, "Off"},
    {Kind::kController, 102, {kLeft, 251}, 99, "volume enable", {}, "Off"},
    {Kind::kController, 103, {kLeft, 277}, 99, "limiter enable", {}, "Off"},
    {Kind::kController, 104, {kLeft, 303}, 99, "chromatic tuner", {}, "Off"},
    {Kind::kList, 95, {kRight, 43}, 45, "midi channel out", kChannelOutItems},
    {Kind::kSwitch, 96, {kRight, 69}, 0, "send program changes", {}},
    {Kind::kSwitch, 105, {kRight, 95}, 0, "5-pin midi thru", {}},
    {Kind::kSwitch, 106, {kRight, 121}, 0, "send LFO midi clock", {}},
    {Kind::kSubheading, kTagDisplay, {336, 173}, 0, "expression pedal", {}},
    {Kind::kController, 97, {kRight, 199}, 99, "expression controller", {}},
    {Kind::kSwitch, 107, {kRight, 225}, 0, "send only 7-bit controller", {}},
    {Kind::kList, 113, {kRight, 251}, 50, "curve", {CBackPage::CurveMenuItems(), CBackPage::kCurveMenuItemCount}},
    {Kind::kCurveDisplay, kTagDisplay, {506, 226}, 0, nullptr, {}},
    {Kind::kSubheading, kTagDisplay, {336, 303}, 0, "external footswitches", {}},
    {Kind::kController, 116, {kRight, 329}, 99, "footswitch A controller", {}},
    {Kind::kController, 117, {kRight, 355}, 99, "footswitch B controller", {}},
};

// Places the curve display. The origin in its table entry is not used for that, so moving the
// display means changing this rectangle.
constexpr CCRect kExpressionCurveRect{506, 226, 576, 266};

}  // namespace

void CBackPage::BuildMidiTab(CCPageObject* mainPanel)
{
    // The last argument is the tab's group bit. The preset tab has 1, the setlist tab 2 and this
    // one 4, so the main panel's mask can pick one of them.
    m_tabPanel = new CCPanel(CCRect{20, 45, 609, 585}, 0, false, nullptr, 4);
    mainPanel->AddChild(m_tabPanel);

    for (const MidiEntry& e : kMidiTab) {
        const std::int32_t x = e.origin.x;
        const std::int32_t y = e.origin.y;
        switch (e.kind) {
        case Kind::kHeading:
        case Kind::kSubheading:
            AddHeading(m_tabPanel, x, y, e.text, e.kind == Kind::kHeading ? m_headingFont : m_subheadingFont);
            continue;
        case Kind::kCurveDisplay: {
            // OnMessage sets this display's shape to the value of menu 113 minus 9, so menu value
            // 9 gives shape 0 and lower values give negative shapes.
            auto* curve = new CLFOWaveform(kTagDisplay, kExpressionCurveRect, nullptr, 0);
            curve->m_mode = CLFOWaveform::kModeCurve;
            m_tabPanel->AddChild(curve);
            m_expressionCurveDisplay = curve;
            continue;
        }
        default:
            break;
        }
        AddLabel(m_tabPanel, x, y, e.text, 0, false, 0);
        switch (e.kind) {
        case Kind::kList:
            m_tabPanel->AddChild(
                NewListMenu(e.tag, x, y, e.width, e.items.data(), static_cast<std::int32_t>(e.items.size()), 0));
            break;
        case Kind::kController: {
            CCMenuSelectorEx* menu = NewMenu(e.tag, x, y, e.width, 0);
            // The flag and the text come from the same field, so a first item is asked for exactly
            // when there is a text for it.
            FillControllerMenu(menu, e.firstItem != nullptr, false, e.firstItem);
            m_tabPanel->AddChild(menu);
            break;
        }
        case Kind::kSwitch:
            AddButton(m_tabPanel, e.tag, CCPoint{x, y}, kSwitch, kButtonToggle, 0);
            break;
        default:
            break;
        }
    }
}
