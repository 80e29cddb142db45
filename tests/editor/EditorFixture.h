#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DecipherImageResource.h"
#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "editor/CEditorHostWindow.h"
#include "pedal/KalmorProcess.h"
#include "platform/WindowEvent.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeEventLoopTimers.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeWindowHost.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCPageObject.h"
#include "toolkit/CControl.h"
#include "toolkit/Toolkit.h"

// The user's pointer at a point of the page as the window reports it: the primary button, one
// click, over the window.
inline platform::WindowEvent UserPointer(platform::WindowEventKind kind, std::int32_t x, std::int32_t y)
{
    platform::WindowEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.globalX = x + 300;
    e.globalY = y + 200;
    e.button = platform::kButtonPrimary;
    e.clickCount = 1;
    e.overWindow = true;
    return e;
}

// What the user sees: the object and every ancestor both visible and shown.
inline bool SeenByUser(const CCPageObject* object)
{
    for (const CCPageObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->IsVisibleAndShown()) {
            return false;
        }
    }
    return object != nullptr;
}

// The main window as the editor sees it, recording what is asked of it.
class RecordingHostWindow : public CEditorHostWindow {
public:
    void SetFloating(bool on) override { floating.push_back(on); }
    void Collapse() override { ++collapses; }
    void PostMessage(const CCMsg& message) override { posted.push_back(message); }

    std::vector<bool> floating;
    int collapses = 0;
    std::vector<CCMsg> posted;
};

// One message as a page object saw it.
struct SeenMessage {
    std::int16_t type = 0;
    std::int32_t id = 0;
    bool mouse = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t globalX = 0;
    std::int32_t globalY = 0;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::uint8_t deliverToHidden = 0;
};

// A page object over the whole page that records every message it is offered.
class RecordingObject : public CCPageObject {
public:
    RecordingObject() : CCPageObject(CCRect{0, 0, 640, 650}) {}

    bool OnMessage(CCMsg* msg) override
    {
        SeenMessage seen;
        seen.type = msg->m_type;
        seen.id = msg->m_id;
        seen.intValue = msg->m_intValue;
        seen.floatValue = msg->m_floatValue;
        seen.deliverToHidden = msg->m_deliverToHidden;
        messages.push_back(seen);
        return false;
    }
    bool OnMouse(CCMouseMsg* msg) override
    {
        SeenMessage seen;
        seen.type = msg->m_type;
        seen.id = msg->m_id;
        seen.mouse = true;
        seen.x = msg->m_x;
        seen.y = msg->m_y;
        seen.dx = msg->m_dx;
        seen.dy = msg->m_dy;
        seen.globalX = msg->m_globalX;
        seen.globalY = msg->m_globalY;
        messages.push_back(seen);
        if (onMouse) {
            onMouse();
        }
        return takesMouse;
    }

    // The messages of one type.
    std::vector<SeenMessage> Of(std::int16_t type) const
    {
        std::vector<SeenMessage> out;
        for (const SeenMessage& m : messages) {
            if (m.type == type) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::vector<SeenMessage> messages;
    bool takesMouse = true;
    std::function<void()> onMouse;
};

// An editor opened on a fake window, on virtual time, with its preferences in memory and a
// simulated bus on which no pedal is plugged unless a test plugs one. A recorder sits on the page.
class EditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ToolkitInit();
        // The packs of the data folder, read as the program's start-up sets them up.
        GetBitmapManager()->SetKeepUnreferenced(true);
        SetAppString(kAppStringBundleId, "com.brevan");
        SetAppString(kAppStringImageFile, "Kalmor.dat");
        RegisterToolkitCallback(kToolkitHookImageDecipher, &DecipherImageResource);
        ASSERT_TRUE(window.Create("Kalmor", 640, 650));
        BeforeOpen();
        editor = std::make_unique<CCEditor>(nullptr);
        editor->m_mainWindow = &mainWindow;
        editor->open(&window);
        ASSERT_NE(editor->m_page, nullptr);
        // As the main window does once the editor is open.
        editor->m_drawingEnabled = 1;
        recorder = new RecordingObject;
        editor->m_page->AddChild(recorder);
    }

    void TearDown() override
    {
        editor.reset();
        CCEditor::DeleteRetiredModels();
        RegisterToolkitCallback(kToolkitHookImageDecipher, ImageDecipherHook{nullptr});
        ToolkitShutdown();
    }

    // Runs before the editor opens: stored preferences, pedals on the bus.
    virtual void BeforeOpen() {}

    CBackPage& Page() { return *editor->m_page; }
    KalmorProcess& Model() { return *editor->m_process; }
    CControl* Control(std::int32_t id) { return dynamic_cast<CControl*>(Page().FindById(id, true)); }

    // A click of the user at a point of the page, through the editor's window input.
    void Click(std::int32_t x, std::int32_t y)
    {
        platform::WindowEvent down = UserPointer(platform::WindowEventKind::kMouseDown, x, y);
        platform::WindowEvent up = UserPointer(platform::WindowEventKind::kMouseUp, x, y);
        editor->OnWindowEvent(down);
        editor->OnWindowEvent(up);
    }

    platform::FakePreferenceStore& Store() { return preferences.Domain("com.Brevan.Kalmor"); }
    std::string StoredText(const std::string& key)
    {
        if (!Store().Has(key)) {
            return "(missing)";
        }
        const std::vector<std::uint8_t>& bytes = Store().Value(key);
        return std::string(bytes.begin(), bytes.end());
    }

    platform::ScopedFakeClock clock{5000};
    platform::FakeEventLoopTimers timers{*clock};
    platform::FakePreferenceBackend preferences;
    sim::ScopedSimulatedPedalBus bus;
    platform::FakeEventLoop loop;
    platform::FakeWindowHost window{loop};
    RecordingHostWindow mainWindow;
    std::unique_ptr<CCEditor> editor;
    RecordingObject* recorder = nullptr;  // owned by the page
};
