/*
 * Keeps the editor's parameter table, menus and page in step with the pedal in both directions.
 * Tick drives it: a periodic device scan leads to Reconnect and ReadFromPedal, and PollStatus
 * turns the pedal's status bits into further reads. The other way, ParameterChanged stores an edit
 * and sends it as a command. Both directions meet in the same table, so m_echoGuard marks values
 * that came from the pedal and stops them from being written back. m_currentPreset, m_edited and
 * m_menusDirty carry what is known of the pedal from one poll to the next.
 */
#include <algorithm>
#include <cstring>
#include <mutex>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/PedalPage.h"
#include "pedal/PedalStatus.h"
#include "pedal/PresetNumber.h"
#include "platform/Clock.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CControl.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/SaturatingCast.h"

namespace {

constexpr std::uint32_t kRescanIntervalMs = 1000;
constexpr std::uint32_t kWaitStepMs = 5;
// With the >= test in WaitForPedal, a reply seen at 1000 ms still counts and one at 1001 ms is too
// late.
constexpr std::uint32_t kWaitLimitMs = 1001;

// The parameters the pedal's lock disables.
constexpr std::int32_t kFirstLockable = 7;
constexpr std::int32_t kLastLockable = 281;
// The pedal cannot have more factory presets than their numbers 0-99.
constexpr std::uint8_t kMaxFactoryPresets = 100;

// The page-manager lock, when there is a page manager.
std::unique_lock<std::recursive_mutex> LockPage(CCPageManager* manager)
{
    // The mutex has to be recursive because Tick holds it while it calls Reconnect, which takes it
    // again. Without a manager the returned lock owns nothing.
    return manager ? std::unique_lock<std::recursive_mutex>(manager->m_mutex) : std::unique_lock<std::recursive_mutex>();
}

char HexDigit(unsigned value)
{
    // The mask lets a caller pass a whole byte for its low digit: 0xA7 gives '7', and 0xA7 >> 4
    // gives 'A'.
    return "0123456789ABCDEF"[value & 0xF];
}

}  // namespace

// An unchanged device keeps m_connected and gets the shorter read. Any other scan result asks for
// a full one, which Reconnect carries out only if the device is new, since otherwise m_connected
// is false.
void KalmorProcess::Connect()
{
    const int result = HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, m_device);
    bool full = false;
    if (result != kScanSameDevice) {
        m_connected = result == kScanNewDevice;
        full = true;
    }
    RefreshPedalList();
    Reconnect(full);
}

// Holds the page lock throughout, so the page does not change under a scan or poll by another
// thread that takes the same lock. The scan is limited by time, but the status poll runs on every
// call.
void KalmorProcess::Tick()
{
    const auto lock = LockPage(m_pageManager);
    const std::uint32_t now = platform::GetClock().NowMs();
    if (platform::ElapsedMs(now, m_lastScanMs) > kRescanIntervalMs) {
        m_lastScanMs = now;
        const int result = HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, m_device);
        if (result == kScanSameDevice) {
            RefreshPedalList();
        } else {
            m_connected = result == kScanNewDevice;
            // m_connected must be set before Reconnect, which chooses between reading the pedal
            // and clearing the preset menu by it.
            RefreshPedalList();
            Reconnect(true);
        }
    }
    if (m_closePanelPending) {
        m_closePanelPending = false;
        if (m_pageManager != nullptr) {
            m_pageManager->ShowModal(nullptr);
        }
    }
    if (m_firmwareCheckDue) {
        // The flag is cleared before the callback runs, so a callback that leads back into Tick
        // does not make the offer twice. It is used up even when no callback is set.
        m_firmwareCheckDue = false;
        if (m_offerFirmwareUpdate) {
            m_offerFirmwareUpdate();
        }
    }
    PollStatus();
}

// Brackets the whole change in one page update. ReadFromPedal opens its own inside it, so each
// BeginUpdate needs its EndUpdate on the same path.
void KalmorProcess::Reconnect(bool full)
{
    const auto lock = LockPage(m_pageManager);
    if (m_pageManager != nullptr) {
        m_pageManager->BeginUpdate();
    }
    if (m_page != nullptr) {
        m_page->SetConnected(m_connected ? 1 : 0);
    }
    if (m_connected) {
        ReadFromPedal(full);
    } else if (m_page != nullptr) {
        if (auto* menu = dynamic_cast<CCMenuSelectorEx*>(GetControl(kCurrentPresetTag))) {
            menu->ClearItems();
        }
    }
    if (m_pageManager != nullptr) {
        m_pageManager->Invalidate(false);
        m_pageManager->EndUpdate();
    }
    if (m_connected && full) {
        // Only a full read of a connected pedal arms this. Tick acts on it later, after the update
        // has ended, and in the same call if Tick started the reconnect.
        m_firmwareCheckDue = true;
    }
}

// Returns how many counted reads failed, 0 also when there was nothing to read from or into.
// Failures of the version, id, factory count, name and partial setlist reads are not counted. A
// partial read skips the identity data and rebuilds the preset menus only if they are marked
// dirty.
int KalmorProcess::ReadFromPedal(bool full)
{
    if (m_pageManager != nullptr) {
        m_pageManager->BeginUpdate();
    }
    int failed = 0;
    if (m_connected && m_parameters != nullptr) {
        HidReport reply{};
        PresetListings listings;
        // Without an answer the pedal is taken to be where it was last seen.
        std::uint32_t preset = m_currentPreset;
        if (ReadCommand(kPresetCurrent, {}, reply)) {
            preset = PresetFromWireByte(reply[0]);
        } else {
            ++failed;
        }
        if (full) {
            // A version this read does not get is unknown, not the one of the pedal read before.
            m_version.fill(0xFF);
            if (ReadCommand(kSysVersion, {}, reply)) {
                std::copy_n(reply.begin(), m_version.size(), m_version.begin());
            }
            if (ReadCommand(kSysDeviceId, {}, reply)) {
                // Twelve bytes become 24 digits, high half first: 0x3F in byte 0 is stored as '3'
                // and 'F' at positions 0 and 1. The terminator goes to position 24.
                for (std::size_t i = 0; i < 12; ++i) {
                    m_deviceId[2 * i] = HexDigit(reply[i] >> 4);
                    m_deviceId[2 * i + 1] = HexDigit(reply[i]);
                }
                m_deviceId[24] = '\0';
            }
            if (ReadCommand(kSysFactoryCount, {}, reply)) {
                m_factoryPresetCount = std::min(reply[0], kMaxFactoryPresets);
            }
            if (ReadCommand(kSysName, {}, reply)) {
                // The reply may fill all 16 bytes without a zero, so the extra zeroed byte ends
                // the string.
                char name[kPedalNameLength + 1] = {};
                std::copy_n(reply.begin(), kPedalNameLength, name);
                m_parameters->SetString(kPedalNameTag, name);
            }
            failed += ReadFullState(listings);
        } else {
            if (m_menusDirty) {
                RefreshPresetMenus();
            }
            ReadSetlists();
            failed += ReadAllParameters(true, false);
        }
        // Cleared here so that PollStatus, which tests the flag after its reads, does not rebuild
        // the same menus again.
        m_menusDirty = false;
        // Must be set before the changes are dispatched, as handlers compare p8 with
        // m_currentPreset.
        m_currentPreset = preset;
        m_parameters->SetValue(kCurrentPresetTag, static_cast<float>(preset));
        // The menus have just read the current preset's texts, when they list it.
        if (preset < listings.size() && listings[preset].complete) {
            m_presetTag = listings[preset].tag;
            m_presetName = listings[preset].name;
        } else {
            // Reached when the listings lack a complete entry for this preset, as after a partial
            // read or with m_readEachStepAfresh, since neither passes listings on to be filled.
            // Each text that fails adds one.
            failed += ReadPresetTag(preset, m_presetTag) ? 0 : 1;
            failed += ReadPresetName(preset, m_presetName) ? 0 : 1;
        }
        QueueChange(static_cast<std::uint32_t>(kIdRefreshAll));
        // The preset menu now shows the pedal's preset; it must not select it again (which would
        // throw away the pedal's edits).
        DispatchQuietly();
    }
    if (m_page != nullptr) {
        m_page->ShowDeviceInfo(this);
    }
    if (m_pageManager != nullptr) {
        m_pageManager->EndUpdate();
    }
    return failed;
}

// Reads menus, setlists, ranges and values, in an order where ranges come before the values. The
// result counts only failures of the final value pass.
int KalmorProcess::ReadFullState(PresetListings& listings)
{
    if (m_readEachStepAfresh) {
        RefreshPresetMenus();
        ReadAllParameters(false, false);
        ReadSetlists();
        return ReadAllParameters(true, true);
    }
    // The same steps in the same order, with what they share read once: nothing between them
    // writes to the pedal, so a second read could only give the same answers. Only what failed is
    // read again where the steps would have read it.
    RebuildPresetMenus(&listings);
    const bool setlists = ReadSetlistRecords();
    const std::vector<std::optional<ParameterValueBlock>> rows = ReadParameterRanges();
    if (setlists) {
        // The range pass set p111's range from the pedal; the setlists' count limits it again, as
        // the setlist read after the range pass would.
        LimitActiveSetlist();
    } else if (!ReadSetlistRecords()) {
        // Last of up to three attempts: one before the range pass and two after it, the second of
        // these only if the first failed.
        ReadSetlistRecords();
    }
    return PutParameterValues(rows, true);
}

// Turns one status reply into reads, then display updates. Without a reply everything stays as
// last shown. The menu bit is handled first so that a preset read in the same poll also refreshes
// the menus.
void KalmorProcess::PollStatus()
{
    if (!m_connected) {
        return;
    }
    HidReport reply{};
    if (!ReadCommand(kSysStatus, {}, reply)) {
        return;
    }
    const PedalStatus status = PedalStatus::Decode(reply);
    if (status.Has(PedalStatus::kMenusChanged)) {
        m_menusDirty = true;
    }
    if (status.Has(PedalStatus::kParametersChanged)) {
        PollChangedParameters();
    }
    if (status.Has(PedalStatus::kPresetLoaded)) {
        // While this is set, ParameterChanged ignores p8, so a load that began on the pedal is not
        // sent back as a new selection.
        m_pedalInitiatedLoad = true;
        ReadFromPedal(false);
        m_pedalInitiatedLoad = false;
    }
    if (status.Has(PedalStatus::kPresetReload)) {
        ReadFromPedal(false);
    }
    m_edited = status.Has(PedalStatus::kEdited);
    if (m_menusDirty) {
        RefreshPresetMenus();
        m_menusDirty = false;
    }
    const bool locked = status.Has(PedalStatus::kLocked);
    // Runs only when the lock changes, which spares 275 SetEnabled calls (p7 to p281) on each
    // poll. Indexes without a parameter are skipped.
    if (locked != m_locked) {
        m_locked = locked;
        if (m_parameters != nullptr) {
            for (std::int32_t index = kFirstLockable; index <= kLastLockable; ++index) {
                if (PARAMETER* parameter = m_parameters->GetParameter(index)) {
                    parameter->SetEnabled(!locked);
                }
            }
        }
    }
    if (m_page != nullptr) {
        m_page->SetStatusIndicators(status.Has(PedalStatus::kOn) ? 1 : 0, status.Has(PedalStatus::kLed0) ? 1 : 0,
                                    status.Has(PedalStatus::kLed1) ? 1 : 0, m_edited ? 1 : 0);
        // readings[2] goes ahead of readings[1] because SetLevelMeters takes status byte 10 before
        // byte 9.
        m_page->SetLevelMeters(status.readings[0], status.controllerPosition, status.readings[2], status.readings[1],
                               PedalStatus::LevelForPage(status.level1), PedalStatus::LevelForPage(status.level2));
        m_page->SetLocked(locked ? 1 : 0);
    }
    DispatchQuietly();
}

// Blocks the caller, polling every 5 ms, and returns true only if the pedal reports a loaded
// preset within the limit and no reload. A reload ends the wait with false, even if both bits come
// together. Without a connection it waits out the limit and returns false.
bool KalmorProcess::WaitForPedal()
{
    platform::Clock& clock = platform::GetClock();
    const std::uint32_t start = clock.NowMs();
    std::uint32_t flags = 0;
    bool changed = false;
    std::uint32_t elapsed = 0;
    for (;;) {
        clock.SleepFor(kWaitStepMs);
        HidReport reply{};
        if (m_connected && ReadCommand(kSysStatus, {}, reply)) {
            // A failed read leaves the flags of the last good reply in place.
            flags = PedalStatus::Decode(reply).flags;
        }
        elapsed = platform::ElapsedMs(clock.NowMs(), start);
        if ((flags & PedalStatus::kPresetReload) != 0) {
            changed = true;
        }
        if (changed || (flags & PedalStatus::kPresetLoaded) != 0 || elapsed >= kWaitLimitMs) {
            break;
        }
    }
    return elapsed < kWaitLimitMs && !changed;
}

// Stores the value first, even when disconnected, then routes it by index: 10 to 219 as addressed
// parameters, 220 to 280 as setlist fields, and the rest by the switch.
void KalmorProcess::ParameterChanged(std::int32_t index, float value)
{
    if (m_parameters == nullptr) {
        return;
    }
    m_parameters->SetValue(index, value);
    // The table keeps the menu's value and the pedal gets x: "Linear" on p73 is stored as 9 and
    // sent as 0.
    const float x = HasCurveOffset(index) ? value - static_cast<float>(kCurveMenuOffset) : value;
    if (!m_connected) {
        return;
    }
    // A value the model itself put into a control is the pedal's already: it is stored, and the
    // displays follow it, but nothing goes back to the pedal.
    if (m_echoGuard) {
        if (index == kActiveSetlistTag) {
            ShowSetlist();
        }
        return;
    }
    if (index >= kFirstAddressedParameter && index <= kLastLayerCopy) {
        WriteParameter(index, x);
        if (index == kActiveSetlistTag) {
            // Only a choice made in the editor resets the position; the guarded branch above just
            // shows the setlist.
            ResetSetlistPosition();
            ShowSetlist();
        }
        return;
    }
    if (index >= kSetlistNameTag && index <= kLastSetlistTag) {
        SetlistChanged(index, x);
        return;
    }
    switch (index) {
    case kPedalMenuTag: {
        const int n = SaturatingCast<int>(m_parameters->GetValue(kPedalMenuTag));
        std::vector<HidDevice>& devices = GetHidDeviceList();
        if (n < 0 || static_cast<std::size_t>(n) >= devices.size()) {
            return;
        }
        // The pedal already in use stays as it is.
        if (HidDevice::HasSameSerial(devices[static_cast<std::size_t>(n)].Serial(), m_device)) {
            return;
        }
        m_device.Assign(devices[static_cast<std::size_t>(n)]);
        Reconnect(true);
        return;
    }
    case kPedalOnTag: {
        HidReport payload{};
        payload[0] = x > 0.0f ? 1 : 0;
        WriteCommand(kPresetOnOff, {}, payload);
        return;
    }
    case kCurrentPresetTag: {
        if (m_busy || m_pedalInitiatedLoad) {
            return;
        }
        const auto preset =
            static_cast<std::uint8_t>(SaturatingCast<std::int32_t>(m_parameters->GetValue(kCurrentPresetTag)) & 0xFF);
        // Choosing the current preset again asks nothing but is still sent. m_currentPreset is not
        // changed here; ReadFromPedal sets it from the pedal's answer.
        if (preset != m_currentPreset && m_edited) {
            if (!AskQuestionAlert(nullptr, kEditedQuestion)) {
                // The pedal stays on its preset, and so do the menu and p8: a delete that follows
                // must name the preset the question was about.
                ShowCurrentPreset();
                return;
            }
            if (m_connected && WriteCommand(kPresetDiscard, {}, {})) {
                // Cleared only once the discard has gone through, so a failed write leaves the
                // edited state standing.
                m_edited = false;
            }
        }
        if (m_connected) {
            HidReport payload{};
            payload[0] = PresetToWireByte(preset);
            WriteCommand(kPresetCurrent, {}, payload);
        }
        return;
    }
    case kPedalNameTag: {
        HidReport payload{};
        if (const char* name = m_parameters->GetData(kPedalNameTag)) {
            // A 16-character name fills its field with no terminator; a shorter one is padded by
            // the zeroed payload.
            const std::size_t length = strnlen(name, kPedalNameLength);
            std::copy_n(name, length, payload.begin());
        }
        WriteCommand(kSysName, {}, payload);
        WriteCommand(kSysCommitName, {}, {});
        // The pedal menu is built from names read off the devices, so it is reloaded after the
        // commit.
        RefreshPedalList();
        if (m_page != nullptr) {
            m_page->ShowDeviceInfo(this);
        }
        return;
    }
    default:
        return;
    }
}

// Puts p8 and its menu back to m_currentPreset under the guard, so the control's notification is
// stored but not sent. The caller must have checked m_parameters.
void KalmorProcess::ShowCurrentPreset()
{
    const bool guard = m_echoGuard;
    m_echoGuard = true;
    m_parameters->SetValue(kCurrentPresetTag, static_cast<float>(m_currentPreset));
    if (CControl* menu = GetControl(kCurrentPresetTag)) {
        menu->SetValue(static_cast<std::int32_t>(m_currentPreset), true, true, false);
    }
    m_echoGuard = guard;
}

void KalmorProcess::DispatchQuietly()
{
    const bool guard = m_echoGuard;
    m_echoGuard = true;
    DispatchChanges();
    // Restores the earlier state rather than false, so a call made inside another guarded stretch
    // does not end it.
    m_echoGuard = guard;
}

void KalmorProcess::RefreshPedalList()
{
    auto* menu = m_page != nullptr ? dynamic_cast<CCMenuSelectorEx*>(GetControl(kPedalMenuTag)) : nullptr;
    if (menu != nullptr) {
        menu->ClearItems();
    }
    std::size_t selected = 0;
    std::vector<HidDevice>& devices = GetHidDeviceList();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        HidReport reply{};
        if (HidDevice::Transact(devices[i], true, kSysName.group, kSysName.number, {}, reply) && menu != nullptr) {
            char name[kPedalNameLength + 1] = {};
            std::copy_n(reply.begin(), kPedalNameLength, name);
            // The item gets the device's index, not its place in the menu, because
            // ParameterChanged uses p2 to index the device list. If device 1 of three is silent,
            // the items carry 0 and 2.
            menu->AddItem(name, static_cast<std::int32_t>(i), kMenuItemKindItem, nullptr);
        }
        if (HidDevice::HasSameSerial(devices[i].Serial(), m_device)) {
            selected = i;
        }
    }
    if (menu != nullptr) {
        menu->SetValue(static_cast<std::int32_t>(selected), true, true, false);
        menu->Invalidate(false);
    }
}

// The tag is cleared first, so a failed read leaves it empty instead of showing another preset's
// text.
bool KalmorProcess::ReadPresetTag(std::uint32_t preset, PresetTag& tag)
{
    tag.fill('\0');
    HidReport reply{};
    if (!ReadCommand(kPresetTagRead, {PresetToReadByte(preset), 0, 0, 0}, reply)) {
        return false;
    }
    for (std::size_t i = 0; i < kPresetTagLength; ++i) {
        tag[i] = static_cast<char>(reply[i] & 0x7F);
    }
    return true;
}

// Fetches the 20 characters as 16 from part 0 and 4 from part 1, and succeeds only with both. One
// part alone stays in name at its own position. partOneAfterPartZero skips the second request when
// the first has failed.
bool KalmorProcess::ReadPresetName(std::uint32_t preset, PresetName& name, bool partOneAfterPartZero)
{
    name.fill('\0');
    const std::uint8_t byte = PresetToReadByte(preset);
    HidReport reply{};
    const bool first = ReadCommand(kPresetNameRead, {byte, 0, 0, 0}, reply);
    if (first) {
        std::copy_n(reply.begin(), 16, name.begin());
    }
    bool second = false;
    if ((first || !partOneAfterPartZero) && ReadCommand(kPresetNameRead, {byte, 1, 0, 0}, reply)) {
        std::copy_n(reply.begin(), 4, name.begin() + 16);
        second = true;
    }
    return first && second;
}
