/*
 * Updates the pedal's firmware through a separate updater program. UpdateFirmware() checks the
 * path and the updater first, then switches the pedal to update mode, and only then has
 * RunFirmwareUpdater() start the program and wait for it. Failures are shown as alerts, not
 * returned to the command that asked.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "editor/CCEditor.h"
#include "kalmor/Settings.h"
#include "pedal/FirmwareImage.h"
#include "pedal/KalmorProcess.h"
#include "platform/ProcessLauncher.h"
#include "toolkit/CCTimerSet.h"
#include "toolkit/PlatformUtilities.h"

namespace {

// Goes first in the argument list, where a program by convention finds its own name.
constexpr const char* kUpdaterName = "Firmware Updater";
constexpr const char* kUpdaterProblem =
    "There was a problem running the Firmware Updater.\n\nPlease ensure the Firmware Updater is in the same folder "
    "as this Editor.";
constexpr const char* kUpdateFailed = "Firmware Update Failed";
constexpr const char* kNoUpdateMode = "Unable to put device into firmware update mode.";

std::string UpdaterPath()
{
    return platform::FindHelperProgram(settings::kFirmwareUpdaterVariable, settings::kFirmwareUpdater);
}

// The updater takes the path between double quotes inside one argument, which cannot hold one.
bool PathFitsArgument(const std::string& path)
{
    return !path.empty() && path.find('"') == std::string::npos;
}

}  // namespace

void CCEditor::UpdateFirmware(const std::string& path)
{
    void* owner = m_timers.get();
    // Without timers there is no owner for the alerts, so the update ends silently before anything
    // is touched.
    if (owner == nullptr) {
        return;
    }
    if (!PathFitsArgument(path)) {
        ShowErrorAlert(owner, kUpdateFailed);
        return;
    }
    // Checked before the pedal leaves its normal mode, which only the updater brings it out of.
    const std::string updater = UpdaterPath();
    if (updater.empty() || !platform::GetProcessLauncher().IsRunnable(updater)) {
        ShowErrorAlert(owner, kUpdaterProblem);
        ShowErrorAlert(owner, kUpdateFailed);
        return;
    }
    // A missing model gives the same alert as a pedal that refuses the mode.
    if (m_process == nullptr || !m_process->EnterFirmwareMode()) {
        ShowErrorAlert(owner, kNoUpdateMode);
        return;
    }
    if (!RunFirmwareUpdater(path)) {
        ShowErrorAlert(owner, kUpdateFailed);
    }
}

bool CCEditor::RunFirmwareUpdater(const std::string& path)
{
    // Looked up and checked again, because this method is public and can be called without
    // UpdateFirmware().
    const std::string updater = UpdaterPath();
    if (updater.empty() || !PathFitsArgument(path)) {
        return false;
    }
    char id[32];
    // Each id is padded to four hex digits, so 0x12 prints as 0012. Even two eight-digit ids need
    // only 30 bytes with the terminator.
    std::snprintf(id, sizeof id, "-id:vid_%04x&pid_%04x", static_cast<unsigned>(settings::kPedalVendorId),
                  static_cast<unsigned>(kFirmwareModeProductId));
    // A path /a b.sfu becomes the single argument -path:"/a b.sfu", quotes included.
    const std::vector<std::string> arguments = {kUpdaterName, "-path:\"" + path + "\"", id};
    // The editor waits, frozen, until the updater exits; its exit status says nothing here.
    const bool result = platform::GetProcessLauncher().RunAndWait(updater, arguments);
    if (!result && m_timers) {
        // UpdateFirmware() adds its own alert after this one, so the user sees the cause and then
        // the outcome.
        ShowErrorAlert(m_timers.get(), kUpdaterProblem);
    }
    return result;
}
