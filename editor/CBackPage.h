#pragma once

#include <cstdint>

#include "pedal/PedalPage.h"
#include "toolkit/CCPage.h"

class CCEditor;
class CControl;

inline constexpr std::int32_t kBackPageId = 101;
inline constexpr std::int32_t kBackPageImage = 200;

// The single page of the editor window: a full-window page with its background image, added to
// the editor's page manager once when the editor opens. Every value change of its controls passes
// through it on the way to the editor, which routes it. It shows what the pedal model reports
// through the objects it has; an object it does not have yet is left out.
class CBackPage : public CCPage, public PedalPage {
public:
    CBackPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId, CCEditor* editor);
    ~CBackPage() override;

    // Sees every control's change on its way up and lets it pass.
    bool OnMessage(CCMsg* msg) override;
    void Build() override;

    // What the pedal model calls.
    void SetConnected(std::uint8_t connected) override;
    void ShowDeviceInfo(KalmorProcess* model) override;
    void SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited) override;
    void SetLevelMeters(std::uint8_t pedal, std::uint8_t controlPosition, std::uint8_t reductionA,
                        std::uint8_t reductionB, std::int16_t level, std::int16_t level2) override;
    void SetLocked(std::uint8_t locked) override;
    void SetControlValue(std::int32_t tag, std::int32_t value) override;
    CCPageObject* GetSetlistPanel() override { return m_setlistPanel; }

    // What the editor's commands call.
    void SetExportMode(std::uint32_t tab);
    void SetEffectTab(std::int32_t index) { m_effectTab = index; }

    // Visitors of CCPageObject::ForEachDescendant; none stops the walk.
    struct ChildIdFlag {
        std::int32_t id;
        std::uint8_t flag;
    };
    static bool EnableChildIfId(void* idFlag, CCPageObject* object);
    static bool EnableParameterControl(void* page, CCPageObject* object);

    CCEditor* m_editor;
    std::int32_t m_tab = 0;
    std::int32_t m_effectTab = 0;
    std::uint8_t m_locked = 0;

    // The frame and status objects, null until the page builds them.
    CCPageObject* m_mainPanel = nullptr;
    CCPageObject* m_lockOverlay = nullptr;
    CCPageObject* m_setlistPanel = nullptr;
    CControl* m_onOffButton = nullptr;
    CControl* m_ledA = nullptr;
    CControl* m_ledB = nullptr;
    CControl* m_editedLed = nullptr;
    CControl* m_lockLed = nullptr;
    CControl* m_discardButton = nullptr;
    CControl* m_pedalMeter = nullptr;
    CControl* m_reductionMeterA = nullptr;
    CControl* m_reductionMeterB = nullptr;
    CControl* m_levelMeter = nullptr;
};
