#pragma once

#include <string>

#include "app/CBaseWindow.h"

class CAudioEffect;

inline constexpr std::int32_t kMainWindowWidth = 640;
inline constexpr std::int32_t kMainWindowHeight = 650;
inline constexpr const char* kMainWindowName = "MainWindow";
inline constexpr const char* kMainWindowTitle = "Kalmor";
// The page's close command, posted to the main window.
inline constexpr std::int32_t kCloseMessageId = 298;
// The posted event of a reopen request: the program was launched again.
inline constexpr std::uint32_t kReopenEventClass = 0x61657674;  // "aevt"
inline constexpr std::uint32_t kReopenEventKind = 0x72617070;   // "rapp"

// The program's main window. It owns the effect and with it the editor, which draws and handles
// the whole page; it takes the quit requests of the event loop (the close message, a window close
// request, the termination signals) along one orderly road, and turns every free spot of the page
// into a handle for dragging the window.
class CMacPanel : public CBaseWindow {
public:
    CMacPanel(platform::WindowHost& host, platform::EventLoop& loop);
    ~CMacPanel() override;

    // Makes the window and the editor, draws the page and shows the window.
    void Open();
    // Runs the event loop until the program quits.
    void Run();
    bool HandleWindowEvent(platform::WindowEvent& event) override;
    void OnWindowCreated(platform::WindowHost& window) override;
    void HandleMessage(const CCMsg& message);
    // The orderly quit: the editor closed under the page-manager lock, then the event loop ended.
    void OnQuitApplication();
    // The program was launched again: the window is presented after the current event, once no
    // modal call runs, with the startup notification id of that launch (may be empty).
    void OnReopenApplication(const std::string& startupId);

    CAudioEffect* m_effect = nullptr;  // owned

private:
    std::string m_reopenStartupId;
};
