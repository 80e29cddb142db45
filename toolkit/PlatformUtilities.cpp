/*
 * Carries out desktop requests given as C strings: showing alerts, opening an address and finding
 * the support folder. The four alert calls pair a constant description with the caller's message
 * and meet in one helper, which asks the platform host and reduces its answer to a bool. Caller
 * text passes an ASCII check before it reaches the platform, and a missing alert host or opener
 * ends the call quietly. Nothing here keeps changing state between calls.
 */
#include "toolkit/PlatformUtilities.h"

#include <cstring>
#include <optional>

#include "platform/AlertHost.h"
#include "platform/DataFolder.h"
#include "platform/UrlOpener.h"
#include "platform/UserFolders.h"
#include "toolkit/AppStringTable.h"

namespace {

struct AlertKind {
    platform::AlertLevel level;
    const char* title;
    const char* defaultButton;
    const char* alternateButton;  // "" for none
};

constexpr AlertKind kWarning{platform::AlertLevel::Caution, "Warning!", "OK", "Cancel"};
constexpr AlertKind kQuestion{platform::AlertLevel::Caution, "Question?", "Yes", "No"};
constexpr AlertKind kError{platform::AlertLevel::Stop, "Error!", "OK", ""};
constexpr AlertKind kInfo{platform::AlertLevel::Plain, "Information", "OK", ""};

// The icon file named by the string table, in the resources of the bundle it names; none when
// either is missing.
std::string AlertIconPath()
{
    return platform::FindBundleResource(GetAppString(kAppStringBundleId), GetAppString(kAppStringIconFile))
        .value_or(std::string());
}

// True only for the default button; the alternate button, Escape and an alert that could not
// be shown all give false.
bool ShowAlert(const AlertKind& kind, const char* message)
{
    platform::AlertHost* host = platform::GetAlertHost();
    if (host == nullptr) {
        return false;
    }
    platform::AlertRequest request;
    request.level = kind.level;
    request.title = kind.title;
    request.message = AsciiTextOrEmpty(message);
    request.defaultButton = kind.defaultButton;
    request.alternateButton = kind.alternateButton;
    request.iconPath = AlertIconPath();
    return host->Show(request) == platform::AlertAnswer::Default;
}

}  // namespace

std::string AsciiTextOrEmpty(const char* text)
{
    if (text == nullptr) {
        return {};
    }
    // One byte of 0x80 or above rejects the whole text, so a word with a single UTF-8 accent gives
    // "" and not a shortened word. The cast matters where char is signed: byte 0xC3 would be
    // negative there and pass the comparison.
    for (const char* c = text; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            return {};
        }
    }
    return text;
}

bool ShowWarningAlert(void* /*owner*/, const char* message)
{
    return ShowAlert(kWarning, message);
}

bool AskQuestionAlert(void* /*owner*/, const char* message)
{
    return ShowAlert(kQuestion, message);
}

void ShowErrorAlert(void* /*owner*/, const char* message)
{
    ShowAlert(kError, message);
}

void ShowInfoAlert(void* /*owner*/, const char* message)
{
    ShowAlert(kInfo, message);
}

void OpenURL(const char* url)
{
    const std::string text = AsciiTextOrEmpty(url);
    platform::UrlOpener* opener = platform::GetUrlOpener();
    // Null, empty and non-ASCII addresses have all become "" by now, so one test covers them.
    if (text.empty() || opener == nullptr) {
        return;
    }
    opener->Open(text);
}

bool GetAppSupportFolder(const void* reserved, char* buffer, std::size_t capacity, bool trailingSlash)
{
    if (buffer == nullptr || capacity == 0) {
        return false;
    }
    // Emptied before the later checks, so their early returns leave a terminated empty string.
    buffer[0] = '\0';
    if (reserved != nullptr) {
        return false;
    }
    const std::optional<std::string> folder = platform::GetUserFolders().AppSupportFolder();
    if (!folder || folder->empty() || folder->size() > kMaxAppSupportFolderLength) {
        return false;
    }
    const std::string text = trailingSlash ? *folder + "/" : *folder;
    // The + 1 is the terminator: a 10-character folder with its slash needs a capacity of 12.
    if (text.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}
