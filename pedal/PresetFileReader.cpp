/*
 * Reads preset containers by walking tagged chunks, each inside a region that ends with its
 * parent's payload. DecodePresetContainer finds the outer chunk, then asks ReadNested for the
 * name, effect slots, effect parameters and MIDI records in that order, and the record decoders
 * turn ids into tags and values. The nested searches share one region that moves past each chunk
 * found, so chunks have to stand in the order they are asked for. A missing or newer chunk lets
 * the walk go on; a damaged one ends it and drops the values gathered so far.
 */
#include "pedal/PresetFileReader.h"

#include "pedal/ParameterAddress.h"

namespace {

// What the walk over a container's nested chunks found for one chunk.
enum class Nested { kDecoded, kSkipped, kMissing, kDamaged };

// Finds the next nested chunk with the tag; a version of 2 or more is skipped as newer, any
// other is handed to `decode` with its payload. The region then stands after the chunk.
template <typename Decode>
Nested ReadNested(const ChunkTag& tag, FileRegion& region, PresetContainer& container, Decode decode)
{
    FileChunk header;
    switch (FindChunk(tag, region, header)) {
    case ChunkSearch::kMissing:
        return Nested::kMissing;
    case ChunkSearch::kDamaged:
        return Nested::kDamaged;
    case ChunkSearch::kFound:
        break;
    }
    // FindChunk has checked that the payload fits, so Take has a value here. Taking it before the
    // version test moves the region past skipped chunks too.
    const std::span<const std::uint8_t> payload = *region.Take(header.size);
    if (header.version >= 2) {
        container.newer = true;
        return Nested::kSkipped;
    }
    return decode(header, payload) ? Nested::kDecoded : Nested::kDamaged;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FileRegion::Take(std::size_t n)
{
    // Compared with what remains, not as position + n, which a huge n could wrap round.
    if (n > Remaining()) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> taken = m_bytes.subspan(m_position, n);
    m_position += n;
    return taken;
}

ChunkSearch FindChunk(const ChunkTag& tag, FileRegion& region, FileChunk& header)
{
    const std::size_t start = region.Position();
    // Each pass that goes on consumes at least the 16 header bytes, so the loop ends even on
    // chunks of size 0. Fewer than 16 bytes at the end count as missing, not as damage.
    for (;;) {
        const std::optional<std::span<const std::uint8_t>> bytes = region.Take(kFileChunkHeaderSize);
        if (!bytes) {
            // Going back lets the search for the next tag see the chunks this one walked over, so
            // one absent chunk does not hide those after it.
            region.Seek(start);
            return ChunkSearch::kMissing;
        }
        const FileChunk chunk = FileChunk::Decode(bytes->first<kFileChunkHeaderSize>());
        if (chunk.size > region.Remaining()) {
            region.Seek(start);
            return ChunkSearch::kDamaged;
        }
        if (chunk.tag == tag) {
            header = chunk;
            return ChunkSearch::kFound;
        }
        region.Take(chunk.size);
    }
}

bool ReadFileHeader(FileRegion& region, FileHeader& header)
{
    const std::optional<std::span<const std::uint8_t>> bytes = region.Take(kFileHeaderSize);
    if (!bytes) {
        return false;
    }
    header = FileHeader::Decode(bytes->first<kFileHeaderSize>());
    return true;
}

bool DecodeRecordChunk(std::span<const std::uint8_t> payload, ParameterMap map, std::vector<FileControlValue>& out)
{
    if (payload.size() > kMaxRecordPayload) {
        return false;
    }
    for (std::size_t at = 0; at + kChunkRecordSize <= payload.size(); at += kChunkRecordSize) {
        const std::uint16_t id = GetLe16(payload.data() + at);
        const auto value = static_cast<std::int16_t>(GetLe16(payload.data() + at + 2));
        // Id 0x20C9 is 201 with bit 13 set. The gate map gives parameter 34 for 201, and the
        // switch below then adds the layer-1 offset.
        const std::int32_t p = map(static_cast<std::uint16_t>(id & kRecordIdMask));
        if (p == 0) {
            continue;
        }
        switch (id & kRecordFlagBits) {
        case 0:
            out.push_back({p, value});
            break;
        case kRecordLayer1:
            if (IsLayered(p)) {
                out.push_back({p + kLayer1Offset, value});
            }
            break;
        case kRecordLayer2:
            if (IsLayered(p)) {
                out.push_back({p + kLayer2Offset, value});
            }
            break;
        default:
            break;  // bit 15, or both layers at once: no parameter of ours
        }
    }
    return true;
}

bool DecodeEffectSlotChunk(std::span<const std::uint8_t> payload, int slot, std::vector<FileControlValue>& out)
{
    if (payload.size() > kMaxRecordPayload) {
        return false;
    }
    // An unknown slot adds nothing yet counts as read, so it does not mark the file as damaged.
    if (slot < 0 || slot >= kEffectSlotCount) {
        return true;
    }
    for (std::size_t at = 0; at + kChunkRecordSize <= payload.size(); at += kChunkRecordSize) {
        const std::uint16_t id = GetLe16(payload.data() + at);
        const auto value = static_cast<std::int16_t>(GetLe16(payload.data() + at + 2));
        // The id is compared whole, without masking, so one with a layer bit, such as 101 +
        // 0x2000, falls outside the range and is passed over.
        if (id < kFirstEffectSlotRecord || id > kLastEffectSlotRecord) {
            continue;
        }
        // Four parameters per slot: id 103 in slot 2 lands at the first slot parameter + 8 + 2.
        out.push_back({kFirstEffectSlotParameter + 4 * slot + (id - kFirstEffectSlotRecord), value});
    }
    return true;
}

PresetContainer DecodePresetContainer(FileRegion& region)
{
    PresetContainer container;
    FileChunk header;
    switch (FindChunk(kChunkPreset, region, header)) {
    case ChunkSearch::kMissing:
        container.status = PresetContainer::Status::kNotFound;
        return container;
    case ChunkSearch::kDamaged:
        container.status = PresetContainer::Status::kDamaged;
        return container;
    case ChunkSearch::kFound:
        break;
    }
    // The outer region moves past the whole container here, so its position afterwards does not
    // depend on what is found inside.
    FileRegion inner(*region.Take(header.size));
    container.status = PresetContainer::Status::kComplete;
    if (header.version > 1) {
        container.newer = true;
        return container;
    }

    bool complete = true;
    // Folds one result into `complete` and tells whether to go on. A skipped chunk leaves
    // `complete` alone, so a container with newer chunks can still count as complete.
    auto note = [&](Nested result) {
        if (result == Nested::kMissing) {
            complete = false;
        }
        return result != Nested::kDamaged;
    };
    // Withdraws what earlier chunks gave, so the caller gets no values from a container that
    // turned out damaged halfway. The name's bytes may remain, but hasName is off.
    const auto damaged = [&] {
        container.status = PresetContainer::Status::kDamaged;
        container.newer = false;
        container.hasName = false;
        container.values.clear();
        return container;
    };

    // A name record too short to hold its fields counts as missing.
    const Nested name = ReadNested(kChunkName, inner, container, [&](const FileChunk& chunk, auto payload) {
        // ReadNested has already skipped versions 2 and up, so this turns away version 0.
        if (chunk.version != 1) {
            container.newer = true;
            return true;
        }
        if (payload.size() > kMaxRecordPayload) {
            return false;
        }
        if (payload.size() < kNameRecordSize) {
            complete = false;
            return true;
        }
        container.name = NameRecord::Decode(payload.template first<kNameRecordSize>());
        container.hasName = true;
        return true;
    });
    if (!note(name)) {
        return damaged();
    }
    for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        const Nested result =
            ReadNested(kEffectSlotChunks[static_cast<std::size_t>(slot)], inner, container,
                       [&](const FileChunk&, auto payload) { return DecodeEffectSlotChunk(payload, slot, container.values); });
        if (!note(result)) {
            return damaged();
        }
    }
    // If "comp" stood before "gate", the search for "gate" would walk past it and the later one
    // for "comp" would find nothing, leaving the container incomplete.
    for (const RecordChunkKind& kind : EffectParameterChunks()) {
        const Nested result = ReadNested(kind.tag, inner, container, [&](const FileChunk&, auto payload) {
            return DecodeRecordChunk(payload, kind.toParameter, container.values);
        });
        if (!note(result)) {
            return damaged();
        }
    }
    // This chunk has the same tag as the container itself. The search runs over `inner`, so it
    // cannot meet the outer header again.
    const RecordChunkKind& midi = MidiRecordChunk();
    const Nested result = ReadNested(midi.tag, inner, container, [&](const FileChunk&, auto payload) {
        return DecodeRecordChunk(payload, midi.toParameter, container.values);
    });
    if (!note(result)) {
        return damaged();
    }
    container.status = complete ? PresetContainer::Status::kComplete : PresetContainer::Status::kIncomplete;
    return container;
}
