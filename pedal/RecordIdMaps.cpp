/*
 * Translates between parameter indices and the record ids used in files, through one constant
 * table per group of parameters. Each table serves both directions, so the writer's and the
 * reader's maps cannot drift apart. The functions at the end bundle a chunk's tag, its index range
 * and its two map functions, which lets reader and writer loop over the same descriptions in the
 * same order.
 */
#include "pedal/RecordIdMaps.h"

#include <algorithm>
#include <array>

namespace {

struct Pair {
    std::int32_t index;
    std::uint16_t id;
};

// Gives 0 for an index the table lacks. That works as "none" because the tables hold no id 0, and
// the writer leaves such an index out.
template <std::size_t N>
std::uint16_t IdOf(const std::array<Pair, N>& map, std::int32_t index)
{
    const auto found = std::find_if(map.begin(), map.end(), [&](const Pair& p) { return p.index == index; });
    return found == map.end() ? 0 : found->id;
}

// The reverse lookup, again with 0 for "none", since the tables hold no index 0. The reader
// ignores a record whose id gives 0.
template <std::size_t N>
std::int32_t IndexOf(const std::array<Pair, N>& map, std::uint16_t id)
{
    const auto found = std::find_if(map.begin(), map.end(), [&](const Pair& p) { return id != 0 && p.id == id; });
    return found == map.end() ? 0 : found->index;
}

// A run of indices from `first` with ids from `firstId`.
template <std::size_t N>
constexpr std::array<Pair, N> Run(std::int32_t first, std::uint16_t firstId)
{
    std::array<Pair, N> map{};
    for (std::size_t i = 0; i < N; ++i) {
        map[i] = {first + static_cast<std::int32_t>(i), static_cast<std::uint16_t>(firstId + i)};
    }
    return map;
}

constexpr auto kMidi = Run<4>(10, 801);
constexpr auto kGate = Run<4>(34, 201);
constexpr auto kCompressor = Run<5>(38, 301);
// These ids do not follow the index order, so Run cannot build the table: index 44 has id 405,
// while id 402 belongs to index 45.
constexpr std::array<Pair, 7> kLfoCommon = {{{43, 401}, {44, 405}, {45, 402}, {46, 403}, {47, 407}, {48, 404}, {49, 406}}};
constexpr auto kLfoA = Run<11>(50, 501);
// The same ids as kLfoA, 501 to 511, for other parameters: id 503 is parameter 52 there and 63
// here. The chunk's tag alone tells them apart, so each chunk must be read with its own map.
constexpr auto kLfoB = Run<11>(61, 501);
constexpr auto kVolume = Run<11>(72, 601);
constexpr auto kLimiter = Run<2>(83, 701);

// Fills 19 + 9 + 5 = 33 pairs, which must match the array's size. One pair too many would stop the
// compile-time evaluation of kGlobal, and one too few would leave a zero pair at the end.
constexpr std::array<Pair, 33> MakeGlobal()
{
    std::array<Pair, 33> map{};
    std::size_t n = 0;
    for (std::int32_t p = 85; p <= 103; ++p) {
        map[n++] = {p, static_cast<std::uint16_t>(p - 84)};
    }
    // Indices 104 to 112 use ids 20 to 28 in a mixed order. The runs on either side both follow id
    // = index - 84, giving 1 to 19 and 29 to 33.
    constexpr Pair kMoved[] = {{104, 22}, {105, 20}, {106, 26}, {107, 27}, {108, 28},
                               {109, 23}, {110, 21}, {111, 24}, {112, 25}};
    for (const Pair& pair : kMoved) {
        map[n++] = pair;
    }
    for (std::int32_t p = 113; p <= 117; ++p) {
        map[n++] = {p, static_cast<std::uint16_t>(p - 84)};
    }
    return map;
}
constexpr auto kGlobal = MakeGlobal();

}  // namespace

std::uint16_t RecordIdOfMidi(std::int32_t index) { return IdOf(kMidi, index); }
std::uint16_t RecordIdOfGlobal(std::int32_t index) { return IdOf(kGlobal, index); }
std::uint16_t RecordIdOfGate(std::int32_t index) { return IdOf(kGate, index); }
std::uint16_t RecordIdOfCompressor(std::int32_t index) { return IdOf(kCompressor, index); }
std::uint16_t RecordIdOfLfoCommon(std::int32_t index) { return IdOf(kLfoCommon, index); }
std::uint16_t RecordIdOfLfoA(std::int32_t index) { return IdOf(kLfoA, index); }
std::uint16_t RecordIdOfLfoB(std::int32_t index) { return IdOf(kLfoB, index); }
std::uint16_t RecordIdOfVolume(std::int32_t index) { return IdOf(kVolume, index); }
std::uint16_t RecordIdOfLimiter(std::int32_t index) { return IdOf(kLimiter, index); }

std::int32_t ParameterOfMidiRecord(std::uint16_t id) { return IndexOf(kMidi, id); }
std::int32_t ParameterOfGlobalRecord(std::uint16_t id) { return IndexOf(kGlobal, id); }
std::int32_t ParameterOfGateRecord(std::uint16_t id) { return IndexOf(kGate, id); }
std::int32_t ParameterOfCompressorRecord(std::uint16_t id) { return IndexOf(kCompressor, id); }
std::int32_t ParameterOfLfoCommonRecord(std::uint16_t id) { return IndexOf(kLfoCommon, id); }
std::int32_t ParameterOfLfoARecord(std::uint16_t id) { return IndexOf(kLfoA, id); }
std::int32_t ParameterOfLfoBRecord(std::uint16_t id) { return IndexOf(kLfoB, id); }
std::int32_t ParameterOfVolumeRecord(std::uint16_t id) { return IndexOf(kVolume, id); }
std::int32_t ParameterOfLimiterRecord(std::uint16_t id) { return IndexOf(kLimiter, id); }

std::span<const RecordChunkKind> EffectParameterChunks()
{
    // Static, so the returned span stays valid after the call. The entries stand in file order,
    // and each first and last must cover its table, since the writer visits only that range: 43 to
    // 49 for the seven pairs of kLfoCommon.
    static constexpr RecordChunkKind kChunks[] = {
        {MakeChunkTag("gate"), 34, 37, RecordIdOfGate, ParameterOfGateRecord},
        {MakeChunkTag("comp"), 38, 42, RecordIdOfCompressor, ParameterOfCompressorRecord},
        {MakeChunkTag("lfoc"), 43, 49, RecordIdOfLfoCommon, ParameterOfLfoCommonRecord},
        {MakeChunkTag("lfo0"), 50, 60, RecordIdOfLfoA, ParameterOfLfoARecord},
        {MakeChunkTag("lfo1"), 61, 71, RecordIdOfLfoB, ParameterOfLfoBRecord},
        {MakeChunkTag("volm"), 72, 82, RecordIdOfVolume, ParameterOfVolumeRecord},
        {MakeChunkTag("limt"), 83, 84, RecordIdOfLimiter, ParameterOfLimiterRecord},
    };
    return kChunks;
}

const RecordChunkKind& MidiRecordChunk()
{
    // Shares its tag with the container that holds it, so it is told apart by its place inside
    // that container.
    static constexpr RecordChunkKind kChunk{kChunkPreset, 10, 13, RecordIdOfMidi, ParameterOfMidiRecord};
    return kChunk;
}

const RecordChunkKind& GlobalRecordChunk()
{
    // The range 85 to 117 spans all 33 pairs of kGlobal.
    static constexpr RecordChunkKind kChunk{kChunkGlobal, 85, 117, RecordIdOfGlobal, ParameterOfGlobalRecord};
    return kChunk;
}
