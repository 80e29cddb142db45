#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pedal/PresetFileFormat.h"
#include "pedal/RecordIdMaps.h"

// The writing of preset containers into a file's bytes in memory, from any source of parameter
// values (the model's parameter table; a test's or a seed generator's own values).

// The value of a parameter index as the file stores it: the table value truncated toward zero.
using ParameterValueSource = std::function<std::int16_t(std::int32_t index)>;

// The records of first..last by the writer map (an index it does not know is left out), each
// layered parameter (p34-p84) followed by its layer-1 and layer-2 records; the header is
// {tag, 4 x records, 0, version}.
void EncodeRecordChunk(RecordChunk& chunk, std::int32_t first, std::int32_t last, RecordIdMap map, const ChunkTag& tag,
                       std::uint32_t version, const ParameterValueSource& values);
// Ids 101-104 for the four parameters of effect slot 0-4, version 1, no layers.
void EncodeEffectSlotChunk(RecordChunk& chunk, int slot, const ChunkTag& tag, const ParameterValueSource& values);

// Appends one preset container: the "pret" header, "name", the five effect slots, the seven
// effect-parameter chunks and the MIDI records, with the container's size filled in at the end.
void AppendPresetContainer(std::vector<std::uint8_t>& file, const NameRecord& name, const ParameterValueSource& values);
