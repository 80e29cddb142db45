#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pedal/PedalPage.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"

class KalmorProcess;

// A control of the test page as the page's own take a value from the parameter model: a
// kMsgSetValue sets it, notified when the control's default notify is on (as the preset menu's is).
class BoundControl : public CControl {
public:
    BoundControl(std::int32_t tag, std::int32_t min, std::int32_t max, bool defaultNotify);
    bool OnControlMessage(CCMsg* msg) override;
    int m_deliveries = 0;
};

// Stands in for the editor's page: real controls for every tag the pedal model touches (the pedal
// menu 2, the on button 6, the preset menu 8, every parameter 10-219, the setlist panel's name box
// 220 and its rows 221-280: entry preset and program menus and selection buttons), and a log of
// every status call the model makes.
class TestPedalPage : public CCPageObject, public PedalPage {
public:
    TestPedalPage();

    void SetConnected(std::uint8_t connected) override;
    void ShowDeviceInfo(KalmorProcess* model) override;
    void SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited) override;
    void SetLevelMeters(std::uint8_t pedal, std::uint8_t controlPosition, std::uint8_t reductionA,
                        std::uint8_t reductionB, std::int16_t level, std::int16_t level2) override;
    void SetLocked(std::uint8_t locked) override;
    void SetControlValue(std::int32_t tag, std::int32_t value, bool forced) override;
    CCPageObject* GetSetlistPanel() override { return m_setlistPanel; }
    CCModalPanel* CreateProgressDialog() override;

    CControl* Control(std::int32_t tag) const { return m_controls.at(tag); }
    // The controls that are no menus count what the parameter model delivers to them.
    BoundControl* Bound(std::int32_t tag) const { return dynamic_cast<BoundControl*>(m_controls.at(tag)); }
    CCMenuSelectorEx* Menu(std::int32_t tag) const { return dynamic_cast<CCMenuSelectorEx*>(m_controls.at(tag)); }
    CCTextCtrl* SetlistName() const { return m_setlistName; }

    // "SetConnected(1)", "ShowDeviceInfo(connected=1 loading=0)", "SetStatusIndicators(1,0,0,0)",
    // "SetLevelMeters(0,255,0,0,-4672,-4672)", "SetLocked(0)".
    std::vector<std::string> m_calls;
    // The values files set, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_fileValues;
    // Runs inside the status call it names, as the page's own reactions would.
    std::function<void(const std::string& call)> m_during;

private:
    void Log(std::string call);

    std::map<std::int32_t, CControl*> m_controls;
    CCPageObject* m_setlistPanel = nullptr;
    CCTextCtrl* m_setlistName = nullptr;
};

// The editor's road from a control's change to the pedal model: every kMsgValueChanged with an id
// up to 282 goes to KalmorProcess::ParameterChanged.
// A menu's items one a line, depth first: "Factory/Overview/00: F00 | Factory 00 #0 ~F00 | Factory 00"
// (the sub-menus' path, the text, the id, the short text when there is one); a sub-menu parent
// reads "Factory/".
std::vector<std::string> MenuLines(const CCMenuSelectorEx& menu, const std::string& path = "");

class TestPageManager : public CCPageManager {
public:
    explicit TestPageManager(KalmorProcess& model);
    void FlushRect(const CCRect&) override {}
    bool HandleManagerMessage(CCMsg* msg) override;

    // The changes routed, as "tag=value".
    std::vector<std::string> m_routed;

private:
    KalmorProcess& m_model;
};
