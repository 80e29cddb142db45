/*
 * Keeps the editor's parameters and the pedal in step, with the rows of the address table as the
 * common key. CreateParameters builds the table, and incoming replies then follow two paths:
 * PutParameterRange sets limits, visibility and the control, PutParameterRow passes on the values.
 * A load can be split in two by keeping the replies of ReadParameterRanges for PutParameterValues.
 * Edits leave through WriteParameter, which m_echoGuard silences while pedal data is being put
 * into controls. PollChangedParameters re-reads the rows the pedal reports as changed.
 */
#include <cmath>

#include "pedal/ChangedParameterSets.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/ParameterValueBlock.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/SaturatingCast.h"

namespace {

// How a parameter's integer is shown: with scale 0.1 and "%.1f", a stored 125 reads 12.5. The
// stored value itself stays an integer.
struct DisplayFormat {
    std::int32_t index;
    float scale;
    const char* format;
};

// Chosen by the base index, for the index and its two layer copies alike; every other index
// shows its integer.
constexpr DisplayFormat kDisplayFormats[] = {
    {24, 0.1f, "%.1f"},  {32, 0.1f, "%.1f"},  {45, 0.1f, "%.1f"},  {50, 0.1f, "%.1f"},  {61, 0.1f, "%.1f"},
    {75, 0.1f, "%.1f"},  {83, 0.1f, "%.1f"},  {90, 0.1f, "%.1f"},  {36, 0.01f, "%.2f"}, {37, 0.01f, "%.2f"},
    {41, 0.01f, "%.2f"}, {76, 0.01f, "%.2f"}, {77, 0.01f, "%.2f"}, {79, 0.01f, "%.2f"},
};

constexpr std::int32_t kInputLevel = 85;
constexpr float kInputLevelDefault = 40.0f;

// Visibility bits for a control's group mask. They are separate bits, so one call can set some and
// clear others.
constexpr std::uint16_t kGroupLayered = 1;  // the base control of a layered parameter
constexpr std::uint16_t kGroupLayer1 = 2;
constexpr std::uint16_t kGroupLayer2 = 4;

// Carries both rights, because ReadCommand and WriteCommand refuse a command that lacks theirs and
// the same block address serves both.
PedalCommand BlockCommand(const ParameterAddress& row)
{
    return PedalCommand{kPedalGroupPreset, row.block, PedalCommand::kRead | PedalCommand::kWrite};
}

// A value, minimum or maximum as the editor shows it; a hostile reply cannot wrap it around.
std::int16_t EditorValue(std::int32_t index, std::int16_t pedalValue)
{
    // Added in 32 bits and limited afterwards: 32760 with an offset of 10 would come out as 32767,
    // where 16-bit arithmetic would wrap to -32766.
    const std::int32_t value = pedalValue + (HasCurveOffset(index) ? kCurveMenuOffset : 0);
    return SaturatingCast<std::int16_t>(static_cast<double>(value));
}

const DisplayFormat* DisplayFormatOf(std::int32_t base)
{
    for (const DisplayFormat& format : kDisplayFormats) {
        if (format.index == base) {
            return &format;
        }
    }
    return nullptr;
}

}  // namespace

// The table comes first, since the parameters are constructed with a pointer to it. Ownership lies
// with m_ownedTable and m_ownedParameters; m_parameters merely borrows the table.
void KalmorProcess::CreateParameters()
{
    m_ownedTable = std::make_unique<ParameterTable>(kParameterTableSize);
    m_parameters = m_ownedTable.get();
    m_parameters->SetOwner(this);
    ParameterTable* table = m_parameters;

    m_ownedParameters.push_back(
        std::make_unique<PARAMETER_FIXEDSTRING>(kPedalNameTag, table, 0.0f, 0, 0, kPedalNameLength));
    m_ownedParameters.push_back(std::make_unique<PARAMETER_SWITCH>(kPedalMenuTag, table, 0.0f, 0, 127));
    auto preset = std::make_unique<PARAMETER_GENERIC_BYTEu>(kCurrentPresetTag, table, 0.0f, 0, 0);
    preset->m_scale = 200;
    m_ownedParameters.push_back(std::move(preset));
    auto on = std::make_unique<PARAMETER_GENERIC_BYTEu>(kPedalOnTag, table, 0.0f, 0, 0);
    on->m_scale = 1;
    m_ownedParameters.push_back(std::move(on));

    for (const ParameterAddress& row : ParameterAddressRows()) {
        const std::int32_t base = row.index;
        const DisplayFormat* format = DisplayFormatOf(base);
        // A layered base yields three parameters, the base and one at each layer offset, all with
        // the display format found for the base index.
        auto make = [&](std::int32_t index) {
            auto parameter = std::make_unique<PARAMETER_GENERIC_INT32s>(index, table, 0.0f, 0, 0);
            if (format != nullptr) {
                parameter->SetDisplayFormat(format->scale, format->format);
            }
            m_ownedParameters.push_back(std::move(parameter));
        };
        make(base);
        if (IsLayered(base)) {
            make(base + kLayer1Offset);
            make(base + kLayer2Offset);
        }
    }

    // Set after the loop because the rows are all created with a default of 0.
    if (PARAMETER* level = table->GetParameter(kInputLevel)) {
        level->m_default = kInputLevelDefault;
    }
}

void KalmorProcess::WriteParameter(std::int32_t index, float value)
{
    // The value came from the pedal and is only being shown, so sending it would echo it back.
    if (m_echoGuard) {
        return;
    }
    const ParameterAddress& row = FindParameterAddress(index);
    // An index of 0 marks a failed lookup, so index 0 itself cannot be written through here.
    if (row.index == 0) {
        return;
    }
    // A value that is no number sends nothing; one beyond 16 bits is sent as the nearest limit
    // rather than wrapped into another value.
    if (std::isnan(value)) {
        return;
    }
    // Only the lowest bit of the row's variant is kept, and the layer bit is added from the index.
    // The layer 2 limit is tested first because an index beyond it passes the layer 1 test too.
    std::uint8_t variant = row.variant & 1;
    if (index >= kFirstLayeredParameter + kLayer2Offset) {
        variant |= kVariantLayer2;
    } else if (index >= kFirstLayeredParameter + kLayer1Offset) {
        variant |= kVariantLayer1;
    }
    WriteCommand(BlockCommand(row), {row.section, row.item, variant, 0},
                 EncodeParameterValue(SaturatingCast<std::int16_t>(value)));
}

// Returns how many rows got no reply, 0 when all answered; failures in the setlists are not
// counted. With values false only the limits and controls are refreshed, through
// ReadParameterRanges.
int KalmorProcess::ReadAllParameters(bool values, bool forced)
{
    ReadSetlists();
    int failed = 0;
    if (values) {
        for (const ParameterAddress& row : ParameterAddressRows()) {
            failed += ReadParameterRow(row, forced) ? 0 : 1;
        }
        return failed;
    }
    for (const std::optional<ParameterValueBlock>& reply : ReadParameterRanges()) {
        failed += reply ? 0 : 1;
    }
    return failed;
}

std::optional<ParameterValueBlock> KalmorProcess::ReadParameterBlock(const ParameterAddress& row)
{
    HidReport reply{};
    if (!ReadCommand(BlockCommand(row), {row.section, row.item, row.variant, 0}, reply)) {
        return std::nullopt;
    }
    return ParameterValueBlock::Decode(reply);
}

// Holds one entry per address row, in row order, with an empty one where the read failed.
// PutParameterValues relies on that order to match replies to rows.
std::vector<std::optional<ParameterValueBlock>> KalmorProcess::ReadParameterRanges()
{
    std::vector<std::optional<ParameterValueBlock>> replies;
    for (const ParameterAddress& row : ParameterAddressRows()) {
        replies.push_back(ReadParameterBlock(row));
        if (replies.back()) {
            PutParameterRange(row.index, *replies.back());
        }
    }
    return replies;
}

// Uses kept replies by position and asks the pedal only for the gaps. Given three replies with the
// second empty, rows 0 and 2 are put from memory, while row 1 and those from row 3 on are read
// again. The result counts the rows that still failed.
int KalmorProcess::PutParameterValues(const std::vector<std::optional<ParameterValueBlock>>& replies, bool forced)
{
    const std::span<const ParameterAddress> rows = ParameterAddressRows();
    int failed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < replies.size() && replies[i]) {
            PutParameterRow(rows[i], *replies[i], forced);
        } else {
            failed += ReadParameterRow(rows[i], forced) ? 0 : 1;
        }
    }
    return failed;
}

void KalmorProcess::PutParameterRange(std::int32_t p, const ParameterValueBlock& block)
{
    const std::int16_t value = EditorValue(p, block.value);
    const std::int16_t minimum = EditorValue(p, block.minimum);
    const std::int16_t maximum = EditorValue(p, block.maximum);
    // Two different questions: block.IsLayered() tells whether this reply has the parameter
    // layered at present, IsLayered(p) whether the index has layer copies at all. The first
    // decides whether the copies are shown, the second whether they exist.
    const bool layered = block.IsLayered();
    SetParameterRange(p, minimum, maximum, value, true, layered ? kGroupLayered : 0, layered ? 0 : kGroupLayered);
    if (IsLayered(p)) {
        // The layer values of p73 are passed as the pedal gives them.
        SetParameterRange(p + kLayer1Offset, minimum, maximum, block.layer1, layered, kGroupLayer1, 0);
        SetParameterRange(p + kLayer2Offset, minimum, maximum, block.layer2, layered, kGroupLayer2, 0);
    }
}

bool KalmorProcess::ReadParameterRow(const ParameterAddress& row, bool forced)
{
    const std::optional<ParameterValueBlock> block = ReadParameterBlock(row);
    if (block) {
        PutParameterRow(row, *block, forced);
    }
    return block.has_value();
}

void KalmorProcess::PutParameterRow(const ParameterAddress& row, const ParameterValueBlock& block, bool forced)
{
    const std::int32_t p = row.index;
    PutPedalValue(p, EditorValue(p, block.value), forced);
    if (IsLayered(p)) {
        PutPedalValue(p + kLayer1Offset, block.layer1, forced);
        PutPedalValue(p + kLayer2Offset, block.layer2, forced);
    }
}

void KalmorProcess::SetParameterRange(std::int32_t index, std::int16_t minimum, std::int16_t maximum, std::int16_t value,
                                      bool shown, std::uint16_t setGroups, std::uint16_t clearGroups)
{
    PARAMETER* parameter = m_parameters ? m_parameters->GetParameter(index) : nullptr;
    if (parameter != nullptr) {
        // The table gets the limits even when the current page has no control for this index.
        parameter->m_min = minimum;
        parameter->m_max = maximum;
    }
    CControl* control = GetControl(index);
    if (control == nullptr) {
        return;
    }
    // Setting the control below could otherwise come back through WriteParameter and send the
    // pedal its own value.
    m_echoGuard = true;
    if (dynamic_cast<PARAMETER_GENERIC_INT32s*>(parameter) != nullptr) {
        control->m_raw = 1;  // the control's value is the integer itself
    }
    // A layered parameter whose end values have no controls keeps its one control visible under
    // every control source, rather than leaving nothing to turn.
    if ((setGroups & kGroupLayered) != 0 && IsLayered(index) && GetControl(index + kLayer1Offset) == nullptr &&
        GetControl(index + kLayer2Offset) == nullptr) {
        // Moves the bit from one mask to the other: set 1 and clear 0 become set 0 and clear 1.
        setGroups = static_cast<std::uint16_t>(setGroups & ~kGroupLayered);
        clearGroups = static_cast<std::uint16_t>(clearGroups | kGroupLayered);
    }
    // The new limits go in before the value, so that the old ones have no say in it.
    control->SetRange(minimum, maximum);
    control->SetValueForced(value, true, true, false);
    control->SetShown(shown);
    control->ModifyGroupBits(setGroups, clearGroups);
    // New bits count at once, for the control and its value box: a control whose bits changed
    // while its panel's mask hid it would otherwise stay hidden for good.
    control->ApplyGroupVisibility(true);
    if (control->m_textCtrl != nullptr) {
        control->m_textCtrl->ApplyGroupVisibility(true);
    }
    m_echoGuard = false;
}

// Changes already queued are dispatched even when the pedal is absent or does not answer.
void KalmorProcess::PollChangedParameters()
{
    HidReport reply{};
    if (m_connected && ReadCommand(kPresetChangedSets, {}, reply)) {
        ChangedParameterSets::Decode(reply).ForEachChange(
            [this](std::uint8_t block, std::uint8_t section, std::uint8_t item) {
                ReadChangedParameter(block, section, item);
            });
    }
    DispatchChanges();
}

void KalmorProcess::ReadChangedParameter(std::uint8_t block, std::uint8_t section, std::uint8_t item)
{
    if (m_pageManager == nullptr) {
        return;
    }
    // Whatever the variant: one LFO bit re-reads the LFO A row and the LFO B row.
    for (const ParameterAddress& row : ParameterAddressRows()) {
        if (row.block == block && row.section == section && row.item == item) {
            // Not forced, unlike a full load where the caller chooses. A failed read is dropped
            // here and the row keeps its present value.
            ReadParameterRow(row, false);
        }
    }
}
