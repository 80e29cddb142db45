#pragma once

#include <cstdint>
#include <string>

// One 32-bit word under a key of a preference domain, stored as its 4 bytes, least significant
// first. Reading gives false for a key that is missing, unreadable or holds anything but exactly
// 4 bytes; the word is then left as it was.
bool ReadPreferenceWord(const std::string& domain, const std::string& key, std::uint32_t& word);
// True once the word is stored durably.
bool WritePreferenceWord(const std::string& domain, const std::string& key, std::uint32_t word);
