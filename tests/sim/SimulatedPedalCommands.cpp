/*
 * Plays the pedal's side of the command protocol on in-memory state. An output report is first
 * tried as a command: a read waits until an input report is asked for, a write waits for the
 * output report that carries its data. Arguments are checked when the command arrives, so the code
 * that answers reads and carries out writes indexes presets, setlists and parameter rows without
 * checking again. At most one command is pending, and a refused or unknown one leaves none.
 */
#include <algorithm>

#include "kalmor/Settings.h"
#include "tests/sim/SimulatedPedal.h"

namespace sim {

namespace {

constexpr std::uint8_t kSystem = 4;
constexpr std::uint8_t kPreset = 5;
constexpr std::uint8_t kSetlist = 7;
// Differs from 0, which offers the direction but requires all four argument bytes to be 0.
constexpr int kNo = -1;
// Entry programs: 0 is none, 1-128 the program changes the pedal sends.
constexpr std::uint8_t kLastProgram = 128;

// The pedal's command set: for each direction, how many leading argument bytes the command uses
// (kNo: the direction is not offered). Argument bytes beyond those must be 0.
struct KnownCommand {
    std::uint8_t group;
    std::uint8_t number;
    int readArgs;
    int writeArgs;
};

// A pair with no row, such as system 7 or preset 1, is not a command at all, so its report can
// still serve as the data of a pending write.
constexpr KnownCommand kCommandSet[] = {
    {kSystem, 0, 0, kNo},   // version
    {kSystem, 1, 0, kNo},   // device id
    {kSystem, 2, 0, 4},     // name (the write may carry the reset guard code)
    {kSystem, 3, kNo, 0},   // firmware mode
    {kSystem, 4, 0, kNo},   // status
    {kSystem, 5, kNo, 0},   // commit name
    {kSystem, 6, kNo, 4},   // reset all settings, guard code
    {kSystem, 8, 0, kNo},   // factory preset count
    {kPreset, 0, kNo, 0},   // on/off
    {kPreset, 2, 0, 0},     // current preset
    {kPreset, 3, 1, kNo},   // tag: preset byte
    {kPreset, 4, 2, kNo},   // name: preset byte, part
    {kPreset, 5, 3, 3},     // effect slots
    {kPreset, 6, 3, 3},     // effect parameters
    {kPreset, 7, 3, 3},     // global settings
    {kPreset, 8, 0, kNo},   // changed-parameter sets
    {kPreset, 9, kNo, 0},   // discard
    {kPreset, 10, kNo, 2},  // store: part, slot
    {kPreset, 11, kNo, 1},  // delete: slot
    {kPreset, 12, 1, kNo},  // in use: slot
    {kPreset, 13, 3, 3},    // preset MIDI settings
    {kSetlist, 0, 0, kNo},  // count
    {kSetlist, 1, 0, kNo},  // size
    {kSetlist, 2, 1, kNo},  // editable: setlist
    {kSetlist, 3, 2, 2},    // entry preset: setlist, entry
    {kSetlist, 4, 2, 2},    // entry program: setlist, entry
    {kSetlist, 5, kNo, 0},  // reset position
    {kSetlist, 6, 2, 2},    // name: setlist, part
};

// The command number doubles as the block in the key given to Row, so these four must match the
// blocks in the table behind ParameterRanges.
bool IsParameterBlock(std::uint8_t group, std::uint8_t number)
{
    return group == kPreset && (number == 5 || number == 6 || number == 7 || number == 13);
}

std::array<std::uint8_t, 4> GuardBytes()
{
    const std::uint32_t code = settings::kResetGuardCode;
    return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code >> 16), static_cast<std::uint8_t>(code >> 24)};
}

// Low byte first, negative values in two's complement: -60 is stored as 0xC4, 0xFF.
void Put16(Report& reply, std::size_t at, std::int32_t value)
{
    reply[at] = static_cast<std::uint8_t>(value);
    reply[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Report& reply, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        reply[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

// Layout: bytes 0-3 signature, low byte first; 4 direction, 1 for a read and 0 for a write; 5
// group; 6 number; 7 zero; 8-11 arguments; the rest zero. ReceiveOutputReport relies on this
// strictness to tell a write's data from a new command.
std::optional<SimulatedPedal::Command> SimulatedPedal::ParseCommand(const Report& report) const
{
    std::uint32_t signature = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        signature |= static_cast<std::uint32_t>(report[i]) << (8 * i);
    }
    if (signature != settings::kCommandSignature || report[4] > 1 || report[7] != 0) {
        return std::nullopt;
    }
    if (std::any_of(report.begin() + 12, report.end(), [](std::uint8_t b) { return b != 0; })) {
        return std::nullopt;
    }
    Command command;
    command.read = report[4] == 1;
    command.group = report[5];
    command.number = report[6];
    std::copy_n(report.begin() + 8, 4, command.args.begin());
    const auto known = std::find_if(std::begin(kCommandSet), std::end(kCommandSet), [&](const KnownCommand& s) {
        return s.group == command.group && s.number == command.number;
    });
    if (known == std::end(kCommandSet)) {
        return std::nullopt;
    }
    const int used = command.read ? known->readArgs : known->writeArgs;
    if (used == kNo) {
        return std::nullopt;
    }
    for (int i = used; i < 4; ++i) {
        if (command.args[static_cast<std::size_t>(i)] != 0) {
            return std::nullopt;
        }
    }
    return command;
}

void SimulatedPedal::ReceiveOutputReport(const Report& report)
{
    const std::optional<Command> command = ParseCommand(report);
    // Data is recognised only by not parsing as a command. A valid command sent while a write
    // waits therefore drops that write and takes its place, while any other report, whatever it
    // holds, is used as the data.
    if (m_pendingWrite && !command) {
        const Command write = *m_pendingWrite;
        m_pendingWrite.reset();
        CarryOutWrite(write, report);
        return;
    }
    // Dropping both here keeps at most one command pending, and a read refused below cannot be
    // answered with the reply to an earlier one.
    m_pendingWrite.reset();
    m_pendingRead.reset();
    if (!command) {
        return;  // unknown: a write is ignored, a read stalls at the input report request
    }
    if (command->read) {
        if (AcceptsRead(*command)) {
            m_pendingRead = command;
        }
    } else if (AcceptsWrite(*command)) {
        m_pendingWrite = command;
    }
}

// Gives nothing when no read is pending, which is how a refused or unknown read shows to the
// sender. One answer uses up the pending read, so a second request needs a new command.
std::optional<Report> SimulatedPedal::AnswerInputReport()
{
    SettleOperation();
    if (!m_pendingRead) {
        return std::nullopt;
    }
    const Command read = *m_pendingRead;
    m_pendingRead.reset();
    return AnswerRead(read);
}

// Guards the indexes that AnswerRead uses unchecked, so a new read command with arguments needs
// its limits here too.
bool SimulatedPedal::AcceptsRead(const Command& c) const
{
    const std::uint8_t a0 = c.args[0];
    const std::uint8_t a1 = c.args[1];
    if (IsParameterBlock(c.group, c.number)) {
        return c.args[2] <= 1 && Row({c.number, a0, a1, c.args[2]}).has_value();
    }
    if (c.group == kPreset) {
        switch (c.number) {
        case 3:
            return PresetOfByte(a0).has_value();
        case 4:
            return PresetOfByte(a0).has_value() && a1 <= 1;
        case 12:
            return a0 <= 99;
        default:
            return true;
        }
    }
    if (c.group == kSetlist && c.number >= 2) {
        if (a0 >= m_setlists.size()) {
            return false;
        }
        if (c.number == 6) {
            return a1 <= 1;
        }
        return c.number == 2 || a1 < m_setlists[a0].entries.size();
    }
    return true;
}

bool SimulatedPedal::AcceptsWrite(const Command& c) const
{
    const std::uint8_t a0 = c.args[0];
    const std::uint8_t a1 = c.args[1];
    if (IsParameterBlock(c.group, c.number)) {
        const std::uint8_t variant = c.args[2];
        // Bit 0 of the variant picks the row, bit 1 layer 1 and bit 2 layer 2. Variant 5 is thus
        // layer 2 of row variant 1, while 6 and 7 ask for both layers and are refused. Layers can
        // be written in block 6 only.
        const std::uint8_t layers = variant & 6;
        if (variant > 7 || layers == 6 || (layers != 0 && c.number != 6)) {
            return false;
        }
        return Row({c.number, a0, a1, static_cast<std::uint8_t>(variant & 1)}).has_value();
    }
    if (c.group == kSystem && c.number == 2) {
        return c.args == std::array<std::uint8_t, 4>{} || c.args == GuardBytes();
    }
    if (c.group == kSystem && c.number == 6) {
        return c.args == GuardBytes();
    }
    if (c.group == kPreset && c.number == 10) {
        return a0 <= 1 && a1 <= 99;
    }
    if (c.group == kPreset && c.number == 11) {
        return a0 <= 99;
    }
    // Resetting the position (5) names no setlist, so it passes even when there are none. The
    // others need an editable setlist.
    if (c.group == kSetlist && c.number != 5) {
        if (a0 >= m_setlists.size() || !m_setlists[a0].editable) {
            return false;
        }
        return c.number == 6 ? a1 <= 1 : a1 < m_setlists[a0].entries.size();
    }
    return true;
}

// Not const, because reading the status or the changed-parameter sets also clears what was
// reported. Reply bytes that a command does not fill stay 0.
Report SimulatedPedal::AnswerRead(const Command& c)
{
    Report reply{};
    const std::uint8_t a0 = c.args[0];
    const std::uint8_t a1 = c.args[1];
    if (IsParameterBlock(c.group, c.number)) {
        const std::size_t row = *Row({c.number, a0, a1, c.args[2]});
        const ParameterRange& range = ParameterRanges()[row];
        const ParameterState& state = m_values[row];
        Put16(reply, 0, state.value);
        Put16(reply, 2, range.minimum);
        // Taken from MaximumOf, as in WriteParameter, so the limit reported is the one that writes
        // are held to.
        Put16(reply, 4, MaximumOf(row));
        Put16(reply, 6, state.layered ? 1 : 0);
        if (c.number == 6) {
            Put16(reply, 8, state.layer1);
            Put16(reply, 10, state.layer2);
        }
        return reply;
    }
    if (c.group == kSystem) {
        switch (c.number) {
        case 0:
            std::copy(m_version.begin(), m_version.end(), reply.begin());
            break;
        case 1:
            std::copy(m_deviceId.begin(), m_deviceId.end(), reply.begin());
            break;
        case 2:
            std::copy(m_name.begin(), m_name.end(), reply.begin());
            break;
        case 4:
            Put32(reply, 0, StatusFlags());
            std::copy(m_meters.begin(), m_meters.end(), reply.begin() + 8);
            reply[11] = static_cast<std::uint8_t>(m_level1);
            reply[12] = static_cast<std::uint8_t>(m_level2);
            reply[13] = m_controller;
            m_latched = 0;
            break;
        case 8:
            reply[0] = m_config.factoryPresets;
            break;
        default:
            break;
        }
        return reply;
    }
    if (c.group == kPreset) {
        switch (c.number) {
        case 2:
            reply[0] = m_current;
            break;
        case 3: {
            const PresetState& preset = *Preset(a0);
            std::copy(preset.tag.begin(), preset.tag.end(), reply.begin());
            break;
        }
        case 4: {
            const PresetState& preset = *Preset(a0);
            // The 20 name bytes do not fit one reply: part 0 gives the first 16 and part 1 the
            // last 4.
            if (a1 == 0) {
                std::copy_n(preset.name.begin(), 16, reply.begin());
            } else {
                std::copy_n(preset.name.begin() + 16, 4, reply.begin());
            }
            break;
        }
        case 8:
            for (std::size_t w = 0; w < 4; ++w) {
                Put32(reply, 4 * w, m_changed[w]);
            }
            // Each answer covers the changes since the one before, so a sender that loses a reply
            // cannot ask for them again.
            m_changed = {};
            break;
        case 12:
            reply[0] = m_user[a0].inUse ? 1 : 0;
            break;
        default:
            break;
        }
        return reply;
    }
    switch (c.number) {
    case 0:
        reply[0] = static_cast<std::uint8_t>(m_setlists.size());
        break;
    case 1:
        reply[0] = m_config.setlistSize;
        break;
    case 2:
        reply[0] = m_setlists[a0].editable ? 1 : 0;
        break;
    case 3:
        reply[0] = m_setlists[a0].entries[a1].preset;
        break;
    case 4:
        reply[0] = m_setlists[a0].entries[a1].program;
        break;
    case 6:
        std::copy_n(m_setlists[a0].name.begin() + 16 * a1, 16, reply.begin());
        break;
    default:
        break;
    }
    return reply;
}

void SimulatedPedal::CarryOutWrite(const Command& c, const Report& payload)
{
    const std::uint8_t a0 = c.args[0];
    const std::uint8_t a1 = c.args[1];
    if (IsParameterBlock(c.group, c.number)) {
        // The cast brings the sign back: 0xB0, 0xFF combine to 65456, which becomes -80.
        WriteParameter(c, static_cast<std::int16_t>(payload[0] | (payload[1] << 8)));
        return;
    }
    if (c.group == kSystem) {
        switch (c.number) {
        case 2:
            std::copy_n(payload.begin(), m_name.size(), m_name.begin());
            break;
        case 3:
            m_leaveRequested = true;
            break;
        case 5:
            m_committedName = m_name;
            ++m_nameCommits;
            break;
        case 6:
            ResetSettings();
            ++m_resets;
            m_latched |= 1u << 7;
            StartOperation(false);
            break;
        default:
            break;
        }
        return;
    }
    if (c.group == kPreset) {
        switch (c.number) {
        case 0:
            if (payload[0] <= 1) {
                m_on = payload[0] == 1;
            }
            break;
        case 2: {
            // Unsaved edits block the change just as an unknown preset byte does: the current
            // preset stays, and the operation is started with true where a load passes false.
            if (!PresetOfByte(payload[0]) || m_edited) {
                StartOperation(true);
                break;
            }
            LoadPreset(payload[0]);
            StartOperation(false);
            break;
        }
        case 9:
            LoadPreset(m_current);
            StartOperation(false);
            break;
        case 10:
            if (a0 == 0) {
                m_storePart0 = {{a1, payload}};
                break;
            }
            // Part 0 carries the tag in bytes 0-2 and 13 name bytes from byte 3; part 1 carries
            // the last 7 name bytes in 0-6. Part 1 must name the same slot and repeat part 0 from
            // byte 7 on, otherwise nothing is stored.
            if (m_storePart0 && m_storePart0->first == a1 &&
                std::equal(payload.begin() + 7, payload.end(), m_storePart0->second.begin() + 7)) {
                const Report& first = m_storePart0->second;
                PresetState& slot = m_user[a1];
                slot.inUse = true;
                std::copy_n(first.begin(), 3, slot.tag.begin());
                std::copy_n(first.begin() + 3, 13, slot.name.begin());
                std::copy_n(payload.begin(), 7, slot.name.begin() + 13);
                slot.values = m_values;
                // The stored slot becomes the current preset. The top bit marks a user slot, so
                // slot 7 gives 0x87.
                m_current = static_cast<std::uint8_t>(0x80 | a1);
                m_edited = false;
                m_latched |= 1u << 7;
                StartOperation(false);
            }
            // Dropped whether or not the store went through, so a retry has to send both parts
            // again. This must follow the copying, since first refers into it.
            m_storePart0.reset();
            break;
        case 11: {
            PresetState& slot = m_user[a0];
            slot = PresetState{};
            slot.values = InitialValues();
            m_latched |= 1u << 7;
            StartOperation(false);
            break;
        }
        default:
            break;
        }
        return;
    }
    switch (c.number) {
    case 3:
        // Values from 200 to 254 are dropped and the entry keeps its preset.
        if (payload[0] <= 199 || payload[0] == 255) {
            m_setlists[a0].entries[a1].preset = payload[0];
        }
        break;
    case 4:
        if (payload[0] <= kLastProgram) {
            m_setlists[a0].entries[a1].program = payload[0];
        }
        break;
    case 5:
        ++m_setlistPositionResets;
        break;
    case 6:
        std::copy_n(payload.begin(), 16, m_setlists[a0].name.begin() + 16 * a1);
        break;
    default:
        break;
    }
}

// Clamps instead of refusing: with a minimum of -80, writing -100 stores -80. Variants 0 and 1 set
// the value, 2 and 3 layer 1, 4 and 5 layer 2.
void SimulatedPedal::WriteParameter(const Command& c, std::int16_t value)
{
    const std::uint8_t variant = c.args[2];
    const std::size_t row = *Row({c.number, c.args[0], c.args[1], static_cast<std::uint8_t>(variant & 1)});
    const ParameterRange& range = ParameterRanges()[row];
    const auto clamped = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, range.minimum, MaximumOf(row)));
    ParameterState& state = m_values[row];
    if (variant & 2) {
        state.layer1 = clamped;
    } else if (variant & 4) {
        state.layer2 = clamped;
    } else {
        state.value = clamped;
    }
    // Block 7 holds the global settings, which are not part of a preset. A write to another block
    // counts as an edit even if the value stays the same, and then blocks a change of preset in
    // CarryOutWrite.
    if (c.number != 7) {
        m_edited = true;
    }
}

}  // namespace sim
