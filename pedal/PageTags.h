#pragma once

#include <cstddef>
#include <cstdint>

// The tags that the pedal model and the page both name: parameters the model handles itself and
// the page's controls it fills, finds or reads by tag.
inline constexpr std::int32_t kProgressBarTag = 1;   // the progress dialog's bar
inline constexpr std::int32_t kPedalMenuTag = 2;     // p2, the pedal menu: which pedal the editor uses
inline constexpr std::int32_t kPedalOnTag = 6;       // p6, the on/off button
inline constexpr std::int32_t kCurrentPresetTag = 8; // p8, the preset menu
inline constexpr std::int32_t kPedalNameTag = 9;     // p9, the pedal's name
inline constexpr std::int32_t kActiveSetlistTag = 111;
// The setlist panel's fields, written to the pedal directly: the name, then 20 entries' presets,
// programs and buttons.
inline constexpr std::int32_t kSetlistNameTag = 220;
inline constexpr std::int32_t kFirstEntryPresetTag = 221;
inline constexpr std::int32_t kFirstEntryProgramTag = 241;
inline constexpr std::int32_t kFirstEntryButtonTag = 261;
inline constexpr std::int32_t kLastSetlistTag = 280;

// The bytes of the pedal's name as p9 and the name command hold it.
inline constexpr std::size_t kPedalNameLength = 16;
