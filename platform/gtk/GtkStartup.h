#pragma once

namespace platform {

// Starts GTK on its X11 backend (saved positions, centring, the window drag and the cursor
// warp need global coordinates; Wayland desktops run the program through XWayland). Call on
// the main thread before any other GTK backend; calling again does nothing more. False when no
// display can be opened.
bool StartGtk(int* argc, char*** argv);

}  // namespace platform
