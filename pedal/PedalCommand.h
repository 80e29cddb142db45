/*
 * Names each pedal command once as a constant of group, number and allowed directions, so callers
 * such as ReadCommand and WriteCommand are handed one value instead of loose numbers.
 */
#pragma once

#include <cstdint>

// The pedal's command groups.
inline constexpr std::uint8_t kPedalGroupSystem = 4;
inline constexpr std::uint8_t kPedalGroupPreset = 5;
// Group 7 is separate from block 7 in the parameter address table, which is command 7 of group 5.
inline constexpr std::uint8_t kPedalGroupSetlist = 7;

// One command of the pedal: its group, its number within the group and the directions it takes.
struct PedalCommand {
    static constexpr std::uint8_t kRead = 1;
    // Directions are bits, so they combine with |: kSysName holds 3 and passes both tests below,
    // while kSysVersion holds 1 and fails CanWrite.
    static constexpr std::uint8_t kWrite = 2;

    std::uint8_t group;
    std::uint8_t number;
    std::uint8_t directions;

    constexpr bool CanRead() const { return (directions & kRead) != 0; }
    constexpr bool CanWrite() const { return (directions & kWrite) != 0; }
};

// The command set. Argument bytes and payload layouts are given where the commands are used.
inline constexpr PedalCommand kSysVersion{kPedalGroupSystem, 0, PedalCommand::kRead};
inline constexpr PedalCommand kSysDeviceId{kPedalGroupSystem, 1, PedalCommand::kRead};
inline constexpr PedalCommand kSysName{kPedalGroupSystem, 2, PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kSysFirmwareMode{kPedalGroupSystem, 3, PedalCommand::kWrite};
// Both PollStatus and WaitForPedal read this, one for the regular poll and one while waiting for a
// preset to load.
inline constexpr PedalCommand kSysStatus{kPedalGroupSystem, 4, PedalCommand::kRead};
// Sent with an empty payload right after a kSysName write.
inline constexpr PedalCommand kSysCommitName{kPedalGroupSystem, 5, PedalCommand::kWrite};
inline constexpr PedalCommand kSysResetAll{kPedalGroupSystem, 6, PedalCommand::kWrite};
inline constexpr PedalCommand kSysFactoryCount{kPedalGroupSystem, 8, PedalCommand::kRead};

inline constexpr PedalCommand kPresetOnOff{kPedalGroupPreset, 0, PedalCommand::kWrite};
// Payload byte 0 holds the preset in wire form, so it has to go through PresetToWireByte or
// PresetFromWireByte.
inline constexpr PedalCommand kPresetCurrent{kPedalGroupPreset, 2, PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kPresetTagRead{kPedalGroupPreset, 3, PedalCommand::kRead};
// Argument byte 0 is the preset and byte 1 the part, 0 or 1, because the name takes two replies.
inline constexpr PedalCommand kPresetNameRead{kPedalGroupPreset, 4, PedalCommand::kRead};
// The numbers of the four block commands, 5, 6, 7 and 13, are the block values in the parameter
// address table. Changing one here without the other would send a parameter to the wrong command:
// p34, for example, has block 6.
inline constexpr PedalCommand kPresetBlockEffects{kPedalGroupPreset, 5, PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kPresetBlockEffectParams{kPedalGroupPreset, 6,
                                                       PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kPresetBlockGlobal{kPedalGroupPreset, 7, PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kPresetChangedSets{kPedalGroupPreset, 8, PedalCommand::kRead};
// Goes out before kPresetCurrent when the user agrees to leave an edited preset.
inline constexpr PedalCommand kPresetDiscard{kPedalGroupPreset, 9, PedalCommand::kWrite};
inline constexpr PedalCommand kPresetStore{kPedalGroupPreset, 10, PedalCommand::kWrite};
inline constexpr PedalCommand kPresetDelete{kPedalGroupPreset, 11, PedalCommand::kWrite};
inline constexpr PedalCommand kPresetInUse{kPedalGroupPreset, 12, PedalCommand::kRead};
inline constexpr PedalCommand kPresetBlockMidi{kPedalGroupPreset, 13, PedalCommand::kRead | PedalCommand::kWrite};

inline constexpr PedalCommand kSetlistCount{kPedalGroupSetlist, 0, PedalCommand::kRead};
inline constexpr PedalCommand kSetlistSize{kPedalGroupSetlist, 1, PedalCommand::kRead};
inline constexpr PedalCommand kSetlistEditable{kPedalGroupSetlist, 2, PedalCommand::kRead};
inline constexpr PedalCommand kSetlistEntryPreset{kPedalGroupSetlist, 3, PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kSetlistEntryProgram{kPedalGroupSetlist, 4, PedalCommand::kRead | PedalCommand::kWrite};
inline constexpr PedalCommand kSetlistResetPosition{kPedalGroupSetlist, 5, PedalCommand::kWrite};
inline constexpr PedalCommand kSetlistName{kPedalGroupSetlist, 6, PedalCommand::kRead | PedalCommand::kWrite};
