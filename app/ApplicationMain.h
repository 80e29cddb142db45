#pragma once

#include <cstdint>
#include <functional>

#include "editor/PageArtwork.h"

class CMacPanel;

namespace platform {
class EventLoop;
class WindowHost;
}

// What the program runs on, chosen once by its main: the event loop and the host of the main
// window. The backends of the other platform services are in place before ApplicationMain runs.
struct ApplicationPlatform {
    platform::EventLoop* loop = nullptr;
    platform::WindowHost* window = nullptr;
    // Called once the main window has been shown; may be empty.
    std::function<void(CMacPanel& panel)> windowShown;
};

// The whole run of the editor: the toolkit set up, the application strings and hooks, the main
// window opened and the event loop run until the program quits, then everything torn down in
// order. Returns 0; or 1, without opening a window, when the editor's images are missing or
// damaged, which a line on standard error and an error alert say, both naming the data folder.
int ApplicationMain(const ApplicationPlatform& platform);

// The image id of the controls' default bitmap font in the packs, with its cell width.
inline constexpr std::int32_t kDefaultBitmapFontImage = artwork::kDefaultBitmapFont;
std::int32_t DefaultBitmapFontProvider(std::uint8_t* cellWidth);
