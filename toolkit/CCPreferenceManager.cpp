/*
 * Holds the preferences of one domain and carries changes between managers that use the same id.
 * SetValueById finds a preference and lets it store, save and announce the value itself. The
 * announcement arrives at Sync of each listed manager, which updates its own preference and then
 * calls OnPreferenceChanged.
 */
#include "toolkit/CCPreferenceManager.h"

#include <list>

#include "toolkit/CCPreference.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/Toolkit.h"

CCPreferenceManager::CCPreferenceManager(const char* domain) : m_domain(AsciiTextOrEmpty(domain))
{
    m_preferences.reserve(10);
    if (g_preferenceManagers != nullptr) {
        g_preferenceManagers->push_back(this);
    }
}

CCPreferenceManager::~CCPreferenceManager()
{
    while (!m_preferences.empty()) {
        delete m_preferences.back();
        m_preferences.pop_back();
    }
    if (g_preferenceManagers != nullptr) {
        g_preferenceManagers->remove(this);
    }
}

void CCPreferenceManager::OnPreferenceChanged(CCPreference* /*preference*/) {}

bool CCPreferenceManager::Add(CCPreference* preference)
{
    if (preference == nullptr) {
        return false;
    }
    // Listed before it is loaded, because the load announces the preference and Sync finds it by
    // id in this list.
    m_preferences.push_back(preference);
    return preference->Load();
}

CCPreference* CCPreferenceManager::FindById(std::uint16_t id) const
{
    for (CCPreference* preference : m_preferences) {
        if (preference->m_prefId == id) {
            return preference;
        }
    }
    return nullptr;
}

bool CCPreferenceManager::SetValueById(std::int32_t id, std::int32_t value, bool save)
{
    // Ids beyond 16 bits name no preference rather than one whose low bits match.
    if (id < 0 || id > 0xFFFF) {
        return false;
    }
    CCPreference* preference = FindById(static_cast<std::uint16_t>(id));
    return preference != nullptr && preference->SetFromValue(value, save);
}

void CCPreferenceManager::Sync(CCPreference* source)
{
    if (source == nullptr) {
        return;
    }
    CCPreference* own = FindById(source->m_prefId);
    if (own == nullptr) {
        return;
    }
    // StoreValue changes the value without announcing it, so copying does not start another round
    // of announcements.
    if (own != source && own->m_type == kPreferenceTypeInt) {
        own->StoreValue(source->GetInt());
    }
    OnPreferenceChanged(source);
}

void CCPreferenceManager::ReloadAll()
{
    // By index: a load announces the preference, and a reaction may add more preferences.
    for (std::size_t i = 0; i < m_preferences.size(); ++i) {
        CCPreference* preference = m_preferences[i];
        preference->Load();
        // This also reports a preference whose entry was unreadable, for which Load tells no
        // manager. After a successful load the reaction may run a second time.
        Sync(preference);
    }
}
