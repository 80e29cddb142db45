#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"

namespace platform {

// One domain's preferences in memory, recording every read and write.
class FakePreferenceStore final : public PreferenceStore {
public:
    struct Call {
        bool write;                       // false: a read
        std::string key;
        std::vector<std::uint8_t> bytes;  // a write: the bytes; a read: what it found
        PreferenceEntry::State state;     // a read: what it found; a write: Present when it succeeded
    };

    void Put(const std::string& key, std::vector<std::uint8_t> bytes) { m_values[key] = std::move(bytes); }
    void PutText(const std::string& key, const std::string& text, bool withTerminator = true);
    // Something is stored under the key that cannot be read (until a write replaces it).
    void PutUnreadable(const std::string& key) { m_unreadable.insert(key); }
    void FailWrites(bool fail) { m_failWrites = fail; }

    bool Has(const std::string& key) const { return m_values.count(key) > 0; }
    const std::vector<std::uint8_t>& Value(const std::string& key) const { return m_values.at(key); }
    const std::vector<Call>& Calls() const { return m_calls; }
    std::size_t Writes() const;

protected:
    PreferenceEntry DoRead(const std::string& key) override;
    bool DoWrite(const std::string& key, const std::vector<std::uint8_t>& bytes) override;

private:
    std::map<std::string, std::vector<std::uint8_t>> m_values;
    std::set<std::string> m_unreadable;
    bool m_failWrites = false;
    std::vector<Call> m_calls;
};

// Hands out one fake store per domain. Installs itself as the process's preference backend for
// its lifetime.
class FakePreferenceBackend final : public PreferenceBackend {
public:
    FakePreferenceBackend();
    ~FakePreferenceBackend() override;
    FakePreferenceBackend(const FakePreferenceBackend&) = delete;
    FakePreferenceBackend& operator=(const FakePreferenceBackend&) = delete;

    PreferenceStore* Store(const std::string& domain) override { return &Domain(domain); }
    FakePreferenceStore& Domain(const std::string& domain);
    // The domains asked for, in order of first request.
    const std::vector<std::string>& Domains() const { return m_order; }

private:
    PreferenceBackend* m_previous;
    std::map<std::string, std::unique_ptr<FakePreferenceStore>> m_stores;
    std::vector<std::string> m_order;
};

}  // namespace platform
