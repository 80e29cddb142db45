#pragma once

#include <cstdint>
#include <string>

#include "platform/AEffEditor.h"
#include "platform/WindowEvent.h"
#include "toolkit/CCPageManager.h"

class CBackPage;
class CCDrawContext;
class CEditorHostWindow;
class CPrefs;
class KalmorProcess;

namespace platform {
class WindowHost;
}

inline constexpr std::uint16_t kEditorWidth = 640;
inline constexpr std::uint16_t kEditorHeight = 650;
inline constexpr std::uint32_t kEditorTickMs = 40;

// Tags up to this one are the pedal's parameters and setlist fields.
inline constexpr std::int32_t kLastPedalTag = 282;
// Value changes with these ids are editor commands.
inline constexpr std::int32_t kFirstCommand = 291;
inline constexpr std::int32_t kLastCommand = 318;

// The page's commands.
inline constexpr std::int32_t kCmdSelectTab = 291;
inline constexpr std::int32_t kCmdSelectEffect = 292;
inline constexpr std::int32_t kCmdOpenWebSite = 295;
inline constexpr std::int32_t kCmdClose = 298;
inline constexpr std::int32_t kCmdStayOnTop = 299;
inline constexpr std::int32_t kCmdCollapse = 300;
inline constexpr std::int32_t kCmdExport = 301;
inline constexpr std::int32_t kCmdUpdateFirmware = 302;
inline constexpr std::int32_t kCmdNextPreset = 304;
inline constexpr std::int32_t kCmdPreviousPreset = 305;
inline constexpr std::int32_t kCmdStoreOk = 306;
inline constexpr std::int32_t kCmdStoreCancel = 307;
inline constexpr std::int32_t kCmdLoad = 313;
inline constexpr std::int32_t kCmdStore = 314;
inline constexpr std::int32_t kCmdDiscardChanges = 315;
inline constexpr std::int32_t kCmdDeletePreset = 316;
inline constexpr std::int32_t kCmdResetSettings = 317;

// The editor of the effect and, at the same time, the page manager of its window: it owns the
// two drawing contexts, translates the window's input into toolkit messages, makes the session
// (pedal model, page, preferences, the 40 ms tick) and routes every control change that reaches
// the page manager.
class CCEditor : public platform::AEffEditor, public CCPageManager, public platform::WindowEventHandler {
public:
    explicit CCEditor(platform::AudioEffect* effect);
    ~CCEditor() override;

    // Takes the window, makes the drawing contexts, installs the input handler and makes the
    // session; drawing stays off until the main window turns it on. Always true.
    bool open(platform::WindowHost* window) override;
    void close() override;

    virtual void CreateSession();
    virtual void PrepareSession() {}
    virtual void InitSession() {}
    void FlushRect(const CCRect& rect) override;
    bool HandleManagerMessage(CCMsg* msg) override;

    void CreateDrawContexts();
    // The window's input, translated under the page-manager lock (CCEditorInput.cpp). True when
    // the event counts as handled; an unhandled press lets the window be dragged.
    bool OnWindowEvent(platform::WindowEvent& event) override;
    bool HandleWindowEvent(platform::WindowEvent& event);
    // The page's commands (CCEditorCommands.cpp); every id counts as handled.
    bool OnCommand(CCMsg* msg);
    // Switches the pedal to its update mode and runs the updater on the file, reporting failures
    // (CCEditorFirmware.cpp).
    void UpdateFirmware(const std::string& path);
    // Runs the updater on the file and waits for it; true when it started and was waited for.
    bool RunFirmwareUpdater(const std::string& path);

    // Pedal models of editors that are gone. The program keeps them until it ends; a test
    // that made editors deletes them with this once it is done with them.
    static void DeleteRetiredModels();

    CCDrawContext* m_windowContext = nullptr;    // owned
    bool m_mouseTracking = false;
    bool m_handlerInstalled = false;
    CCDrawContext* m_offscreenContext = nullptr;  // owned; also the page manager's m_offscreen
    CBackPage* m_page = nullptr;                  // owned by the page tree
    std::int32_t m_backgroundImageId = 0;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    CCRect m_editorRect;
    KalmorProcess* m_process = nullptr;  // lives on after the editor (see DeleteRetiredModels)
    CPrefs* m_prefs = nullptr;           // owned
    CEditorHostWindow* m_mainWindow = nullptr;

private:
    bool TranslateMouse(const platform::WindowEvent& event);
    void UpdateVerticalOffset();
    // Stops listening to the window and drops both drawing contexts.
    void ReleaseWindow();
};
