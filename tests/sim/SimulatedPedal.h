#pragma once

// A pedal as the editor meets it on the wire: the whole command set of the three groups, the state
// behind it, the status word and the changed-parameter sets. It knows nothing of the editor's
// parameter indices; it keeps its parameters by block, section, item and variant, as the pedal
// does, so that a wrong address in the editor shows up as a wrong value or a stalled read here.
//
// How this pedal behaves where the protocol leaves it open:
// - Every command report is checked: the signature, a direction of 0 or 1, byte 7 and bytes 12-15
//   zero, and the argument bytes the command does not use zero. A read it does not know or whose
//   arguments are out of range (a preset that does not exist, a slot above 99, a part above 1, a
//   setlist or entry beyond the count, a parameter address it does not keep) stalls: the next
//   input report request fails. A write it does not know is ignored, and so is its payload.
// - A write is carried out when its payload report arrives. A report that is itself a valid
//   command while a payload is awaited starts that command instead (the editor resends the command
//   report when a payload report failed).
// - An input report request without a read pending stalls. A read's reply is given once.
// - Parameter writes are clamped to the parameter's range. Variant bit 0 picks LFO B; bit 1 writes
//   the layer-1 value, bit 2 the layer-2 value (effect parameters of block 6 only; both bits
//   together are ignored).
// - The edited flag (status bit 2) is set by any parameter write or knob turn in the preset blocks
//   5, 6 and 13, not by the global block 7. Selecting, storing and discarding clear it.
// - Changes the editor writes raise no change bits (it knows them). Changes made on the pedal (a
//   knob turned, a layer value changed, a tap tempo) set the bit of their block, section and item in
//   the changed-parameter sets; reading the sets returns and clears them. Status bit 3 is set while
//   any bit is set. Block 13 and global section 32 have no bits and are never signalled.
// - Selecting a preset, storing, deleting, discarding and the reset take the operation time (20 ms
//   by default) on the process clock; the first status read after it reports bit 4 (done). A
//   selection the pedal refuses reports bit 5 instead: while the current preset is edited, or of a
//   factory number the pedal does not have. Selecting an empty user slot loads the initial values.
// - A preset stepped on the pedal (footswitch or StepPreset) loads at once and reports bit 4,
//   discarding edits as the pedal's own footswitch does; a program change or a discard made on the
//   pedal (ReloadPreset) reports bit 5. Storing and deleting also report bit 7 (preset list changed).
// - Bits 4, 5 and 7 are latched: the status read that reports them clears them. Bits 0, 1, 2, 6
//   and 8 show the live state; bits 9-31 are 0.
// - A store needs part 0 and then part 1 for the same slot, with bytes 7-15 of part 1 equal to those
//   of part 0; otherwise part 1 is ignored. The stored preset takes the edit buffer and becomes the
//   current preset.
// - Deleting the current preset's slot leaves the edit buffer as it is.
// - The name write sets the name the pedal reports at once; the commit keeps it (CommittedName).
//   The write is taken with zero arguments or with the reset guard code.
// - The reset of all settings (only with the guard code) puts the global block, the name, the
//   setlists and the current preset back to the factory state; user presets stay.
// - Tag bytes of factory presets carry bit 7 (the pedal's write-protect mark).
// - Writes to a setlist that is not editable are ignored. Entry presets other than 0-199 and 255,
//   entry programs above 128 (0 is none, 1-128 the program changes) and on/off payloads other than
//   0 and 1 are ignored.
// - The firmware-mode write makes the pedal leave the bus and come back only when a test says so
//   (SimulatedPedalBus::LeaveUpdateMode), as a new device with the same serial.
// - A reply delay makes every input report request take that long on the process clock.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

using Report = std::array<std::uint8_t, 16>;

inline constexpr std::uint16_t kNormalProductId = 3;
inline constexpr std::uint16_t kUpdateModeProductId = 0x8003;

// Where the pedal keeps a parameter: the block is the command number in group 5.
struct ParameterSlot {
    std::uint8_t block = 0;
    std::uint8_t section = 0;
    std::uint8_t item = 0;
    std::uint8_t variant = 0;  // 0, or 1 for LFO B

    bool operator==(const ParameterSlot&) const = default;
};

// One parameter of the fixture: its range and its value in the factory state.
struct ParameterRange {
    ParameterSlot slot;
    std::int16_t minimum;
    std::int16_t maximum;
    std::int16_t initial;
    bool layered;      // reports layer values (flags bit 0)
    const char* what;  // what the pedal's panel calls it
};

// Every parameter this pedal keeps, with ranges that look like a real pedal's.
std::span<const ParameterRange> ParameterRanges();
// The slot's row in ParameterRanges() (and in a preset's values); nothing for a slot it does not hold.
std::optional<std::size_t> RowOf(const ParameterSlot& slot);

struct ParameterState {
    std::int16_t value = 0;
    std::int16_t layer1 = 0;
    std::int16_t layer2 = 0;
    bool layered = false;
};

struct PresetState {
    bool inUse = false;
    std::array<std::uint8_t, 3> tag{};
    std::array<std::uint8_t, 20> name{};
    std::vector<ParameterState> values;  // by fixture row; only the preset blocks matter
};

struct SetlistEntry {
    std::uint8_t preset = 255;  // editor preset number 0-199, 255 empty
    std::uint8_t program = 0;
};

struct SetlistState {
    bool editable = true;
    std::array<std::uint8_t, 32> name{};
    std::vector<SetlistEntry> entries;
};

class SimulatedPedal {
public:
    struct Config {
        std::uint8_t factoryPresets = 40;
        std::uint8_t setlistCount = 4;
        std::uint8_t setlistSize = 12;
    };

    static constexpr std::uint32_t kOperationMsDefault = 20;

    SimulatedPedal(std::optional<std::string> serial, Config config);
    explicit SimulatedPedal(std::optional<std::string> serial = std::string("KLM-0001"))
        : SimulatedPedal(std::move(serial), Config{})
    {
    }

    // The wire: one output report reaches the pedal; one input report is asked of it (nullopt:
    // the pedal stalls).
    void ReceiveOutputReport(const Report& report);
    std::optional<Report> AnswerInputReport();

    // USB identity. A missing serial is what the backend reports for none or one that does not
    // convert.
    const std::optional<std::string>& Serial() const { return m_serial; }
    void SetSerial(std::optional<std::string> serial) { m_serial = std::move(serial); }
    std::uint16_t ProductId() const { return m_productId; }
    void SetProductId(std::uint16_t id) { m_productId = id; }
    std::uint32_t ReplyDelayMs() const { return m_replyDelayMs; }
    void SetReplyDelay(std::uint32_t ms) { m_replyDelayMs = ms; }
    void SetOperationTime(std::uint32_t ms) { m_operationMs = ms; }
    // The firmware-mode write asks to leave the bus; the bus takes the request.
    bool TakeLeaveRequest();

    // Identity and versions.
    void SetVersion(const std::array<std::uint8_t, 6>& version) { m_version = version; }
    void SetDeviceId(const std::array<std::uint8_t, 12>& id) { m_deviceId = id; }
    void SetName(const std::string& name);
    std::string Name() const;
    std::string CommittedName() const;
    int NameCommits() const { return m_nameCommits; }
    int Resets() const { return m_resets; }

    // Parameters of the edit buffer (preset blocks) and the global block.
    const ParameterState& Parameter(const ParameterSlot& slot) const;
    // Sets a parameter as the fixture would have it, raising nothing.
    void SetParameter(const ParameterSlot& slot, const ParameterState& state);
    bool HasParameter(const ParameterSlot& slot) const { return Row(slot).has_value(); }

    // Done on the pedal by its player; they raise the bits the pedal raises.
    void TurnKnob(const ParameterSlot& slot, int value);
    void TurnLayer(const ParameterSlot& slot, int layer, int value);
    void StepPreset(bool up);
    void PressFootswitch(int which);  // 0 = A (up), 1 = B (down), acting as set in p114/p115
    void ReloadPreset();              // a program change or a discard on the pedal
    void SetLocked(bool locked) { m_locked = locked; }
    void SetOn(bool on) { m_on = on; }
    void SetLeds(bool a, bool b);
    void SetMeters(std::uint8_t first, std::uint8_t second, std::uint8_t third);
    void SetLevels(std::int8_t level1, std::int8_t level2);
    void SetControllerPosition(std::uint8_t position) { m_controller = position; }
    // Raises change bits directly, also ones that name no parameter.
    void SetChangedSets(const std::array<std::uint32_t, 4>& words) { m_changed = words; }
    // Latches status bits directly (4, 5, 7), for waits that must see a given answer.
    void LatchStatusBits(std::uint32_t bits) { m_latched |= bits & kLatchedBits; }

    // State the editor changes.
    bool IsOn() const { return m_on; }
    bool IsLocked() const { return m_locked; }
    bool IsEdited() const { return m_edited; }
    bool InUpdateMode() const { return m_productId == kUpdateModeProductId; }
    std::uint8_t CurrentPresetByte() const { return m_current; }
    std::uint8_t FactoryPresetCount() const { return m_config.factoryPresets; }
    const PresetState& UserPreset(int slot) const { return m_user.at(static_cast<std::size_t>(slot)); }
    const PresetState& FactoryPreset(int number) const { return m_factory.at(static_cast<std::size_t>(number)); }
    // Puts a preset into a user slot (the current edit buffer's values), raising nothing.
    void SetUserPreset(int slot, const std::string& tag, const std::string& name);
    const std::vector<SetlistState>& Setlists() const { return m_setlists; }
    std::vector<SetlistState>& MutableSetlists() { return m_setlists; }
    int SetlistPositionResets() const { return m_setlistPositionResets; }
    std::array<std::uint32_t, 4> ChangedSets() const { return m_changed; }
    std::uint32_t StatusFlags() const;

private:
    struct Command {
        std::uint8_t group = 0;
        std::uint8_t number = 0;
        bool read = false;
        std::array<std::uint8_t, 4> args{};
    };

    static constexpr std::uint32_t kLatchedBits = (1u << 4) | (1u << 5) | (1u << 7);

    // The factory content (SimulatedPedalFixture.cpp).
    void BuildFactoryState();
    std::vector<ParameterState> InitialValues() const;
    std::vector<ParameterState> FactoryValues(int number) const;
    void ResetSettings();
    void ResetSetlists();

    // The protocol (SimulatedPedalCommands.cpp).
    std::optional<Command> ParseCommand(const Report& report) const;
    bool AcceptsRead(const Command& command) const;
    bool AcceptsWrite(const Command& command) const;
    Report AnswerRead(const Command& command);
    void CarryOutWrite(const Command& command, const Report& payload);
    void WriteParameter(const Command& command, std::int16_t value);

    std::optional<std::size_t> Row(const ParameterSlot& slot) const;
    std::int16_t MaximumOf(std::size_t row) const;  // the active setlist's follows the setlist count
    std::optional<int> PresetOfByte(std::uint8_t byte) const;  // 0-99 factory, 100-199 user
    PresetState* Preset(std::uint8_t byte);
    void LoadPreset(std::uint8_t byte);
    void StartOperation(bool refused);
    void SettleOperation();
    void MarkChanged(const ParameterSlot& slot);

    std::optional<std::string> m_serial;
    Config m_config;
    std::uint16_t m_productId = kNormalProductId;
    std::uint32_t m_replyDelayMs = 0;
    std::uint32_t m_operationMs = kOperationMsDefault;
    bool m_leaveRequested = false;

    std::array<std::uint8_t, 6> m_version{2, 4, 1, 1, 0, 3};
    std::array<std::uint8_t, 12> m_deviceId{};
    std::array<std::uint8_t, 16> m_name{};
    std::array<std::uint8_t, 16> m_committedName{};
    int m_nameCommits = 0;
    int m_resets = 0;

    bool m_on = true;
    bool m_locked = false;
    bool m_ledA = false;
    bool m_ledB = false;
    bool m_tuner = false;
    std::array<std::uint8_t, 3> m_meters{};
    std::int8_t m_level1 = 0;
    std::int8_t m_level2 = 0;
    std::uint8_t m_controller = 255;
    std::uint32_t m_lastTapMs = 0;
    bool m_tapped = false;

    std::vector<PresetState> m_factory;
    std::vector<PresetState> m_user;
    std::uint8_t m_current = 0;
    std::vector<ParameterState> m_values;  // edit buffer and global block, by fixture row
    bool m_edited = false;

    std::uint32_t m_latched = 0;
    std::array<std::uint32_t, 4> m_changed{};
    bool m_operationPending = false;
    bool m_operationRefused = false;
    std::uint32_t m_operationDoneMs = 0;

    std::vector<SetlistState> m_setlists;
    int m_setlistPositionResets = 0;

    std::optional<Command> m_pendingRead;
    std::optional<Command> m_pendingWrite;
    std::optional<std::pair<std::uint8_t, Report>> m_storePart0;  // slot and payload
};

}  // namespace sim
