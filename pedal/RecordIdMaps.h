#pragma once

#include <cstdint>
#include <span>

#include "pedal/PresetFileFormat.h"

// The maps between parameter indices and the record ids of the file chunks: pure functions, one
// pair per chunk kind. An index or id outside a map gives 0 (none).
using RecordIdMap = std::uint16_t (*)(std::int32_t index);
using ParameterMap = std::int32_t (*)(std::uint16_t id);

std::uint16_t RecordIdOfMidi(std::int32_t index);
std::uint16_t RecordIdOfGlobal(std::int32_t index);
std::uint16_t RecordIdOfGate(std::int32_t index);
std::uint16_t RecordIdOfCompressor(std::int32_t index);
std::uint16_t RecordIdOfLfoCommon(std::int32_t index);
std::uint16_t RecordIdOfLfoA(std::int32_t index);
std::uint16_t RecordIdOfLfoB(std::int32_t index);
std::uint16_t RecordIdOfVolume(std::int32_t index);
std::uint16_t RecordIdOfLimiter(std::int32_t index);

std::int32_t ParameterOfMidiRecord(std::uint16_t id);
std::int32_t ParameterOfGlobalRecord(std::uint16_t id);
std::int32_t ParameterOfGateRecord(std::uint16_t id);
std::int32_t ParameterOfCompressorRecord(std::uint16_t id);
std::int32_t ParameterOfLfoCommonRecord(std::uint16_t id);
std::int32_t ParameterOfLfoARecord(std::uint16_t id);
std::int32_t ParameterOfLfoBRecord(std::uint16_t id);
std::int32_t ParameterOfVolumeRecord(std::uint16_t id);
std::int32_t ParameterOfLimiterRecord(std::uint16_t id);

// The effect-slot chunks: ids 101-104 are the slot's parameters k = 0..3, p(14 + 4 slot + k).
inline constexpr std::uint16_t kFirstEffectSlotRecord = 101;
inline constexpr std::uint16_t kLastEffectSlotRecord = 104;
inline constexpr std::int32_t kFirstEffectSlotParameter = 14;
inline constexpr int kEffectSlotCount = 5;

// A record chunk of parameters: its tag, the indices it covers and its two maps.
struct RecordChunkKind {
    ChunkTag tag;
    std::int32_t first;
    std::int32_t last;
    RecordIdMap toId;
    ParameterMap toParameter;
};

// The effect-parameter chunks of a preset container, in file order: "gate" to "limt".
std::span<const RecordChunkKind> EffectParameterChunks();
// The preset's MIDI settings, the "pret" record chunk.
const RecordChunkKind& MidiRecordChunk();
// The global settings, the "cust" chunk.
const RecordChunkKind& GlobalRecordChunk();
