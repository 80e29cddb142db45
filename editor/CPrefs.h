#pragma once

#include <cstdint>

#include "toolkit/CCPreferenceManager.h"

class CCEditor;

// The editor's two user preferences, shared in number with the page's two toggle buttons.
inline constexpr std::int32_t kPrefPotControl = 287;  // "Pot Control": above 0 linear knob drags, 0 circular
inline constexpr std::int32_t kPrefTopmost = 288;     // "Topmost": 1 keeps the window above others

// The preferences of the editor. Each one, when loaded or changed, is shown on the page's button of
// its id and applied at once: "Topmost" through the editor's stay-on-top command, "Pot Control" as
// the knobs' drag mode.
class CPrefs : public CCPreferenceManager {
public:
    CPrefs(const char* domain, CCEditor* editor);
    ~CPrefs() override;

    void CreatePreferences() override;
    void OnPreferenceChanged(CCPreference* preference) override;

    CCEditor* m_editor;  // not owned
    bool m_potControlApplied = false;  // the knobs' drag mode has been set from "Pot Control"
};
