#pragma once

#include <cstdint>

class CCPreferenceManager;

inline constexpr std::int32_t kPreferenceTypeInt = 0;

// One named value of a preference domain, stored as its decimal text and a terminating NUL.
// A preference id shares the number space of control tags: a control with the same id takes
// its default from the preference.
class CCPreference {
public:
    static constexpr int kKeySize = 34;  // at most 33 characters and the terminator

    CCPreference(std::int32_t type, std::int32_t bufferLength, std::uint16_t prefId, const char* key,
                 CCPreferenceManager* manager);

    // Null for a preference without a text form, which cannot be saved.
    virtual const char* GetText();
    virtual std::int32_t GetInt() const;
    virtual std::int32_t GetDefaultInt() const;
    virtual ~CCPreference();
    // Takes the value from stored data, saves it when asked and announces it to every manager.
    // True unless the save was asked for and failed.
    virtual bool SetFromData(const char* data, bool save, std::int32_t size);
    // The same with a value.
    virtual bool SetFromValue(std::int32_t value, bool save);
    virtual void ParseData(const char* data, std::int32_t size);
    virtual void StoreValue(std::int32_t value);

    // Reads the stored entry. Present: taken without writing it back and announced to every
    // manager; true. Missing: the current value (the default on first use) is written and
    // announced to the own manager; the write's result. Unreadable: left as it is, nothing
    // written or announced; false.
    bool Load();
    // Writes the current value's text; true once it is stored durably.
    bool Save();

    CCPreference(const CCPreference&) = delete;
    CCPreference& operator=(const CCPreference&) = delete;

    std::int32_t m_type;
    std::int32_t m_bufferLength;  // how many bytes are read back from storage
    std::uint16_t m_prefId;
    char m_key[kKeySize];
    CCPreferenceManager* m_manager;

private:
    void AnnounceToAllManagers();
};

class CCIntPreference : public CCPreference {
public:
    CCIntPreference(std::uint16_t prefId, const char* key, CCPreferenceManager* manager, std::int32_t defaultValue);
    ~CCIntPreference() override;

    const char* GetText() override;
    std::int32_t GetInt() const override;
    std::int32_t GetDefaultInt() const override;
    // Takes the leading decimal number of the text as atoi does (0 when there is none), in the
    // C locale; a number out of range saturates. Null data is ignored.
    void ParseData(const char* data, std::int32_t size) override;
    void StoreValue(std::int32_t value) override;

    std::int32_t m_intValue;
    std::int32_t m_intDefault;
    char m_intText[64];
};
