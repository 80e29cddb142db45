#include <algorithm>
#include <cstring>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/PresetNumber.h"
#include "platform/Clock.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/SaturatingCast.h"

namespace {

constexpr std::uint32_t kLastUserSlot = 99;
constexpr std::uint32_t kResetSettleMs = 200;
// Payload bytes of a store: part 0 holds the tag and name characters 0-12, part 1 the rest.
constexpr std::size_t kStoreFirstNameCharacters = 13;
constexpr std::size_t kStoreSecondNameCharacters = 7;

HidCommandArgs ResetGuardArgs()
{
    const std::uint32_t code = settings::kResetGuardCode;
    return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code >> 16),
            static_cast<std::uint8_t>(code >> 24)};
}

}  // namespace

void KalmorProcess::DiscardChanges()
{
    if (m_connected && WriteCommand(kPresetDiscard, {}, {})) {
        m_edited = false;
    }
}

bool KalmorProcess::StorePreset(std::uint32_t slot, const PresetTag& tag, const PresetName& name)
{
    if (!m_connected || slot > kLastUserSlot) {
        return false;
    }
    // Only the texts go to the pedal, with zeros after them, whatever the caller's buffers hold.
    PresetTag cleanTag{};
    PresetName cleanName{};
    SetPresetText(cleanTag, std::span<const char>(tag));
    SetPresetText(cleanName, std::span<const char>(name));

    const auto s = static_cast<std::uint8_t>(slot);
    HidReport first{};
    std::copy_n(cleanTag.begin(), kPresetTagLength, first.begin());
    std::copy_n(cleanName.begin(), kStoreFirstNameCharacters, first.begin() + kPresetTagLength);
    if (!WriteCommand(kPresetStore, {0, s, 0, 0}, first)) {
        return false;
    }
    HidReport second = first;
    std::copy_n(cleanName.begin() + kStoreFirstNameCharacters, kStoreSecondNameCharacters, second.begin());
    return WriteCommand(kPresetStore, {1, s, 0, 0}, second);
}

void KalmorProcess::ResetAllSettings()
{
    if (!AskQuestionAlert(nullptr, "Are you sure? This will reset all settings on the Kalmor. It will not delete "
                                   "your user presets.") ||
        !m_connected || m_parameters == nullptr) {
        return;
    }
    // The pedal's name as the table still holds it, to give it back after the reset.
    HidReport name{};
    if (const char* data = m_parameters->GetData(kPedalNameTag)) {
        std::copy_n(data, strnlen(data, kPedalNameLength), name.begin());
    }
    const HidCommandArgs guard = ResetGuardArgs();
    // A reset reported failed may still have happened (only its answer lost): the name goes back
    // and the pedal is read either way, both harmless when nothing was reset, so that the page
    // shows what the pedal now holds.
    const bool reset = WriteCommand(kSysResetAll, guard, {});
    platform::GetClock().SleepFor(kResetSettleMs);
    WriteCommand(kSysName, guard, name);
    ReadFromPedal(true);
    if (!reset) {
        ShowErrorAlert(nullptr, "The settings of the Kalmor could not be reset.");
    }
}

void KalmorProcess::DeleteUserPreset()
{
    if (m_parameters == nullptr) {
        return;
    }
    const auto preset =
        static_cast<std::uint8_t>(SaturatingCast<std::int32_t>(m_parameters->GetValue(kCurrentPresetTag)) & 0xFF);
    if (preset < kFirstUserPreset) {
        return;
    }
    const std::uint32_t slot = preset - kFirstUserPreset;
    if (m_connected && slot <= kLastUserSlot) {
        WriteCommand(kPresetDelete, {static_cast<std::uint8_t>(slot), 0, 0, 0}, {});
    }
    WaitForPedal();
    ReadSetlists();
    RefreshPresetMenus();
    ShowSetlist();
}

void KalmorProcess::SelectPreset(std::uint32_t preset)
{
    // A number beyond the user slots (a setlist entry the pedal filled oddly) names no preset.
    if (m_parameters == nullptr || preset > kLastPreset) {
        return;
    }
    if (m_edited) {
        if (!AskQuestionAlert(nullptr, kEditedQuestion)) {
            return;
        }
        if (m_connected && WriteCommand(kPresetDiscard, {}, {})) {
            m_edited = false;
        }
    }
    m_parameters->SetValue(kCurrentPresetTag, static_cast<float>(preset));
    QueueChange(static_cast<std::uint32_t>(kCurrentPresetTag));
    // The menu shows the choice; the selection itself is sent once, below.
    DispatchQuietly();
    if (m_connected) {
        const auto chosen =
            static_cast<std::uint32_t>(SaturatingCast<std::int32_t>(m_parameters->GetValue(kCurrentPresetTag)));
        HidReport payload{};
        payload[0] = PresetToWireByte(chosen);
        WriteCommand(kPresetCurrent, {}, payload);
    }
}

void KalmorProcess::StepPreset(bool up)
{
    if (m_parameters == nullptr) {
        return;
    }
    if (m_locked && m_parameters->GetRaw(kActiveSetlistTag) != 0) {
        return;
    }
    const auto p =
        static_cast<std::uint8_t>(SaturatingCast<std::int32_t>(m_parameters->GetValue(kCurrentPresetTag)) & 0xFF);
    const std::uint32_t factory = m_factoryPresetCount;
    std::uint32_t next = 0;
    if (up) {
        if (p > 198) {
            return;
        }
        next = p + 1u;
        if (factory <= next && next < kFirstUserPreset) {
            next = kFirstUserPreset;
        }
    } else {
        if (p == 0) {
            return;
        }
        next = p - 1u;
        if (factory <= next && next < kFirstUserPreset) {
            // Below the first user preset lies the last factory preset, when the pedal has any.
            if (factory == 0) {
                return;
            }
            next = factory - 1;
        }
    }
    SelectPreset(next);
}
