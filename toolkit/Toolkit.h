#pragma once

#include <cstdint>
#include <list>

class CCBitmapManager;
class CCPreferenceManager;

// The hooks through which the application customises the toolkit, by kind.
inline constexpr std::int32_t kToolkitHookImageDecipher = 0;
inline constexpr std::int32_t kToolkitHookDefaultBitmapFont = 2;

// Kind 0: deciphers one image record in place before the loader parses it. The pack number is
// 0 for the first pack file, n for the pack named with n.
using ImageDecipherHook = void (*)(std::int32_t packNumber, std::uint32_t resourceId, std::uint8_t* buffer,
                                   std::uint32_t length);

// Kind 2: names the image strip of the default bitmap font and writes its cell width.
using DefaultBitmapFontHook = std::int32_t (*)(std::uint8_t* cellWidth);

// Stores the hook when the kind is the one its type serves; any other kind changes nothing.
// Registering again replaces the hook; a null hook unregisters it.
void RegisterToolkitCallback(std::int32_t kind, ImageDecipherHook hook);
void RegisterToolkitCallback(std::int32_t kind, DefaultBitmapFontHook hook);

// The registered hooks, null while none is registered.
ImageDecipherHook GetImageDecipherHook();
DefaultBitmapFontHook GetDefaultBitmapFontHook();

// Counted set-up and tear-down of the toolkit's process-wide state: only the outermost pair
// makes and frees anything.
void ToolkitInit();
void ToolkitShutdown();

// The process-wide bitmap cache; null outside ToolkitInit and ToolkitShutdown.
CCBitmapManager* GetBitmapManager();

// The preference managers of the process; null outside ToolkitInit and ToolkitShutdown. The
// managers in it belong to their owners.
extern std::list<CCPreferenceManager*>* g_preferenceManagers;
