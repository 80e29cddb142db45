#include "app/ApplicationMain.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/CMacPanel.h"
#include "app/DecipherImageResource.h"
#include "editor/PageArtwork.h"
#include "platform/DataFolder.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/ImagePackFile.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/Toolkit.h"

namespace {

// Alerts take ASCII: any other byte of a path shows as "?".
std::string AsciiOnly(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    return out;
}

// Without its images the editor would open a blank window, so it says where it looked instead.
void ReportMissingImages()
{
    std::string folder = platform::GetDataFolder();
    if (folder.empty()) {
        folder = "(none found)";
    }
    const std::string packs = GetAppString(kAppStringImageFile);
    std::fprintf(stderr, "Kalmor: the editor's images are missing or damaged in the data folder %s\n", folder.c_str());
    const std::string message = "The editor's images are missing or damaged in the data folder\n" + AsciiOnly(folder) +
                                "\n\nInstall the editor again, or set KALMOR_DATA_DIR to the folder that holds " +
                                AsciiOnly(packs) + ".";
    ShowErrorAlert(nullptr, message.c_str());
}

}  // namespace

std::int32_t DefaultBitmapFontProvider(std::uint8_t* cellWidth)
{
    if (cellWidth != nullptr) {
        *cellWidth = 7;
    }
    return kDefaultBitmapFontImage;
}

int ApplicationMain(const ApplicationPlatform& platform)
{
    if (platform.loop == nullptr || platform.window == nullptr) {
        return 0;
    }
    ToolkitInit();
    if (CCBitmapManager* cache = GetBitmapManager()) {
        cache->SetKeepUnreferenced(true);
    }
    SetAppString(kAppStringAppName, "Kalmor");
    RegisterToolkitCallback(kToolkitHookImageDecipher, &DecipherImageResource);
    RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, &DefaultBitmapFontProvider);
    SetAppString(kAppStringAppName, "Kalmor");
    SetAppString(kAppStringIconFile, kAlertIconFile);
    SetAppString(kAppStringBundleId, "com.brevan");
    SetAppString(kAppStringImageFile, "Kalmor.dat");
    // Only so that the support folder exists.
    char supportFolder[1024];
    GetAppSupportFolder(nullptr, supportFolder, sizeof supportFolder, true);

    // The check and the page's images read each pack once: the packs stay open until the window
    // is open.
    auto packs = std::make_unique<ScopedImagePackRun>();
    // The page's background is the first image the editor needs, and a pack cut short loses
    // every image past the cut: either means a wrong, empty or damaged data folder. The
    // background's reference is held until the page has taken its own, so it is loaded once.
    CCBitmapManager* cache = GetBitmapManager();
    CCBitmap* background = cache != nullptr ? cache->GetBitmap(artwork::kPageBackground, true) : nullptr;
    if (background == nullptr || !ImagePacksAreWhole()) {
        if (cache != nullptr) {
            cache->Release(background);
        }
        packs.reset();
        ReportMissingImages();
        ToolkitShutdown();
        return 1;
    }

    auto panel = std::make_unique<CMacPanel>(*platform.window, *platform.loop);
    panel->Open();
    cache->Release(background);
    packs.reset();
    if (panel->HasWindow() && platform.windowShown) {
        platform.windowShown(*panel);
    }
    panel->Run();
    panel.reset();

    ToolkitShutdown();
    return 0;
}
