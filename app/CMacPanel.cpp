#include "app/CMacPanel.h"

#include <mutex>

#include "editor/CAudioEffect.h"
#include "editor/CCEditor.h"
#include "platform/EventLoop.h"
#include "platform/ModalDepth.h"
#include "platform/WindowHost.h"
#include "toolkit/AppStringTable.h"

CMacPanel::CMacPanel(platform::WindowHost& host, platform::EventLoop& loop)
    : CBaseWindow(host, loop, nullptr, kMainWindowName)
{
    SetWidth(kMainWindowWidth);
    SetHeight(kMainWindowHeight);
    SetOption(0, true);
    Loop().SetQuitHandler([this] { OnQuitApplication(); });
}

CMacPanel::~CMacPanel()
{
    // No quit request may reach a panel that is gone.
    Loop().SetQuitHandler(nullptr);
    delete m_effect;
    m_effect = nullptr;
}

void CMacPanel::Open()
{
    Create(kMainWindowTitle);
    if (!HasWindow()) {
        return;
    }
    SetAppString(kAppStringAppName, "Kalmor");
    m_effect = new CAudioEffect(nullptr, 0, 0);
    CCEditor* editor = m_effect->m_editor;
    editor->m_mainWindow = this;
    editor->open(&Host());
    {
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        editor->m_drawingEnabled = 1;
        // The front buffer shows only what was flushed into it, so the first frame is flushed too.
        editor->RedrawRect(editor->m_editorRect, nullptr);
    }
    Show();
    BringToFront();
    editor->m_windowLive = 1;
}

void CMacPanel::Run()
{
    Loop().Run();
}

void CMacPanel::OnWindowCreated(platform::WindowHost& window)
{
    window.SetCloseBox(false);
    window.SetResizable(false);
}

bool CMacPanel::HandleWindowEvent(platform::WindowEvent& event)
{
    bool handled = false;
    if (event.kind == platform::WindowEventKind::kPosted && event.postedClass == kReopenEventClass &&
        event.postedKind == kReopenEventKind) {
        Host().Present(m_reopenStartupId);
        m_reopenStartupId.clear();
        handled = true;
    } else if (event.kind == platform::WindowEventKind::kHitTest && event.x >= 0 && event.y >= 0) {
        // A press on the page that no page object took drags the window, unless a modal panel
        // is shown.
        const CCEditor* editor = m_effect != nullptr ? m_effect->m_editor : nullptr;
        const bool modal = editor != nullptr && editor->m_modalPanel != nullptr;
        event.part = modal ? platform::WindowPart::kNoHit : platform::WindowPart::kDrag;
        handled = true;
    }
    // The close message must not end the program from inside a modal call's loop, which an
    // activation can come from: the messages wait for a posted event after it.
    if (platform::InModalLoop()) {
        if (PendingMessages() > 0 && Host().PendingPostedEvents() == 0) {
            PostEvent(kPendingMessagesClass, kPendingMessagesKind);
        }
        return handled;
    }
    CCMsg message;
    while (TakePendingMessage(message)) {
        HandleMessage(message);
    }
    return handled;
}

void CMacPanel::HandleMessage(const CCMsg& message)
{
    if (message.m_type == kMsgSetValue && message.m_id == kCloseMessageId) {
        OnQuitApplication();
        return;
    }
    if (m_effect != nullptr && m_effect->m_editor != nullptr) {
        CCMsg copy(message);
        m_effect->m_editor->DispatchEvent(&copy);
    }
}

void CMacPanel::OnReopenApplication(const std::string& startupId)
{
    // Posted, so that it waits like every posted event while a modal call's window is in front.
    m_reopenStartupId = startupId;
    PostEvent(kReopenEventClass, kReopenEventKind);
}

void CMacPanel::OnQuitApplication()
{
    if (m_effect != nullptr && m_effect->m_editor != nullptr) {
        CCEditor* editor = m_effect->m_editor;
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        editor->close();
    }
    Loop().Quit();
}
