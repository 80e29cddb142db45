/*
 * Converts between a 32-bit word and the 4 bytes a preference store keeps for it. Both directions
 * look the store up by domain on each call and give false when there is none.
 */
#include "app/PreferenceWord.h"

#include <vector>

#include "platform/PreferenceStore.h"

bool ReadPreferenceWord(const std::string& domain, const std::string& key, std::uint32_t& word)
{
    platform::PreferenceStore* store = platform::GetPreferenceStore(domain);
    if (store == nullptr) {
        return false;
    }
    const platform::PreferenceEntry entry = store->Read(key);
    // Anything else under the key was not written as a word and tells nothing.
    if (entry.state != platform::PreferenceEntry::State::Present || entry.bytes.size() != 4) {
        return false;
    }
    // Bytes 78 56 34 12 (hex) give 0x12345678. Each byte is widened before its shift, because a
    // plain byte would be promoted to a signed int and shifting it by 24 could reach the sign bit.
    word = static_cast<std::uint32_t>(entry.bytes[0]) | static_cast<std::uint32_t>(entry.bytes[1]) << 8 |
           static_cast<std::uint32_t>(entry.bytes[2]) << 16 | static_cast<std::uint32_t>(entry.bytes[3]) << 24;
    return true;
}

bool WritePreferenceWord(const std::string& domain, const std::string& key, std::uint32_t word)
{
    platform::PreferenceStore* store = platform::GetPreferenceStore(domain);
    if (store == nullptr) {
        return false;
    }
    const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                          static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    return store->Write(key, bytes);
}
