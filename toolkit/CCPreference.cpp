/*
 * Keeps a preference's value in memory, turns it to and from text, and moves that text between the
 * domain's store and the managers in g_preferenceManagers. Both setters change the value through
 * an override, save it if asked and then announce it, so a manager that reacts already sees the
 * new value. Load sends stored bytes through the same path without saving, or writes the current
 * value when the store has no entry. The integer subclass supplies the text form; the base class
 * has none, so saving a plain base object fails.
 */
#include "toolkit/CCPreference.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <list>
#include <vector>

#include "platform/PreferenceStore.h"
#include "toolkit/CCPreferenceManager.h"
#include "toolkit/Toolkit.h"

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi's reading of a text, without its undefined overflow and without the global locale.
std::int32_t LeadingInteger(const char* text)
{
    while (IsCSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // The digits end at the first other character, so "-12px" gives -12, and from_chars is handed
    // nothing but digits.
    const char* end = text;
    while (*end >= '0' && *end <= '9') {
        ++end;
    }
    if (end == text) {
        return 0;
    }
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text, end, magnitude);
    // This is 2^31, the size of the lowest int32. "3000000000" comes out as 2147483647 and
    // "-3000000000" as -2147483648. A number too long even for 64 bits leaves magnitude at 0 with
    // an error set, which is why the error is tested as well.
    constexpr std::uint64_t kMaxMagnitude = 0x80000000u;
    if (result.ec != std::errc() || magnitude > kMaxMagnitude) {
        magnitude = kMaxMagnitude;
    }
    if (negative) {
        // Negated in 64 bits because 2147483648 itself does not fit an int32; only its negative
        // does.
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    }
    return static_cast<std::int32_t>(std::min<std::uint64_t>(magnitude, kMaxMagnitude - 1));
}

}  // namespace

CCPreference::CCPreference(std::int32_t type, std::int32_t bufferLength, std::uint16_t prefId, const char* key,
                           CCPreferenceManager* manager)
    : m_type(type), m_bufferLength(bufferLength), m_prefId(prefId), m_key{}, m_manager(manager)
{
    // A longer key is cut to what the field holds.
    if (key != nullptr) {
        // The initialiser zeroed m_key and the copy stops one byte short, so the terminator
        // survives. Keys that differ only after their 33rd character end up the same.
        std::strncpy(m_key, key, kKeySize - 1);
    }
}

CCPreference::~CCPreference() = default;

const char* CCPreference::GetText()
{
    return nullptr;
}

std::int32_t CCPreference::GetInt() const
{
    return 0;
}

std::int32_t CCPreference::GetDefaultInt() const
{
    return 0;
}

void CCPreference::ParseData(const char* /*data*/, std::int32_t /*size*/) {}

void CCPreference::StoreValue(std::int32_t /*value*/) {}

void CCPreference::AnnounceToAllManagers()
{
    if (g_preferenceManagers == nullptr) {
        return;
    }
    // A manager may leave the list while it is told; each is told only while still in it.
    const std::vector<CCPreferenceManager*> managers(g_preferenceManagers->begin(), g_preferenceManagers->end());
    // Walking a copy keeps the iterators valid when a reaction changes the list. A manager that
    // joins during the loop is not told in this round.
    for (CCPreferenceManager* manager : managers) {
        if (g_preferenceManagers != nullptr && manager != nullptr &&
            std::find(g_preferenceManagers->begin(), g_preferenceManagers->end(), manager) !=
                g_preferenceManagers->end()) {
            manager->Sync(this);
        }
    }
}

bool CCPreference::SetFromData(const char* data, bool save, std::int32_t size)
{
    ParseData(data, size);
    // A failed save does not stop the announcement, since the value in memory has changed either
    // way.
    const bool result = save ? Save() : true;
    AnnounceToAllManagers();
    return result;
}

bool CCPreference::SetFromValue(std::int32_t value, bool save)
{
    StoreValue(value);
    const bool result = save ? Save() : true;
    AnnounceToAllManagers();
    return result;
}

bool CCPreference::Save()
{
    const char* text = GetText();
    if (text == nullptr || m_manager == nullptr) {
        return false;
    }
    platform::PreferenceStore* store = platform::GetPreferenceStore(m_manager->GetDomain());
    if (store == nullptr) {
        return false;
    }
    // The text and its terminating NUL.
    const std::vector<std::uint8_t> bytes(text, text + std::strlen(text) + 1);
    return store->Write(m_key, bytes);
}

bool CCPreference::Load()
{
    // At least one byte, so that buffer.size() - 1 below cannot wrap. With the length 64 of an
    // integer preference, up to 63 stored bytes are taken and the last zero ends the text.
    std::vector<char> buffer(static_cast<std::size_t>(std::max<std::int32_t>(m_bufferLength, 1)), '\0');
    platform::PreferenceStore* store =
        m_manager != nullptr ? platform::GetPreferenceStore(m_manager->GetDomain()) : nullptr;
    const platform::PreferenceEntry entry = store != nullptr ? store->Read(m_key) : platform::PreferenceEntry{};

    switch (entry.state) {
    case platform::PreferenceEntry::State::Present: {
        // Cut so that the text stays terminated.
        const std::size_t length = std::min(entry.bytes.size(), buffer.size() - 1);
        std::copy_n(entry.bytes.begin(), length, buffer.begin());
        // No save, as the value has just come from the store. The integer override ignores the
        // size and relies on the terminator.
        SetFromData(buffer.data(), false, 0);
        return true;
    }
    case platform::PreferenceEntry::State::Unreadable:
        // Something else stored it: it is neither taken nor replaced by the default.
        return false;
    case platform::PreferenceEntry::State::Missing:
        break;
    }
    const bool saved = Save();
    if (m_manager != nullptr) {
        m_manager->Sync(this);
    }
    return saved;
}

CCIntPreference::CCIntPreference(std::uint16_t prefId, const char* key, CCPreferenceManager* manager,
                                 std::int32_t defaultValue)
    : CCPreference(kPreferenceTypeInt, 64, prefId, key, manager),
      m_intValue(defaultValue),
      m_intDefault(defaultValue),
      m_intText{}
{
}

CCIntPreference::~CCIntPreference() = default;

const char* CCIntPreference::GetText()
{
    // An int32 needs at most 11 characters, as in "-2147483648", so the conversion cannot run out
    // of room. The returned text is the object's own buffer and is overwritten by the next call.
    const auto result = std::to_chars(m_intText, m_intText + sizeof m_intText - 1, m_intValue);
    *result.ptr = '\0';
    return m_intText;
}

std::int32_t CCIntPreference::GetInt() const
{
    return m_intValue;
}

std::int32_t CCIntPreference::GetDefaultInt() const
{
    return m_intDefault;
}

void CCIntPreference::ParseData(const char* data, std::int32_t /*size*/)
{
    if (data != nullptr) {
        m_intValue = LeadingInteger(data);
    }
}

void CCIntPreference::StoreValue(std::int32_t value)
{
    m_intValue = value;
}
