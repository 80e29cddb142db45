#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a preference store holds under a key.
struct PreferenceEntry {
    enum class State {
        Missing,     // nothing is stored under the key
        Present,     // bytes holds the stored value
        Unreadable,  // something is stored but cannot be read; it must be left as it is
    };
    State state = State::Missing;
    std::vector<std::uint8_t> bytes;
};

// The preferences of one domain for the current user: raw byte values under ASCII keys.
// Main thread only.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // A key that cannot be stored (see IsUsablePreferenceKey) reads as missing.
    PreferenceEntry Read(const std::string& key);
    // Stores the value and makes it durable before returning. False when it could not, or the
    // key cannot be stored; a failed write changes nothing, neither on disk nor in later reads.
    bool Write(const std::string& key, const std::vector<std::uint8_t>& bytes);

protected:
    virtual PreferenceEntry DoRead(const std::string& key) = 0;
    virtual bool DoWrite(const std::string& key, const std::vector<std::uint8_t>& bytes) = 0;
};

// Makes the stores. Each backend hands out one shared store per domain, so that everything in
// the process that uses a domain sees the same values.
class PreferenceBackend {
public:
    virtual ~PreferenceBackend() = default;
    virtual PreferenceStore* Store(const std::string& domain) = 0;
};

// Keys are printable ASCII without '=', '[' or ']', neither starting with '#' or a blank nor
// ending with a blank: what every store can hold as it stands.
bool IsUsablePreferenceKey(const std::string& key);
// A domain names a folder of its own: printable ASCII, not empty, ".", ".." nor holding a "/".
bool IsUsablePreferenceDomain(const std::string& domain);

// The shared store of the domain; null when no backend is installed or the domain is not usable.
PreferenceStore* GetPreferenceStore(const std::string& domain);
// Installs the backend start-up chose (null for none). Returns the previous one.
PreferenceBackend* SetPreferenceBackend(PreferenceBackend* backend);

}  // namespace platform
