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

// The editor on the desktop. Termination signals are quit requests from the first moment on; a
// quit asked for before the window exists ends the run without one. A second launch asks the
// running editor to present its window and returns 0. Then GTK on X11 with its desktop services
// and the cairo path rasteriser, and the whole run. The pedal link's backend is the caller's, in
// place before and after. Returns the exit status.
int RunDesktopProgram(int argc, char** argv, const DesktopProgram& program);
