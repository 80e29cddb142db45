#pragma once

#include <functional>

class CMacPanel;

namespace platform {
class GtkWindowHost;
}

// What one desktop program adds to the common run: its name (for messages and its single-instance
// lock) and what it does once the main window is shown.
struct DesktopProgram {
    const char* name = "kalmor";
    // Once the desktop services stand, before the editor starts.
    std::function<void()> servicesReady;
    std::function<void(CMacPanel& panel, platform::GtkWindowHost& window)> windowShown;
    // Once the run is over, while the desktop services still stand.
    std::function<void()> runEnded;
};

// The editor on the desktop: a second launch leaves the running one as it is and returns 0; GTK
// on X11 with its desktop services and the cairo path rasteriser; then the whole run. The pedal
// link's backend is the caller's, in place before and after. Returns the exit status.
int RunDesktopProgram(int argc, char** argv, const DesktopProgram& program);
