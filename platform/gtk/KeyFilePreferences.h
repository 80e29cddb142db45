#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

typedef struct _GKeyFile GKeyFile;

namespace platform {

// One domain's preferences in a GLib key file, $XDG_CONFIG_HOME/<domain>/preferences.conf.
// Values are the stored bytes, printable ones as they stand and the others escaped ("1\x00").
// A write reloads the file, merges the one key into it and replaces the file atomically
// (a temporary file in the same folder, synced, then renamed), so keys written by another
// process survive. A file that exists but cannot be read is never replaced: its entries read as
// unreadable and writes fail until it can be read again, and the first time it is met its path
// is written to standard error.
class KeyFilePreferenceStore final : public PreferenceStore {
public:
    explicit KeyFilePreferenceStore(std::string folder);
    ~KeyFilePreferenceStore() override;
    KeyFilePreferenceStore(const KeyFilePreferenceStore&) = delete;
    KeyFilePreferenceStore& operator=(const KeyFilePreferenceStore&) = delete;

    const std::string& Path() const { return m_path; }

    static std::string EscapeValue(const std::vector<std::uint8_t>& bytes);
    // False when the text holds a "\" that does not start "\\" or "\x" with two hex digits.
    static bool UnescapeValue(const char* text, std::vector<std::uint8_t>& bytes);

protected:
    PreferenceEntry DoRead(const std::string& key) override;
    bool DoWrite(const std::string& key, const std::vector<std::uint8_t>& bytes) override;

private:
    enum class FileState { Unknown, Read, Unreadable };
    // Loads the file from disk; null when it exists but cannot be read, which is reported on
    // standard error the first time. A missing file loads empty.
    GKeyFile* LoadFile();
    void Refresh();

    std::string m_folder;
    std::string m_path;
    GKeyFile* m_file = nullptr;  // what was last read or written
    FileState m_state = FileState::Unknown;
    bool m_reported = false;  // the user was told that the file cannot be read
};

// Hands out one key-file store per domain, under the configuration folder of the moment the
// domain is first asked for.
class KeyFilePreferenceBackend final : public PreferenceBackend {
public:
    PreferenceStore* Store(const std::string& domain) override;

private:
    std::map<std::string, std::unique_ptr<KeyFilePreferenceStore>> m_stores;
};

}  // namespace platform
