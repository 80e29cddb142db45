#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One setlist as read from the pedal.
struct SetlistRecord {
    struct Entry {
        std::uint8_t preset = 0;   // editor preset number 0-199, 255 empty
        std::uint8_t program = 0;  // MIDI program
    };

    std::vector<Entry> m_entries;
    bool m_editable = false;
    std::array<char, 33> m_name{};  // 32 characters and a NUL
};
