#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCPreference;

// Owns the preferences of one domain. The application derives its own manager, creates its
// preferences in CreatePreferences and reacts in OnPreferenceChanged. Every manager joins
// g_preferenceManagers (while that list exists), and a preference that changes is copied into
// every manager holding one with the same id. Main thread only.
class CCPreferenceManager {
public:
    explicit CCPreferenceManager(const char* domain);
    virtual ~CCPreferenceManager();
    CCPreferenceManager(const CCPreferenceManager&) = delete;
    CCPreferenceManager& operator=(const CCPreferenceManager&) = delete;

    // Called by whoever constructs the manager, once it is complete.
    virtual void CreatePreferences() = 0;
    // After a change was copied in; preference is the one that changed, perhaps another
    // manager's.
    virtual void OnPreferenceChanged(CCPreference* preference);

    // Takes ownership and loads the preference at once; the load's result.
    bool Add(CCPreference* preference);
    CCPreference* FindById(std::uint16_t id) const;
    // Sets the first preference with the id; false when there is none.
    bool SetValueById(std::int32_t id, std::int32_t value, bool save);
    // Copies the source's value into this manager's preference with the same id and announces it.
    void Sync(CCPreference* source);
    // Loads every preference again and announces each to this manager.
    void ReloadAll();

    // The domain as handed to the store ("" when the text given was not ASCII: nothing loads).
    const std::string& GetDomain() const { return m_domain; }

    std::vector<CCPreference*> m_preferences;
    std::string m_domain;
};
