#include "toolkit/Toolkit.h"

#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCFontManager.h"

std::list<CCPreferenceManager*>* g_preferenceManagers = nullptr;

namespace {

std::int32_t g_initCount = 0;
CCBitmapManager* g_bitmapManager = nullptr;
bool g_fontSystemStarted = false;
bool g_holdsStringTable = false;

ImageDecipherHook g_imageDecipherHook = nullptr;
DefaultBitmapFontHook g_defaultBitmapFontHook = nullptr;

}  // namespace

void RegisterToolkitCallback(std::int32_t kind, ImageDecipherHook hook)
{
    if (kind == kToolkitHookImageDecipher) {
        g_imageDecipherHook = hook;
    }
}

void RegisterToolkitCallback(std::int32_t kind, DefaultBitmapFontHook hook)
{
    if (kind == kToolkitHookDefaultBitmapFont) {
        g_defaultBitmapFontHook = hook;
    }
}

ImageDecipherHook GetImageDecipherHook()
{
    return g_imageDecipherHook;
}

DefaultBitmapFontHook GetDefaultBitmapFontHook()
{
    return g_defaultBitmapFontHook;
}

void ToolkitInit()
{
    if (g_initCount == 0) {
        if (!g_bitmapManager) {
            g_bitmapManager = new CCBitmapManager;
        }
        if (!g_fontSystemStarted) {
            CCFontManager::Init();
            g_fontSystemStarted = true;
        }
        if (!g_holdsStringTable) {
            AcquireAppStringTable();
            g_holdsStringTable = true;
        }
        if (!g_preferenceManagers) {
            g_preferenceManagers = new std::list<CCPreferenceManager*>;
        }
        // Local mouse events are never held back after a cursor warp on this platform, so there
        // is no suppression interval to set.
    }
    ++g_initCount;
}

void ToolkitShutdown()
{
    // An unmatched shut-down leaves the count at zero, so that a later set-up still makes
    // everything.
    if (g_initCount == 0 || --g_initCount > 0) {
        return;
    }
    // The shared bitmap font gives its strip back while the cache still exists.
    CCFontManager::ReleaseDefaultBitmapFont();
    // Freed in the order in which they were made.
    delete g_bitmapManager;
    g_bitmapManager = nullptr;
    if (g_fontSystemStarted) {
        CCFontManager::Shutdown();
        g_fontSystemStarted = false;
    }
    if (g_holdsStringTable) {
        ReleaseAppStringTable();
        g_holdsStringTable = false;
    }
    delete g_preferenceManagers;
    g_preferenceManagers = nullptr;
}

CCBitmapManager* GetBitmapManager()
{
    return g_bitmapManager;
}
