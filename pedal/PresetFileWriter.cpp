/*
 * Builds a preset container at the end of a byte vector, asking the value source for one parameter
 * at a time. Each record chunk is first collected in a RecordChunk and then appended, with one
 * such buffer reused throughout. The chunk order is the one the reader searches in, so the two
 * must change together.
 */
#include "pedal/PresetFileWriter.h"

#include "pedal/ParameterAddress.h"

void EncodeRecordChunk(RecordChunk& chunk, std::int32_t first, std::int32_t last, RecordIdMap map, const ChunkTag& tag,
                       std::uint32_t version, const ParameterValueSource& values)
{
    chunk.records.clear();
    for (std::int32_t i = first; i <= last; ++i) {
        const std::uint16_t id = map(i);
        if (id == 0) {
            continue;
        }
        chunk.records.push_back({id, values(i)});
        if (IsLayered(i)) {
            // Parameter 34 with id 201 gives the records 201, 0x20C9 and 0x40C9, so the four gate
            // parameters take 12 records, or 48 bytes.
            chunk.records.push_back({static_cast<std::uint16_t>(id | kRecordLayer1), values(i + kLayer1Offset)});
            chunk.records.push_back({static_cast<std::uint16_t>(id | kRecordLayer2), values(i + kLayer2Offset)});
        }
    }
    chunk.header = {tag, static_cast<std::uint32_t>(kChunkRecordSize * chunk.records.size()), 0, version};
}

void EncodeEffectSlotChunk(RecordChunk& chunk, int slot, const ChunkTag& tag, const ParameterValueSource& values)
{
    chunk.records.clear();
    for (std::uint16_t id = kFirstEffectSlotRecord; id <= kLastEffectSlotRecord; ++id) {
        chunk.records.push_back({id, values(kFirstEffectSlotParameter + 4 * slot + (id - kFirstEffectSlotRecord))});
    }
    chunk.header = {tag, static_cast<std::uint32_t>(kChunkRecordSize * chunk.records.size()), 0, kChunkVersion};
}

void AppendPresetContainer(std::vector<std::uint8_t>& file, const NameRecord& name, const ParameterValueSource& values)
{
    // An offset, not a pointer, since the appends below may move the vector's storage.
    const std::size_t start = file.size();
    const auto container = FileChunk{kChunkPreset, 0, 0, kChunkVersion}.Encode();
    file.insert(file.end(), container.begin(), container.end());

    const auto nameHeader = FileChunk{kChunkName, kNameRecordSize, 0, kChunkVersion}.Encode();
    file.insert(file.end(), nameHeader.begin(), nameHeader.end());
    const auto nameBytes = name.Encode();
    file.insert(file.end(), nameBytes.begin(), nameBytes.end());

    RecordChunk chunk;
    for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        EncodeEffectSlotChunk(chunk, slot, kEffectSlotChunks[static_cast<std::size_t>(slot)], values);
        chunk.AppendTo(file);
    }
    for (const RecordChunkKind& kind : EffectParameterChunks()) {
        EncodeRecordChunk(chunk, kind.first, kind.last, kind.toId, kind.tag, kChunkVersion, values);
        chunk.AppendTo(file);
    }
    const RecordChunkKind& midi = MidiRecordChunk();
    EncodeRecordChunk(chunk, midi.first, midi.last, midi.toId, midi.tag, kChunkVersion, values);
    chunk.AppendTo(file);

    // The container's own 16-byte header is not counted. The size field sits 4 bytes into that
    // header, after the tag, and is overwritten in place because PutLe32 can only append.
    const auto size = static_cast<std::uint32_t>(file.size() - start - kFileChunkHeaderSize);
    for (std::size_t i = 0; i < 4; ++i) {
        file[start + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
}
