/*
 * Models the pedal's own side: the edit buffer, the presets, the player's actions and the status
 * bits they raise. A slot is resolved to a row by RowOf, and that row indexes the parameter
 * ranges, the edit buffer and the values of a preset alike. Knob and layer turns clamp, store and
 * then go through MarkChanged, while preset steps and reloads go through LoadPreset and latch a
 * status bit. Timed operations are begun by StartOperation and reach the latched bits only when
 * SettleOperation runs after the deadline.
 */
#include "tests/sim/SimulatedPedal.h"

#include <algorithm>

#include "platform/Clock.h"

namespace sim {

namespace {

// Cuts a fixed-size field at its first zero byte; when there is none, find gives npos and the min
// keeps the full length.
std::string TextOf(const std::uint8_t* bytes, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    text.resize(std::min(text.find('\0'), text.size()));
    return text;
}

bool IsPresetBlock(std::uint8_t block)
{
    return block == 5 || block == 6 || block == 13;
}

// The bit of the changed-parameter sets that names a slot: word and bit, or none.
std::optional<std::pair<std::size_t, int>> ChangeBit(const ParameterSlot& slot)
{
    const int section = slot.section;
    const int item = slot.item;
    // Six bits per section: section 2, item 3 becomes bit 15 of word 0, and the last pair, section
    // 4 with item 5, bit 29.
    if (slot.block == 5 && section < 5 && item < 6) {
        return {{0, 6 * section + item}};
    }
    // Sections 0, 1 and 4 share word 1 from bits 0, 10 and 22; sections 2 and 3 share word 2 from
    // bits 0 and 19. The item limits keep neighbours from overlapping and the shift below 32.
    if (slot.block == 6) {
        switch (section) {
        case 0:
            return item < 10 ? std::optional<std::pair<std::size_t, int>>{{1, item}} : std::nullopt;
        case 1:
            return item < 12 ? std::optional<std::pair<std::size_t, int>>{{1, 10 + item}} : std::nullopt;
        case 4:
            return item < 10 ? std::optional<std::pair<std::size_t, int>>{{1, 22 + item}} : std::nullopt;
        case 2:
            return item < 19 ? std::optional<std::pair<std::size_t, int>>{{2, item}} : std::nullopt;
        case 3:
            return item < 13 ? std::optional<std::pair<std::size_t, int>>{{2, 19 + item}} : std::nullopt;
        default:
            return std::nullopt;
        }
    }
    if (slot.block == 7 && section < 32 && item == 0) {
        return {{3, section}};
    }
    return std::nullopt;
}

constexpr ParameterSlot kLfoRate{6, 2, 2, 0};
constexpr std::uint8_t kFootswitchFunctionSection = 29;

}  // namespace

bool SimulatedPedal::TakeLeaveRequest()
{
    const bool requested = m_leaveRequested;
    m_leaveRequested = false;
    return requested;
}

std::string SimulatedPedal::Name() const
{
    return TextOf(m_name.data(), m_name.size());
}

std::string SimulatedPedal::CommittedName() const
{
    return TextOf(m_committedName.data(), m_committedName.size());
}

std::optional<std::size_t> RowOf(const ParameterSlot& slot)
{
    const std::span<const ParameterRange> ranges = ParameterRanges();
    const auto found =
        std::find_if(ranges.begin(), ranges.end(), [&](const ParameterRange& range) { return range.slot == slot; });
    if (found == ranges.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - ranges.begin());
}

std::optional<std::size_t> SimulatedPedal::Row(const ParameterSlot& slot) const
{
    return RowOf(slot);
}

std::int16_t SimulatedPedal::MaximumOf(std::size_t row) const
{
    const ParameterRange& range = ParameterRanges()[row];
    return range.slot == ParameterSlot{7, 23, 0, 0} ? static_cast<std::int16_t>(m_config.setlistCount) : range.maximum;
}

const ParameterState& SimulatedPedal::Parameter(const ParameterSlot& slot) const
{
    // An unknown slot yields this all-zero state, so a reference can still be returned;
    // HasParameter tells it from a real zero.
    static const ParameterState kNone;
    const std::optional<std::size_t> row = Row(slot);
    return row ? m_values[*row] : kNone;
}

void SimulatedPedal::SetParameter(const ParameterSlot& slot, const ParameterState& state)
{
    if (const std::optional<std::size_t> row = Row(slot)) {
        m_values[*row] = state;
    }
}

void SimulatedPedal::TurnKnob(const ParameterSlot& slot, int value)
{
    const std::optional<std::size_t> row = Row(slot);
    if (!row) {
        return;
    }
    const ParameterRange& range = ParameterRanges()[*row];
    // Clamped as int before narrowing, so a value such as 40000 ends at the maximum instead of
    // wrapping. The slot is marked even if the value comes out unchanged.
    m_values[*row].value = static_cast<std::int16_t>(std::clamp<int>(value, range.minimum, MaximumOf(*row)));
    MarkChanged(slot);
}

void SimulatedPedal::TurnLayer(const ParameterSlot& slot, int layer, int value)
{
    const std::optional<std::size_t> row = Row(slot);
    if (!row || slot.block != 6 || (layer != 1 && layer != 2)) {
        return;
    }
    const ParameterRange& range = ParameterRanges()[*row];
    const auto clamped = static_cast<std::int16_t>(std::clamp<int>(value, range.minimum, range.maximum));
    (layer == 1 ? m_values[*row].layer1 : m_values[*row].layer2) = clamped;
    MarkChanged(slot);
}

// The edited flag and the change bit are independent: a block 13 slot marks the preset edited
// without raising a bit, while a block 7 slot can raise a bit without marking an edit.
void SimulatedPedal::MarkChanged(const ParameterSlot& slot)
{
    if (IsPresetBlock(slot.block)) {
        m_edited = true;
    }
    if (const auto bit = ChangeBit(slot)) {
        m_changed[bit->first] |= 1u << bit->second;
    }
}

// With 40 factory presets, byte 39 is preset 39, 40 to 127 give nothing, 0x85 is preset 105 and
// 0xE4 (slot 100) gives nothing.
std::optional<int> SimulatedPedal::PresetOfByte(std::uint8_t byte) const
{
    if (byte & 0x80) {
        const int slot = byte & 0x7F;
        return slot <= 99 ? std::optional<int>(100 + slot) : std::nullopt;
    }
    return byte < m_config.factoryPresets ? std::optional<int>(byte) : std::nullopt;
}

PresetState* SimulatedPedal::Preset(std::uint8_t byte)
{
    const std::optional<int> number = PresetOfByte(byte);
    if (!number) {
        return nullptr;
    }
    return *number < 100 ? &m_factory[static_cast<std::size_t>(*number)]
                         : &m_user[static_cast<std::size_t>(*number - 100)];
}

// Overwrites only the preset-block rows, so global settings survive. A byte that names no preset
// returns before anything changes, m_current and the edited flag included.
void SimulatedPedal::LoadPreset(std::uint8_t byte)
{
    const PresetState* preset = Preset(byte);
    if (preset == nullptr) {
        return;
    }
    const std::vector<ParameterState> initial = InitialValues();
    const std::span<const ParameterRange> ranges = ParameterRanges();
    for (std::size_t row = 0; row < m_values.size(); ++row) {
        if (IsPresetBlock(ranges[row].slot.block)) {
            m_values[row] = preset->inUse ? preset->values[row] : initial[row];
        }
    }
    m_current = byte;
    m_edited = false;
}

void SimulatedPedal::StartOperation(bool refused)
{
    m_operationPending = true;
    m_operationRefused = refused;
    m_operationDoneMs = platform::GetClock().NowMs() + m_operationMs;
}

void SimulatedPedal::SettleOperation()
{
    if (m_operationPending && platform::DeadlineReached(platform::GetClock().NowMs(), m_operationDoneMs)) {
        m_operationPending = false;
        m_latched |= m_operationRefused ? (1u << 5) : (1u << 4);
    }
}

// Only composes the word: it neither clears latches nor settles an operation, so SettleOperation
// has to run first for a finished one to show.
std::uint32_t SimulatedPedal::StatusFlags() const
{
    const bool changed = std::any_of(m_changed.begin(), m_changed.end(), [](std::uint32_t w) { return w != 0; });
    return (m_ledA ? 1u : 0u) | (m_ledB ? 2u : 0u) | (m_edited ? 4u : 0u) | (changed ? 8u : 0u) | m_latched |
           (m_on ? 1u << 6 : 0u) | (m_locked ? 1u << 8 : 0u);
}

void SimulatedPedal::StepPreset(bool up)
{
    const std::optional<int> current = PresetOfByte(m_current);
    int number = current.value_or(0);
    const int factory = m_config.factoryPresets;
    if (up) {
        if (number >= 199) {
            return;
        }
        ++number;
        // Skips the gap between the ranges: with 40 factory presets, stepping up from 39 lands on
        // 100, which is stored as byte 0x80.
        if (number >= factory && number < 100) {
            number = 100;
        }
    } else {
        // Without factory presets 100 is the lowest number; going on would give factory - 1, which
        // is -1.
        if (number == 0 || (number == 100 && factory == 0)) {
            return;
        }
        --number;
        if (number >= factory && number < 100) {
            number = factory - 1;
        }
    }
    LoadPreset(static_cast<std::uint8_t>(number < 100 ? number : 0x80 | (number - 100)));
    m_latched |= 1u << 4;
}

void SimulatedPedal::PressFootswitch(int which)
{
    if (which != 0 && which != 1) {
        return;
    }
    const ParameterSlot function{7, static_cast<std::uint8_t>(kFootswitchFunctionSection + which), 0, 0};
    switch (Parameter(function).value) {
    case 0:  // Preset Up
        StepPreset(true);
        break;
    case 1:  // Preset Down
        StepPreset(false);
        break;
    case 2:  // Tuner
        m_tuner = !m_tuner;
        break;
    case 3: {  // Tap Tempo: the LFO rate in 0.1 Hz from the time between two taps
        const std::uint32_t now = platform::GetClock().NowMs();
        const std::uint32_t interval = platform::ElapsedMs(now, m_lastTapMs);
        // The first tap only records the time. Taps 500 ms apart give 10000 / 500 = 20, or 2.0 Hz;
        // a zero interval is skipped because it would divide by zero.
        if (m_tapped && interval > 0) {
            TurnKnob(kLfoRate, static_cast<int>(10000 / interval));
        }
        m_tapped = true;
        m_lastTapMs = now;
        break;
    }
    case 5:  // MIDI latched: the switch's LED shows the state
        (which == 0 ? m_ledA : m_ledB) = !(which == 0 ? m_ledA : m_ledB);
        break;
    default:  // MIDI momentary: nothing the editor sees
        break;
    }
}

void SimulatedPedal::ReloadPreset()
{
    LoadPreset(m_current);
    m_latched |= 1u << 5;
}

void SimulatedPedal::SetLeds(bool a, bool b)
{
    m_ledA = a;
    m_ledB = b;
}

void SimulatedPedal::SetMeters(std::uint8_t first, std::uint8_t second, std::uint8_t third)
{
    m_meters = {first, second, third};
}

void SimulatedPedal::SetLevels(std::int8_t level1, std::int8_t level2)
{
    m_level1 = level1;
    m_level2 = level2;
}

}  // namespace sim
