#pragma once

#include <array>
#include <cstdint>

#include "pedal/PedalPage.h"
#include "toolkit/CCPage.h"
#include "toolkit/TextStyle.h"

class CCEditor;
class CCFont;
class CCIndicator;
class CCMenuSelector;
class CCMenuSelectorEx;
class CCMeter;
class CCModalPanel;
class CCOnOffButton;
class CCPanel;
class CCStaticTextCtrl;
class CCTextCtrl;
class CControl;
class CLFOWaveform;
class CSimpleButton;
class CompressorCurve;

inline constexpr std::int32_t kBackPageId = 101;
inline constexpr std::int32_t kBackPageImage = 200;

// Groups of the source-controlled effect panels: the fixed knob of a parameter, its two end-value
// copies, and the objects of one control source only.
inline constexpr std::uint16_t kGroupFixedValue = 1;
inline constexpr std::uint16_t kGroupLayer1 = 2;
inline constexpr std::uint16_t kGroupLayer2 = 4;
inline constexpr std::uint16_t kGroupMidiOnly = 8;
inline constexpr std::uint16_t kGroupEnvelopeOnly = 16;
inline constexpr std::uint16_t kGroupPedalOnly = 32;
// Groups of the setlist tab: shown for every active setlist, and only for an editable one.
inline constexpr std::uint16_t kGroupSetlistActive = 0xFFFE;
inline constexpr std::uint16_t kGroupSetlistEditable = 0xFFFC;

// The store dialog's fields: the user slot menu (its values are the presets 100 to 199), the short
// name and the name.
inline constexpr std::int32_t kStoreSlotMenu = 3;
inline constexpr std::int32_t kStoreShortNameBox = 4;
inline constexpr std::int32_t kStoreDescriptionBox = 5;

// Control sources of the compressor, LFO, volume and limiter (p19, p23, p27, p31).
inline constexpr std::int32_t kSourceNone = 0;
inline constexpr std::int32_t kSourcePedal = 1;
inline constexpr std::int32_t kSourceEnvelope = 2;
inline constexpr std::int32_t kSourceMidi = 3;

// The single page of the editor window: every tab, panel, control and display the user sees. It
// is built once when the editor adds it; every value change of its controls passes through it on
// the way to the editor, which routes it, and the pedal model drives its status displays.
//
// Its code is split by concern: construction, fonts, the frame, the factories and the visitors
// (CBackPage.cpp), one file per tab builder, the effect panels (CBackPageEffects.cpp), the menu
// fillers (CBackPageMenus.cpp), the reactions to value changes (CBackPageReactions.cpp), the
// status displays (CBackPageStatus.cpp) and the store dialog (CBackPageStoreDialog.cpp).
class CBackPage : public CCPage, public PedalPage {
public:
    CBackPage(std::int32_t pageId, const CCRect& rect, std::int32_t imageId, CCEditor* editor);
    ~CBackPage() override;

    // Sees every control's change on its way up and lets it pass (CBackPageReactions.cpp).
    bool OnMessage(CCMsg* msg) override;
    // Builds the frame and the four tabs, once.
    void Build() override;

    // The tabs.
    void BuildPresetTab(CCPageObject* mainPanel);
    void BuildSetlistTab(CCPageObject* mainPanel);
    void BuildMidiTab(CCPageObject* mainPanel);
    void BuildDeviceTab(CCPageObject* mainPanel);
    // The effect panels of the preset tab.
    void BuildGatePanel(CCPageObject* tabPanel);
    void BuildCompressorPanel(CCPageObject* tabPanel);
    void BuildLfoPanel(CCPageObject* tabPanel);
    // LFO A (0) or B (1), filled before it joins the LFO panel.
    void BuildLfoSubPanel(CCPanel* subPanel, int lfo);
    void BuildVolumePanel(CCPageObject* tabPanel);
    void BuildLimiterPanel(CCPageObject* tabPanel);

    // Factories every builder uses. A knob with its value box 30 px (compact: 28 px) below.
    void AddPot(std::int32_t id, const CCPoint& origin, CCPageObject* parent, std::uint16_t groupBits,
                std::int32_t boxImageId);
    void AddPotCompact(std::int32_t id, const CCPoint& origin, CCPageObject* parent, std::uint16_t groupBits,
                       std::int32_t boxImageId);
    // A parameter's three knobs: its layer-2 copy (p + 135) at (x, y), its layer-1 copy (p + 84)
    // one row lower, and the fixed knob (p) at (x, y).
    void AddEndValueTriple(std::int32_t parameter, const CCPoint& origin, CCPageObject* parent, bool compact,
                           std::int32_t boxImageId);
    // Menus 16 px high, not yet added to a parent.
    CCMenuSelector* NewListMenu(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                                const char* const* items, std::int32_t count, std::uint16_t groupBits);
    CCMenuSelectorEx* NewMenu(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::uint16_t groupBits);
    // A right-aligned label ending left of x ("text :" unless plain).
    CCStaticTextCtrl* AddLabel(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* text,
                               std::int32_t verticalMode, bool plain, std::uint16_t groupBits);
    // A left-aligned text sized to itself.
    CCStaticTextCtrl* AddHeading(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* text,
                                 CCFont* font);
    // Two centred caption lines above a knob at (x, y); a null text makes no line.
    void AddCaptionPair(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* upper, const char* lower,
                        std::uint16_t groupBits);
    // Two right-aligned caption lines left of a switch at (x, y); answers the name's label.
    CCStaticTextCtrl* AddSwitchCaptions(CCPageObject* parent, std::int32_t x, std::int32_t y, const char* name,
                                        const char* second);
    // An image button of two frames, added to the parent and resynced.
    static CCOnOffButton* AddButton(CCPageObject* parent, std::int32_t id, const CCPoint& origin, std::int32_t imageId,
                                    std::int32_t mode, std::uint16_t groupBits);
    // A display-only text in the font, aligned in its rect, added to the parent.
    static CCStaticTextCtrl* AddText(CCPageObject* parent, const CCRect& rect, CCFont* font, const char* text,
                                     std::int32_t align, std::uint16_t groupBits);
    // A value box with its text centred in the menu style, not yet added.
    CCTextCtrl* NewValueBox(std::int32_t id, const CCPoint& origin, std::int32_t boxImageId, std::uint16_t groupBits);
    // A name box on the menu box's image with its text centred in the name font, not yet added.
    CCTextCtrl* NewNameBox(std::int32_t id, const CCRect& rect, std::int32_t maxLength, std::uint16_t groupBits);
    // The width of one frame of a strip image, from the size of the whole image.
    static std::int32_t FrameWidth(std::int32_t imageId, std::int32_t frames);
    // The image's size as the cache reports it (one frame of a strip it holds); (0, 0) without one.
    static CCSize ImageSize(std::int32_t imageId);
    // The ends of the menu box's image that menus and name boxes keep whole.
    static constexpr std::int32_t kMenuEndCap = 7;

    // Menu fillers (CBackPageMenus.cpp). Program changes: "OFF" (0) and sub-menus of 1 to 128.
    static void FillProgramMenu(CCMenuSelectorEx* menu);
    // MIDI controllers 0 to 127 in four sub-menus; with a first item (id 0) they are offset by 1.
    static void FillControllerMenu(CCMenuSelectorEx* menu, bool withFirstItem, bool withShortTexts,
                                   const char* firstItemText);
    // The controller's name, or null for an undefined one.
    static const char* ControllerName(std::int32_t controller);
    // The 37 response curves of the pedal curve (p73) and the expression curve (p113): "Lo 9" to
    // "Hi-Lo 9", "Linear" at 9 (CBackPageEffects.cpp).
    static constexpr std::int32_t kCurveMenuItemCount = 37;
    static const char* const* CurveMenuItems();
    // The LFO rate multipliers, the normal list or the fast one (CBackPageEffects.cpp).
    static constexpr std::int32_t kRateMultiplierItemCount = 11;
    static const char* const* RateMultiplierItems(bool fast);

    // Dialogs; the caller shows them and the page manager owns them from then on.
    CCModalPanel* CreateProgressDialog() override;
    CCModalPanel* CreateStorePresetDialog(KalmorProcess* model);

    // Reactions (CBackPageReactions.cpp).
    // The preset's number ("F" or "P" and two digits) and whether it can be deleted.
    void ShowPreset(std::int32_t preset);
    void UpdateVolumeDependents();
    void UpdateLfoDependents();
    void ApplySourceLayers(CCPageObject* panel, std::int32_t source);
    // The value of the control with the id, or the fallback when there is none.
    std::int32_t ValueOf(std::int32_t id, std::int32_t fallback);

    // What the pedal model calls (CBackPageStatus.cpp).
    void SetConnected(std::uint8_t connected) override;
    void ShowDeviceInfo(KalmorProcess* model) override;
    void SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited) override;
    void SetLevelMeters(std::uint8_t pedal, std::uint8_t controlPosition, std::uint8_t reductionA,
                        std::uint8_t reductionB, std::int16_t level, std::int16_t level2) override;
    void SetLocked(std::uint8_t locked) override;
    void SetControlValue(std::int32_t tag, std::int32_t value, bool forced) override;
    CCPageObject* GetSetlistPanel() override;
    // The knob p90 is enabled only while p89 is above 1 and the pedal is unlocked; kept in the
    // parameter table too, so the model's own dispatches carry it.
    void ApplySwitchModeRule();

    // What the editor's commands call.
    void SetExportMode(std::uint32_t tab);
    void SetEffectTab(std::int32_t index) { m_effectTab = index; }

    // Visitors of CCPageObject::ForEachDescendant; none stops the walk.
    struct ChildIdFlag {
        std::int32_t id;
        std::uint8_t flag;
    };
    static bool StyleControl(void* unused, CCPageObject* object);
    static bool EnableChildIfId(void* idFlag, CCPageObject* object);
    static bool ShowChildIfId(void* idFlag, CCPageObject* object);
    static bool EnableParameterControl(void* page, CCPageObject* object);
    // Objects whose rect meets the given one repaint with their ancestors' overlaps in view.
    static bool CheckOverlapIfUnder(void* rect, CCPageObject* object);

    CCEditor* m_editor;

private:
    void AddKnob(std::int32_t id, const CCPoint& origin, CCPageObject* parent, std::uint16_t groupBits,
                 std::int32_t boxImageId, std::int32_t boxOffset);
    // Where a dialog of that size stands centred on the page.
    CCPoint DialogOrigin(const CCSize& size) const;

public:
    // Owned.
    CCFont* m_nameFont = nullptr;
    CCFont* m_footerFont = nullptr;
    CCFont* m_infoFont = nullptr;
    CCFont* m_labelFont = nullptr;
    CCFont* m_labelHoverFont = nullptr;
    CCFont* m_labelActiveFont = nullptr;
    CCFont* m_headingFont = nullptr;
    CCFont* m_subheadingFont = nullptr;

    TextStyle m_nameStyle;
    TextStyle m_footerStyle;
    TextStyle m_menuStyle;

    std::int32_t m_tab = 0;
    std::int32_t m_effectTab = 0;
    std::uint8_t m_locked = 0;
    // The edited state last shown, applied again when the pedal unlocks.
    std::uint8_t m_edited = 0;

    // Objects of the page's own tree, null until Build makes them.
    CCMenuSelectorEx* m_deviceMenu = nullptr;
    CCPanel* m_mainPanel = nullptr;
    CCPanel* m_tabPanel = nullptr;

    CCPanel* m_gatePanel = nullptr;
    CCPanel* m_compressorPanel = nullptr;
    CCPanel* m_lfoPanel = nullptr;
    CCPanel* m_volumePanel = nullptr;
    CCPanel* m_limiterPanel = nullptr;
    std::array<CCPanel*, 2> m_lfoSubPanels{};

    CCPageObject* m_rateCaption = nullptr;
    CCPageObject* m_rateLayer2Caption = nullptr;
    CCPageObject* m_rateLayer1Caption = nullptr;
    CCPageObject* m_phaseCaption = nullptr;
    std::array<CCPageObject*, 2> m_startCaptions{};
    std::array<CCPageObject*, 2> m_shapeCaptions{};
    std::array<CCPageObject*, 2> m_dutyCaptions{};
    std::array<CCPageObject*, 2> m_dutyLayer2Captions{};
    std::array<CCPageObject*, 2> m_dutyLayer1Captions{};

    std::array<CCMenuSelector*, 6> m_rateMultiplierMenus{};
    std::uint8_t m_fastRates = 0;

    CCPanel* m_volumeTogglePanel = nullptr;
    CCPanel* m_lockOverlay = nullptr;

    std::array<CLFOWaveform*, 2> m_lfoWaveforms{};
    CLFOWaveform* m_envelopeDisplay = nullptr;
    CLFOWaveform* m_volumeCurveDisplay = nullptr;
    CLFOWaveform* m_expressionCurveDisplay = nullptr;
    CompressorCurve* m_compressorCurve = nullptr;

    CCStaticTextCtrl* m_exportLabel = nullptr;
    CCStaticTextCtrl* m_loadLabel = nullptr;
    CCStaticTextCtrl* m_firmwareVersionText = nullptr;
    CCStaticTextCtrl* m_secondVersionText = nullptr;
    CCStaticTextCtrl* m_pedalIdText = nullptr;
    CCStaticTextCtrl* m_editorVersionText = nullptr;
    CCStaticTextCtrl* m_retriggerCaption = nullptr;

    CControl* m_onOffButton = nullptr;
    CControl* m_ledA = nullptr;
    CControl* m_ledB = nullptr;
    CControl* m_editedLed = nullptr;
    CControl* m_lockLed = nullptr;
    CControl* m_pedalMeter = nullptr;
    CControl* m_reductionMeterB = nullptr;
    CControl* m_reductionMeterA = nullptr;
    CControl* m_levelMeter = nullptr;

    CCMenuSelectorEx* m_presetMenu = nullptr;
    CCStaticTextCtrl* m_presetNumberText = nullptr;
    std::array<CCMenuSelectorEx*, 20> m_setlistPresetMenus{};
    CCPanel* m_setlistPanel = nullptr;
    CCMenuSelectorEx* m_presetBypassMenu = nullptr;
    CControl* m_discardButton = nullptr;
    CControl* m_deleteButton = nullptr;
    CControl* m_retriggerButton = nullptr;

    // Owned; the last field.
    CCFont* m_presetNumberFont = nullptr;
};
