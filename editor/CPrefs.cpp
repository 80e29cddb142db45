#include "editor/CPrefs.h"

#include "editor/CCEditor.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCPreference.h"
#include "toolkit/KnobDrag.h"

CPrefs::CPrefs(const char* domain, CCEditor* editor) : CCPreferenceManager(domain), m_editor(editor) {}

CPrefs::~CPrefs() = default;

void CPrefs::CreatePreferences()
{
    Add(new CCIntPreference(kPrefTopmost, "Topmost", this, 0));
    m_potControlApplied = false;
    auto* potControl = new CCIntPreference(kPrefPotControl, "Pot Control", this, 1);
    Add(potControl);
    // An entry that cannot be read is left as it stands and announced to nobody; the knobs still
    // need a mode that the toggle shows: the one in memory, the default, without writing it.
    if (!m_potControlApplied) {
        OnPreferenceChanged(potControl);
    }
}

void CPrefs::OnPreferenceChanged(CCPreference* preference)
{
    if (preference == nullptr || m_editor == nullptr) {
        return;
    }
    const std::int32_t id = preference->m_prefId;
    const std::int32_t value = preference->GetInt();
    auto send = [this](CCMsg msg) {
        msg.m_deliverToHidden = 1;
        m_editor->DispatchEvent(&msg);
    };

    if (id == kPrefPotControl) {
        m_potControlApplied = true;
        g_potDragMode = static_cast<float>(value) > 0.0f ? kPotModeLinear : kPotModeCircular;
    }
    CCMsg shown(kMsgSetValue, id, value, static_cast<float>(value), nullptr);
    send(shown);
    if (preference->m_type == kPreferenceTypeInt) {
        send(CCMsg(kMsgPreferenceChanged, id, value, 0.0f, nullptr));
    }
    if (id == kPrefTopmost) {
        send(CCMsg(kMsgValueChanged, kCmdStayOnTop, value, 0.0f, nullptr));
    }
}
