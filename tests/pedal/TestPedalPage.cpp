/*
 * Implements the page and manager that stand between the pedal model and its tests. The model's
 * status calls end up as text in m_calls, and values set from files go to m_fileValues and on to
 * real controls. In the other direction, TestPageManager catches value changes and hands them to
 * the model. Tests can therefore compare plain strings in the order things happened.
 */
#include "tests/pedal/TestPedalPage.h"

#include "pedal/KalmorProcess.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCSimpleProgress.h"

namespace {

// Taking int widens the byte arguments, so they print as numbers and not as characters.
std::string Join(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values) {
        if (!text.empty()) {
            text += ",";
        }
        text += std::to_string(v);
    }
    return text;
}

}  // namespace

BoundControl::BoundControl(std::int32_t tag, std::int32_t min, std::int32_t max, bool defaultNotify)
    : CControl(tag, CCRect{0, 0, 20, 20}, min, max, 0, nullptr, 0)
{
    m_raw = 1;  // the value itself travels, as with the menus' range of 1
    SetDefaultNotify(defaultNotify);
}

// Refuses messages of another type or for another tag, so they stay unhandled here. Deliveries are
// counted before the value is set, so a repeat of the same value counts too.
bool BoundControl::OnControlMessage(CCMsg* msg)
{
    if (msg->m_type != kMsgSetValue || msg->m_id != m_tag) {
        return false;
    }
    ++m_deliveries;
    SetValueWithDefaultNotify(NormalisedToValue(msg->m_floatValue), msg->m_redraw != 0, false);
    return true;
}

TestPedalPage::TestPedalPage() : CCPageObject(CCRect{0, 0, 640, 650})
{
    // Both helpers also enter the control in m_controls, from which Control, Bound and Menu look
    // it up. Bound gives null for a menu's tag, and Menu null for a plain control's.
    auto add = [this](CCPageObject* parent, std::int32_t tag, std::int32_t min, std::int32_t max, bool notify) {
        auto* control = new BoundControl(tag, min, max, notify);
        parent->AddChild(control);
        m_controls[tag] = control;
    };
    auto menu = [this](CCPageObject* parent, std::int32_t tag, bool notify) {
        auto* control = new CCMenuSelectorEx(tag, CCRect{0, 0, 100, 16}, 0, 0, 0, nullptr, 0);
        control->SetDefaultNotify(notify);
        parent->AddChild(control);
        m_controls[tag] = control;
    };
    menu(this, 2, false);
    add(this, 6, 0, 1, true);
    menu(this, 8, true);
    for (std::int32_t tag = 10; tag <= 219; ++tag) {
        add(this, tag, 0, 0, false);
    }
    m_setlistPanel = new CCPageObject(CCRect{0, 300, 640, 650});
    AddChild(m_setlistPanel);
    // The name box is not entered in m_controls, so Control(220) would throw; tests reach it
    // through SetlistName.
    m_setlistName = new CCTextCtrl(220, CCRect{0, 300, 100, 316}, 0, nullptr, 0);
    m_setlistPanel->AddChild(m_setlistName);
    // Row e owns tags 221 + e, 241 + e and 261 + e. With 20 rows the groups end at 240, 260 and
    // 280 and do not overlap.
    for (std::int32_t e = 0; e < 20; ++e) {
        menu(m_setlistPanel, 221 + e, true);
        menu(m_setlistPanel, 241 + e, true);
        add(m_setlistPanel, 261 + e, 0, 1, false);
    }
}

// The call is stored before the hook runs, so calls made from inside the hook follow it in the
// log. The hook gets the local string because a nested Log may grow the vector and move its
// elements.
void TestPedalPage::Log(std::string call)
{
    m_calls.push_back(call);
    if (m_during) {
        m_during(call);
    }
}

void TestPedalPage::SetConnected(std::uint8_t connected)
{
    Log("SetConnected(" + std::to_string(connected) + ")");
}

// Copies the model's flags into the text at once, so the log shows their state at the time of the
// call, whatever changes later.
void TestPedalPage::ShowDeviceInfo(KalmorProcess* model)
{
    Log("ShowDeviceInfo(connected=" + std::to_string(model->m_connected ? 1 : 0) +
        " loading=" + std::to_string(model->m_pedalInitiatedLoad ? 1 : 0) + ")");
}

void TestPedalPage::SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited)
{
    Log("SetStatusIndicators(" + Join({on, ledA, ledB, edited}) + ")");
}

void TestPedalPage::SetLevelMeters(std::uint8_t pedal, std::uint8_t controlPosition, std::uint8_t reductionA,
                                   std::uint8_t reductionB, std::int16_t level, std::int16_t level2)
{
    Log("SetLevelMeters(" + Join({pedal, controlPosition, reductionA, reductionB, level, level2}) + ")");
}

void TestPedalPage::SetLocked(std::uint8_t locked)
{
    Log("SetLocked(" + std::to_string(locked) + ")");
}

void TestPedalPage::SetControlValue(std::int32_t tag, std::int32_t value, bool forced)
{
    // Recorded before the lookup, so a value for a tag without a control still appears in the
    // list.
    m_fileValues.emplace_back(tag, value);
    if (auto* control = dynamic_cast<CControl*>(FindById(tag, true))) {
        if (forced) {
            control->SetValueForced(value, true, true, false);
        } else {
            control->SetValue(value, true, true, false);
        }
    }
}

// Builds a new panel on each call and keeps no pointer to it.
CCModalPanel* TestPedalPage::CreateProgressDialog()
{
    auto* panel = new CCModalPanel(CCRect{170, 285, 470, 365}, 3, nullptr, 0);
    panel->AddChild(new CCSimpleProgress(1, CCPoint{40, 33}, 0, 0, 0, 100, nullptr, 0));
    return panel;
}

// A sub-menu parent gives a line ending in "/" without an id, then its items with that path in
// front, before the next sibling. An empty sub-menu still leaves its parent line.
std::vector<std::string> MenuLines(const CCMenuSelectorEx& menu, const std::string& path)
{
    std::vector<std::string> lines;
    for (const MenuItemEx& item : menu.m_items) {
        if (item.subMenu) {
            lines.push_back(path + item.menuText + "/");
            const std::vector<std::string> inner = MenuLines(*item.subMenu, path + item.menuText + "/");
            lines.insert(lines.end(), inner.begin(), inner.end());
            continue;
        }
        std::string line = path + item.menuText + " #" + std::to_string(item.id);
        if (!item.shortText.empty()) {
            line += " ~" + item.shortText;
        }
        lines.push_back(line);
    }
    return lines;
}

TestPageManager::TestPageManager(KalmorProcess& model) : CCPageManager(CCRect{0, 0, 640, 650}), m_model(model) {}

bool TestPageManager::HandleManagerMessage(CCMsg* msg)
{
    if (msg->m_type == kMsgValueChanged) {
        // Changes with ids outside 0-282 are swallowed: they count as handled but reach neither
        // the log nor the model.
        if (msg->m_id >= 0 && msg->m_id <= 282) {
            // The log cuts the value to a whole number, while the model receives the float as it
            // came. Logging first keeps the order right if the model causes further changes.
            m_routed.push_back(std::to_string(msg->m_id) + "=" + std::to_string(static_cast<int>(msg->m_floatValue)));
            m_model.ParameterChanged(msg->m_id, msg->m_floatValue);
        }
        return true;
    }
    return CCPageManager::HandleManagerMessage(msg);
}
