#include "app/ApplicationMain.h"

#include <memory>

#include "app/CMacPanel.h"
#include "app/DecipherImageResource.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/Toolkit.h"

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

    auto panel = std::make_unique<CMacPanel>(*platform.window, *platform.loop);
    panel->Open();
    if (panel->HasWindow() && platform.windowShown) {
        platform.windowShown(*panel);
    }
    panel->Run();
    panel.reset();

    ToolkitShutdown();
    return 0;
}
