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
    Add(new CCIntPreference(kPrefPotControl, "Pot Control", this, 1));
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
