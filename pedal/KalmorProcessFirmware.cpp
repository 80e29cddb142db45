/*
 * Offers a newer firmware image to the user and, on a yes, hands it to the m_updateFirmware
 * callback as a temporary file. OfferFirmwareUpdate passes a row of checks first, so the question
 * appears just for a connected pedal with a known, older version. Switching the pedal into
 * firmware mode is a separate command that OfferFirmwareUpdate does not send itself.
 */
#include <cstdio>
#include <string>

#include "pedal/KalmorProcess.h"
#include "platform/NewFile.h"
#include "toolkit/PlatformUtilities.h"

namespace {

// The firmware file's name grows by "1" while one of that name is in the way, at most this often.
constexpr int kFirmwareFileNames = 8;
constexpr const char* kFirmwareFileFailed =
    "The firmware file could not be written to the support folder, so the firmware was not updated.";

// Unknown means all three leading bytes are 0xFF; a version such as 255.255.1 still counts as
// known.
bool VersionKnown(const std::array<std::uint8_t, 6>& version)
{
    return !(version[0] == 0xFF && version[1] == 0xFF && version[2] == 0xFF);
}

}  // namespace

bool KalmorProcess::EnterFirmwareMode()
{
    return m_connected && WriteCommand(kSysFirmwareMode, {}, {});
}

void KalmorProcess::OfferFirmwareUpdate()
{
    // Cleared before the checks, so a refusal or a failed write does not bring the question
    // straight back.
    m_firmwareCheckDue = false;
    const FirmwareImage image = m_firmwareImage;
    if (image.Empty() || !m_updateFirmware || !m_connected || !VersionKnown(m_version)) {
        return;
    }
    if (FirmwareVersionNumber(m_version[0], m_version[1], m_version[2]) >= image.VersionNumber()) {
        return;
    }
    char question[2048];
    std::snprintf(question, sizeof question,
                  "There is a firmware update (version %u.%u.%02u) available for your Kalmor. \n\nDo you want to "
                  "upgrade the firmware now?\n\nCurrent firmware version = %u.%u.%02u",
                  image.major, image.minor, image.patch, m_version[0], m_version[1], m_version[2]);
    if (!AskQuestionAlert(nullptr, question)) {
        return;
    }

    char folder[kMaxAppSupportFolderLength + 2];
    if (!GetAppSupportFolder(nullptr, folder, sizeof folder, true)) {
        ShowErrorAlert(nullptr, kFirmwareFileFailed);
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Kalmor_firmware_%02u.%02u.%02u.sfu", image.major, image.minor, image.patch);
    std::string path = std::string(folder) + name;
    // A file of our own, made afresh: an existing one (or a link planted at the name) is left alone.
    platform::NewFileResult result = platform::WriteNewFile(path, image.bytes);
    // Only a name already taken leads to another try: version 1.2.3 gives "..._01.02.03.sfu", then
    // ".sfu1", ".sfu11", up to seven added digits. Another failure ends the loop at once.
    for (int attempt = 1; attempt < kFirmwareFileNames && result == platform::NewFileResult::kExists; ++attempt) {
        path += "1";
        result = platform::WriteNewFile(path, image.bytes);
    }
    if (result != platform::NewFileResult::kWritten) {
        ShowErrorAlert(nullptr, kFirmwareFileFailed);
        return;
    }
    m_updateFirmware(path);
    // The file is deleted as soon as the callback returns, so the callback must be done with the
    // path by then.
    std::remove(path.c_str());
}
