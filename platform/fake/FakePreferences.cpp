/*
 * Keeps preference bytes in memory for tests, with a backend that makes a domain's store on first
 * request. Reads and writes share one call log, failed writes included, while values a test plants
 * with Put or PutText stay out of it. The backend puts back the one it replaced, so nested
 * backends must be destroyed in reverse order.
 */
#include "platform/fake/FakePreferences.h"

#include <algorithm>

namespace platform {

void FakePreferenceStore::PutText(const std::string& key, const std::string& text, bool withTerminator)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (withTerminator) {
        bytes.push_back(0);
    }
    Put(key, std::move(bytes));
}

std::size_t FakePreferenceStore::Writes() const
{
    return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(), [](const Call& c) { return c.write; }));
}

PreferenceEntry FakePreferenceStore::DoRead(const std::string& key)
{
    PreferenceEntry entry;
    // The unreadable mark wins over a stored value, whose bytes are then not returned.
    if (m_unreadable.count(key) > 0) {
        entry.state = PreferenceEntry::State::Unreadable;
    } else if (auto found = m_values.find(key); found != m_values.end()) {
        entry.state = PreferenceEntry::State::Present;
        entry.bytes = found->second;
    }
    m_calls.push_back({false, key, entry.bytes, entry.state});
    return entry;
}

// A failed write is still logged with its bytes, as Missing, but leaves the old value and an
// unreadable mark as they were.
bool FakePreferenceStore::DoWrite(const std::string& key, const std::vector<std::uint8_t>& bytes)
{
    const bool ok = !m_failWrites;
    m_calls.push_back({true, key, bytes, ok ? PreferenceEntry::State::Present : PreferenceEntry::State::Missing});
    if (ok) {
        m_values[key] = bytes;
        m_unreadable.erase(key);  // a value written on purpose takes the unreadable one's place
    }
    return ok;
}

FakePreferenceBackend::FakePreferenceBackend() : m_previous(SetPreferenceBackend(this)) {}

FakePreferenceBackend::~FakePreferenceBackend()
{
    SetPreferenceBackend(m_previous);
}

FakePreferenceStore& FakePreferenceBackend::Domain(const std::string& domain)
{
    auto& store = m_stores[domain];
    if (!store) {
        store = std::make_unique<FakePreferenceStore>();
        m_order.push_back(domain);
    }
    return *store;
}

}  // namespace platform
