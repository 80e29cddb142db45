/*
 * Holds the table of the pedal's parameters and builds the state a simulated pedal starts with. A
 * parameter's position in the table is its row number, and the value lists, working or kept in a
 * preset, follow the same order. The constructor derives the device id, then builds presets,
 * working values, names and setlists, in an order that matters because user presets copy the
 * working values. A settings reset reuses some of these steps to restore part of that state.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tests/sim/SimulatedPedal.h"

namespace sim {

namespace {

// Blocks: 13 the preset's MIDI settings, 5 the effect slots, 6 the effect parameters, 7 the global
// settings. Ranges are the pedal's own units; the editor scales some of them for display.
constexpr ParameterRange kRanges[] = {
    {{13, 0, 0, 0}, 0, 16, 0, false, "MIDI out channel (0 global)"},
    {{13, 1, 0, 0}, 0, 128, 0, false, "expression controller (0 global)"},
    {{13, 2, 0, 0}, 0, 127, 0, false, "expression range, low end"},
    {{13, 3, 0, 0}, 0, 127, 127, false, "expression range, high end"},

    {{5, 0, 0, 0}, 0, 1, 1, false, "gate on"},
    {{5, 0, 1, 0}, 0, 3, 0, false, "gate control source"},
    {{5, 0, 2, 0}, 0, 100, 50, false, "gate envelope"},
    {{5, 0, 3, 0}, 0, 127, 0, false, "gate MIDI controller"},
    {{5, 1, 0, 0}, 0, 1, 1, false, "compressor on"},
    {{5, 1, 1, 0}, 0, 3, 0, false, "compressor control source"},
    {{5, 1, 2, 0}, 0, 100, 50, false, "compressor envelope"},
    {{5, 1, 3, 0}, 0, 127, 1, false, "compressor MIDI controller"},
    {{5, 2, 0, 0}, 0, 1, 0, false, "LFO on"},
    {{5, 2, 1, 0}, 0, 3, 1, false, "LFO control source"},
    {{5, 2, 2, 0}, 0, 100, 30, false, "LFO envelope"},
    {{5, 2, 3, 0}, 0, 127, 2, false, "LFO MIDI controller"},
    {{5, 3, 0, 0}, 0, 1, 1, false, "volume on"},
    {{5, 3, 1, 0}, 0, 3, 1, false, "volume control source"},
    {{5, 3, 2, 0}, 0, 100, 0, false, "volume envelope"},
    {{5, 3, 3, 0}, 0, 127, 7, false, "volume MIDI controller"},
    {{5, 4, 0, 0}, 0, 1, 0, false, "limiter on"},
    {{5, 4, 1, 0}, 0, 3, 0, false, "limiter control source"},
    {{5, 4, 2, 0}, 0, 100, 50, false, "limiter envelope"},
    {{5, 4, 3, 0}, 0, 127, 0, false, "limiter MIDI controller"},

    {{6, 0, 0, 0}, 0, 100, 60, false, "gate strength %"},
    {{6, 0, 1, 0}, -80, 0, -60, false, "gate threshold dB"},
    {{6, 0, 2, 0}, 1, 500, 10, false, "gate attack 10 ms"},
    {{6, 0, 3, 0}, 1, 500, 50, false, "gate release 10 ms"},
    {{6, 1, 0, 0}, 0, 100, 40, true, "compressor strength %"},
    {{6, 1, 1, 0}, -60, 0, -20, true, "compressor threshold dB"},
    {{6, 1, 2, 0}, 0, 24, 6, false, "compressor make-up dB"},
    {{6, 1, 3, 0}, 1, 100, 5, false, "compressor attack 10 ms"},
    {{6, 1, 4, 0}, 10, 1000, 200, false, "compressor release ms"},
    {{6, 2, 0, 0}, 0, 2, 0, false, "LFO clock"},
    {{6, 2, 1, 0}, -24, 0, -6, false, "LFO level dB"},
    {{6, 2, 2, 0}, 1, 200, 40, true, "LFO rate 0.1 Hz"},
    {{6, 2, 3, 0}, 0, 1, 0, false, "LFO duo"},
    {{6, 2, 17, 0}, 0, 1, 0, false, "LFO fast"},
    {{6, 2, 4, 0}, 0, 1, 0, false, "LFO retrigger"},
    {{6, 2, 15, 0}, 0, 1, 0, false, "LFO optical"},
    {{6, 2, 5, 0}, 0, 100, 0, false, "LFO A start 0.1 s"},
    {{6, 2, 6, 0}, 0, 359, 0, false, "LFO A phase"},
    {{6, 2, 7, 0}, 0, 359, 0, false, "LFO A reserved"},
    {{6, 2, 8, 0}, 0, 10, 6, true, "LFO A rate multiplier"},
    {{6, 2, 9, 0}, 0, 7, 0, false, "LFO A waveform"},
    {{6, 2, 10, 0}, 0, 100, 25, false, "LFO A rise %"},
    {{6, 2, 11, 0}, 0, 100, 25, false, "LFO A fall %"},
    {{6, 2, 12, 0}, 0, 100, 50, true, "LFO A duty %"},
    {{6, 2, 13, 0}, 0, 100, 0, true, "LFO A smoothing"},
    {{6, 2, 14, 0}, 0, 100, 80, true, "LFO A depth"},
    {{6, 2, 16, 0}, 0, 128, 21, false, "LFO A MIDI controller (0 off)"},
    {{6, 2, 5, 1}, 0, 100, 0, false, "LFO B start 0.1 s"},
    {{6, 2, 6, 1}, 0, 359, 0, false, "LFO B reserved"},
    {{6, 2, 7, 1}, 0, 359, 180, false, "LFO B phase"},
    {{6, 2, 8, 1}, 0, 10, 6, true, "LFO B rate multiplier"},
    {{6, 2, 9, 1}, 0, 7, 1, false, "LFO B waveform"},
    {{6, 2, 10, 1}, 0, 100, 25, false, "LFO B rise %"},
    {{6, 2, 11, 1}, 0, 100, 25, false, "LFO B fall %"},
    {{6, 2, 12, 1}, 0, 100, 50, true, "LFO B duty %"},
    {{6, 2, 13, 1}, 0, 100, 0, true, "LFO B smoothing"},
    {{6, 2, 14, 1}, 0, 100, 80, true, "LFO B depth"},
    {{6, 2, 16, 1}, 0, 128, 22, false, "LFO B MIDI controller (0 off)"},
    {{6, 3, 0, 0}, 0, 100, 100, true, "volume"},
    {{6, 3, 1, 0}, -9, 27, 0, false, "pedal curve (0 linear)"},
    {{6, 3, 2, 0}, 0, 1, 0, false, "toggle"},
    {{6, 3, 3, 0}, 0, 1000, 0, true, "toggle level 0.1 %"},
    {{6, 3, 4, 0}, 1, 1000, 20, false, "envelope attack ms"},
    {{6, 3, 5, 0}, 1, 2000, 300, false, "envelope decay ms"},
    {{6, 3, 6, 0}, -60, 0, -12, false, "envelope sustain dB"},
    {{6, 3, 7, 0}, 1, 2000, 600, false, "envelope release ms"},
    {{6, 3, 8, 0}, 0, 100, 50, false, "envelope sensitivity"},
    {{6, 3, 9, 0}, 0, 128, 12, false, "volume MIDI controller sent (0 off)"},
    {{6, 3, 10, 0}, 0, 127, 64, false, "midi sustain"},
    {{6, 4, 0, 0}, -300, 0, -30, true, "limiter threshold 0.1 dB"},
    {{6, 4, 1, 0}, 0, 100, 50, false, "limiter release"},

    {{7, 0, 0, 0}, 0, 100, 40, false, "input level"},
    {{7, 1, 0, 0}, 0, 2, 0, false, "instrument"},
    {{7, 2, 0, 0}, 0, 100, 50, false, "output level"},
    {{7, 3, 0, 0}, 0, 2, 0, false, "bypass"},
    {{7, 4, 0, 0}, 0, 3, 1, false, "switch mode"},
    {{7, 5, 0, 0}, 0, 100, 20, false, "dead zone 0.1"},
    {{7, 6, 0, 0}, 0, 8, 0, false, "hold time"},
    {{7, 7, 0, 0}, 0, 100, 75, false, "brightness"},
    {{7, 8, 0, 0}, 0, 1, 0, false, "display flip"},
    {{7, 9, 0, 0}, 0, 16, 0, false, "MIDI channel in (0 omni)"},
    {{7, 10, 0, 0}, 0, 16, 1, false, "MIDI channel out (0 off)"},
    {{7, 11, 0, 0}, 0, 1, 1, false, "send program changes"},
    {{7, 12, 0, 0}, 0, 127, 11, false, "expression controller"},
    {{7, 13, 0, 0}, 0, 128, 65, false, "footswitch controller (0 off, else controller + 1)"},
    {{7, 14, 0, 0}, 0, 128, 0, false, "gate enable controller (0 off, else controller + 1)"},
    {{7, 15, 0, 0}, 0, 128, 0, false, "compressor enable controller"},
    {{7, 16, 0, 0}, 0, 128, 0, false, "LFO enable controller"},
    {{7, 17, 0, 0}, 0, 128, 0, false, "volume enable controller"},
    {{7, 18, 0, 0}, 0, 128, 0, false, "limiter enable controller"},
    {{7, 19, 0, 0}, 0, 1, 0, false, "5-pin MIDI thru"},
    {{7, 20, 0, 0}, 0, 0, 0, false, "reserved menu"},
    {{7, 21, 0, 0}, 430, 450, 440, false, "tuner reference Hz"},
    {{7, 22, 0, 0}, 0, 128, 0, false, "chromatic tuner controller (0 off, else controller + 1)"},
    {{7, 23, 0, 0}, 0, 4, 0, false, "active setlist (0 none)"},
    {{7, 24, 0, 0}, 0, 1, 0, false, "display slot"},
    {{7, 25, 0, 0}, 0, 1, 0, false, "send LFO MIDI clock"},
    {{7, 26, 0, 0}, 0, 1, 0, false, "MIDI clock free-run"},
    {{7, 27, 0, 0}, 0, 1, 0, false, "send only 7-bit controllers"},
    {{7, 28, 0, 0}, -9, 27, 0, false, "expression curve (0 linear)"},
    {{7, 29, 0, 0}, 0, 5, 0, false, "footswitch A function"},
    {{7, 30, 0, 0}, 0, 5, 1, false, "footswitch B function"},
    {{7, 31, 0, 0}, 0, 127, 80, false, "footswitch A controller"},
    {{7, 32, 0, 0}, 0, 127, 81, false, "footswitch B controller"},
};

// Adding or removing a row breaks the build until this number is changed too. Value lists are
// matched to the table by position, so the order of the rows counts as well.
static_assert(std::size(kRanges) == 108);

// Items of an LFO's rise and fall in the LFO section.
constexpr std::uint8_t kRiseItem = 10;
constexpr std::uint8_t kFallItem = 11;

// A longer text is cut and a shorter one padded with zeros, so nothing of an older text remains. A
// text that fills the field leaves no terminating zero, so readers must go by the size.
void CopyText(std::uint8_t* target, std::size_t size, const std::string& text)
{
    std::memset(target, 0, size);
    std::memcpy(target, text.data(), std::min(size, text.size()));
}

}  // namespace

// The index into the span is the row number used for m_values and the presets' values. The table
// is static, so the span stays valid for the whole run.
std::span<const ParameterRange> ParameterRanges()
{
    return kRanges;
}

SimulatedPedal::SimulatedPedal(std::optional<std::string> serial, Config config)
    : m_serial(std::move(serial)), m_config(config)
{
    // A device id of its own for every serial, as pedals have.
    std::uint32_t hash = 2166136261u;
    // FNV-1a over the serial's bytes. A pedal with no serial hashes like one with an empty serial,
    // so the two share a device id, and the same serial gives the same id in each run.
    for (char c : m_serial.value_or("")) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    for (std::size_t i = 0; i < m_deviceId.size(); ++i) {
        hash = hash * 1103515245u + 12345u;
        m_deviceId[i] = static_cast<std::uint8_t>(hash >> 16);
    }
    BuildFactoryState();
}

std::vector<ParameterState> SimulatedPedal::InitialValues() const
{
    std::vector<ParameterState> values;
    for (const ParameterRange& range : kRanges) {
        ParameterState state;
        state.value = range.initial;
        state.layered = range.layered;
        // The layers start at the two ends of the range, for the volume at 0 and 100. Rows not
        // marked as layered get them too, since AcceptsWrite lets a layer be written on any row of
        // block 6.
        if (range.slot.block == 6) {
            state.layer1 = range.minimum;
            state.layer2 = range.maximum;
        }
        values.push_back(state);
    }
    return values;
}

// Each factory preset sets every preset parameter a step further through its range.
std::vector<ParameterState> SimulatedPedal::FactoryValues(int number) const
{
    std::vector<ParameterState> values = InitialValues();
    for (std::size_t row = 0; row < values.size(); ++row) {
        const ParameterRange& range = kRanges[row];
        // Global settings do not belong to a preset, so these rows keep their initial values. They
        // stay in the list so that the row numbers still fit.
        if (range.slot.block == 7) {
            continue;
        }
        const int span = range.maximum - range.minimum + 1;
        // Steps on from the initial value and wraps past the maximum. The gate threshold runs from
        // -80 to 0 and starts at -60, a span of 81: preset 10 gets -80 + 30 % 81 = -50, and preset
        // 70 gets -80 + 90 % 81 = -71.
        values[row].value = static_cast<std::int16_t>(range.minimum + (range.initial - range.minimum + number) % span);
        if (range.slot.block == 6) {
            values[row].layer1 = static_cast<std::int16_t>(range.minimum + number % span);
            values[row].layer2 = static_cast<std::int16_t>(range.maximum - number % span);
        }
    }
    // The pedal keeps an LFO's rise and fall within 100 % together.
    for (std::uint8_t variant = 0; variant < 2; ++variant) {
        const std::optional<std::size_t> rise = Row({6, 2, kRiseItem, variant});
        const std::optional<std::size_t> fall = Row({6, 2, kFallItem, variant});
        if (rise && fall) {
            // The rise is kept and the fall gives way. In preset 30 both would be 25 + 30 = 55, so
            // the fall becomes 45. The rise is at most 100, so the result is not negative. The
            // layers are not limited this way.
            values[*fall].value = static_cast<std::int16_t>(std::min(values[*fall].value, static_cast<std::int16_t>(100 - values[*rise].value)));
        }
    }
    return values;
}

// The steps depend on each other: SetUserPreset copies m_values, so those are filled first, and
// LoadPreset comes after the factory presets have been built.
void SimulatedPedal::BuildFactoryState()
{
    m_factory.assign(100, PresetState{});
    // The list has 100 entries whatever the config says, and a larger factoryPresets fills no more
    // than that, so two digits suffice for the tag and the name.
    for (int n = 0; n < m_config.factoryPresets && n < 100; ++n) {
        PresetState& preset = m_factory[static_cast<std::size_t>(n)];
        preset.inUse = true;
        char tag[4];
        std::snprintf(tag, sizeof tag, "F%02d", n);
        for (int i = 0; i < 3; ++i) {
            // The characters of a factory tag carry the top bit: F07 is stored as 0xC6, 0xB0,
            // 0xB7. Tags set through SetUserPreset are stored as given, so a reader has to cope
            // with both.
            preset.tag[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tag[i] | 0x80);
        }
        char name[21];
        std::snprintf(name, sizeof name, "Factory %02d", n);
        CopyText(preset.name.data(), preset.name.size(), name);
        preset.values = FactoryValues(n);
    }
    m_user.assign(100, PresetState{});
    for (PresetState& slot : m_user) {
        slot.values = InitialValues();
    }
    m_values = InitialValues();
    SetUserPreset(0, "ABC", "Lead");
    // This name has 20 characters, so a test can see both parts of a name read in use: part 1
    // gives the last four, "ight".
    SetUserPreset(7, "CLN", "Clean Channel Bright");
    SetName("Kalmor");
    m_committedName = m_name;
    ResetSetlists();
    // With no factory presets there is nothing to load, and the working values stay at the initial
    // ones.
    if (m_config.factoryPresets > 0) {
        LoadPreset(0);
    }
}

void SimulatedPedal::ResetSetlists()
{
    m_setlists.assign(m_config.setlistCount, SetlistState{});
    for (std::size_t s = 0; s < m_setlists.size(); ++s) {
        SetlistState& setlist = m_setlists[s];
        setlist.editable = s != 0;  // the first is the factory's own
        char name[33];
        std::snprintf(name, sizeof name, s == 0 ? "Factory Tour" : "Setlist %zu", s + 1);
        CopyText(setlist.name.data(), setlist.name.size(), name);
        setlist.entries.assign(m_config.setlistSize, SetlistEntry{});
        if (s == 0) {
            for (std::size_t e = 0; e < setlist.entries.size(); ++e) {
                // Goes round the factory presets: with 3 of them the entries hold 0, 1, 2, 0, 1
                // and so on. The lower limit of 1 avoids a division by 0 when there are none, and
                // each entry then holds 0.
                setlist.entries[e].preset = static_cast<std::uint8_t>(e % std::max<int>(1, m_config.factoryPresets));
                // Entry 0 gets program 0, which is none, and entry 5 sends program change 5.
                setlist.entries[e].program = static_cast<std::uint8_t>(e);
            }
        }
    }
}

// User presets are not cleared here, and m_committedName keeps the old name until a commit.
void SimulatedPedal::ResetSettings()
{
    const std::vector<ParameterState> initial = InitialValues();
    for (std::size_t row = 0; row < m_values.size(); ++row) {
        // Only block 7 is put back in this loop. The other rows are left to LoadPreset below, so
        // without factory presets they keep their current values.
        if (kRanges[row].slot.block == 7) {
            m_values[row] = initial[row];
        }
    }
    SetName("Kalmor");
    ResetSetlists();
    if (m_config.factoryPresets > 0) {
        LoadPreset(0);
    }
}

void SimulatedPedal::SetName(const std::string& name)
{
    CopyText(m_name.data(), m_name.size(), name);
}

// Bypasses the store command: the slot does not become the current preset, m_edited stays as it is
// and no operation starts.
void SimulatedPedal::SetUserPreset(int slot, const std::string& tag, const std::string& name)
{
    // A slot below 0 or above 99 throws std::out_of_range, since a negative number turns into a
    // huge index.
    PresetState& preset = m_user.at(static_cast<std::size_t>(slot));
    preset.inUse = true;
    CopyText(preset.tag.data(), preset.tag.size(), tag);
    CopyText(preset.name.data(), preset.name.size(), name);
    // A copy of the working values at this moment, so parameters meant for the slot must be set
    // before the call. Later edits do not reach it.
    preset.values = m_values;
}

}  // namespace sim
