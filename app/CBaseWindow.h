#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/CEditorHostWindow.h"
#include "platform/WindowEvent.h"
#include "toolkit/CCMsg.h"

class CCPageManager;

namespace platform {
class EventLoop;
class WindowHost;
}

// The posted event that tells the window its pending messages wait.
inline constexpr std::uint32_t kPendingMessagesClass = 0x71787465;  // "qxte"
inline constexpr std::uint32_t kPendingMessagesKind = 100;

inline constexpr std::int32_t kMinimumWindowSize = 50;

// One window of the program, made in a window host: it restores and saves the window's position
// (and, when asked, its size) in the application's preferences, keeps it on the main display,
// centres it, floats it, collapses it, keeps child windows with it and takes messages to be acted
// on after the current event. Its handler turns input into toolkit messages for the page managers
// attached to it and hands every event it does not take to HandleWindowEvent. The program owns the
// object: a window destroyed from outside only marks it gone and ends the event loop.
class CBaseWindow : public CEditorHostWindow, public platform::WindowEventHandler {
public:
    // With a parent, the object joins the parent's children, which the parent deletes when it
    // closes. With a name, the position is kept under name + "_p" and the size under name + "_s".
    CBaseWindow(platform::WindowHost& host, platform::EventLoop& loop, CBaseWindow* parent, const char* name);
    ~CBaseWindow() override;
    CBaseWindow(const CBaseWindow&) = delete;
    CBaseWindow& operator=(const CBaseWindow&) = delete;

    // Makes the window at the stored bounds, then restores its position (and size), or centres it.
    virtual void Create(const char* title);
    virtual void Dispose();
    // The events the window base does not take; true when handled.
    virtual bool HandleWindowEvent(platform::WindowEvent& /*event*/) { return false; }
    // Runs once the window exists, before the handler is installed.
    virtual void OnWindowCreated(platform::WindowHost& /*window*/) {}

    // Saves the position (and size), disposes of the window and deletes the children.
    void Close();
    void Show();
    void SetWidth(std::int32_t pixels);
    void SetHeight(std::int32_t pixels);
    // Option 0 centres the window when no position was restored; option 1 keeps its size. An
    // index above 1 reads false and changes nothing.
    bool GetOption(int index) const;
    bool SetOption(int index, bool on);

    void SetFloating(bool on) override;
    void Collapse() override;
    void PostMessage(const CCMsg& message) override;
    void BringToFront();
    // Brings the window (and with children, those first) to the front; nothing during a modal
    // call.
    void Activate(bool withChildren);
    // Calls the function with each child in order until one returns true; that last answer.
    bool ForEachChild(const std::function<bool(CBaseWindow*)>& function);
    // Queued only while a window exists.
    void PostEvent(std::uint32_t eventClass, std::uint32_t kind);

    void AttachPageManager(CCPageManager* manager);
    // Each attached page manager in order until one takes the message.
    bool DispatchMessage(CCMsg* message);
    void LockPages();
    void UnlockPages();

    void ReadPosition();
    void ApplyBounds();
    void Center();
    bool RestorePosition(const std::string& key);
    bool RestoreSize(const std::string& key);
    void SavePosition(const std::string& key);
    void SaveSize(const std::string& key);

    // The window's handler.
    bool OnWindowEvent(platform::WindowEvent& event) override;

    bool HasWindow() const;
    platform::WindowHost& Host() { return m_host; }
    CBaseWindow* Parent() const { return m_parent; }
    const std::vector<CBaseWindow*>& Children() const { return m_children; }
    std::size_t PendingMessages() const { return m_pendingMessages.size(); }

    bool m_disposed = false;
    bool m_mouseTracking = false;
    bool m_closing = false;
    std::int32_t m_left = 100;
    std::int32_t m_top = 100;
    std::int32_t m_width = kMinimumWindowSize;
    std::int32_t m_height = kMinimumWindowSize;
    std::int32_t m_activating = 0;

protected:
    // Takes the oldest pending message; false when none waits.
    bool TakePendingMessage(CCMsg& message);
    platform::EventLoop& Loop() { return m_loop; }

private:
    bool TranslateInput(const platform::WindowEvent& event);
    // Moves the window to the point, pulled onto the main display for a window of that size.
    void MoveOntoDisplay(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    // The top, moved down to the work area's top when it lies above it.
    std::int32_t BelowWorkAreaTop(std::int32_t top) const;

    platform::WindowHost& m_host;
    platform::EventLoop& m_loop;
    CBaseWindow* m_parent;
    std::string m_positionKey;
    std::string m_sizeKey;
    bool m_handlerInstalled = false;
    bool m_options[2] = {false, false};
    std::vector<CBaseWindow*> m_children;
    std::deque<CCMsg> m_pendingMessages;
    std::vector<CCPageManager*> m_pageManagers;
};
