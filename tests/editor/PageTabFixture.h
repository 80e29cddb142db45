#pragma once

#include <ostream>
#include <string>

#include "editor/CBackPage.h"
#include "editor/PageArtwork.h"
#include "platform/WindowEvent.h"
#include "platform/fake/FakeEditFieldHost.h"
#include "platform/fake/FakePopupMenuHost.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CControl.h"

// Rects in failure messages as {left, top, right, bottom}.
inline void PrintTo(const CCRect& r, std::ostream* out)
{
    *out << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
}

// The real editor with a simulated pedal plugged in and read, for the tests of one tab of the
// page: the user's clicks and typing go in through the window, menus answer from a script.
class PageTabFixture : public EditorFixture {
protected:
    // The origin of the setlist, MIDI and device tab panels on the page.
    static constexpr CCPoint kTabOrigin{26, 51};

    void BeforeOpen() override
    {
        if (withPedal) {
            pedal = &bus->AddPedal("A", true, pedalConfig);
        }
    }

    // A rect given in tab-panel coordinates, on the page.
    static CCRect InTab(const CCRect& r)
    {
        return {r.left + kTabOrigin.x, r.top + kTabOrigin.y, r.right + kTabOrigin.x, r.bottom + kTabOrigin.y};
    }
    // One frame of the image at the origin.
    static CCRect ImageAt(std::int32_t x, std::int32_t y, artwork::ImageId image)
    {
        const artwork::ImageSpec* spec = artwork::Find(image);
        return {x, y, x + spec->frameWidth, y + spec->frameHeight};
    }

    // The first label, caption or heading under the root (the page when none) showing exactly
    // this text, or null.
    CCStaticTextCtrl* TextShowing(const std::string& text, CCPageObject* root = nullptr)
    {
        struct Search {
            const std::string& text;
            CCStaticTextCtrl* found;
        } search{text, nullptr};
        (root != nullptr ? root : &Page())->ForEachDescendant(
            [](void* data, CCPageObject* object) {
                auto* s = static_cast<Search*>(data);
                auto* label = dynamic_cast<CCStaticTextCtrl*>(object);
                if (label != nullptr && label->Text() == s->text) {
                    s->found = label;
                    return true;
                }
                return false;
            },
            &search);
        return search.found;
    }

    // Shows tab 0 to 3 as a click on its button does.
    void ShowTab(std::int32_t tab) { Control(kCmdSelectTab)->SetValue(tab, true, true, false); }

    // A click of the left button at a point of the page, delivered by the window as it comes.
    void Click(std::int32_t x, std::int32_t y)
    {
        for (platform::WindowEventKind kind : {platform::WindowEventKind::kMouseDown, platform::WindowEventKind::kMouseUp}) {
            platform::WindowEvent e;
            e.kind = kind;
            e.x = x;
            e.y = y;
            e.globalX = x + 100;
            e.globalY = y + 100;
            e.button = 1;
            e.clickCount = 1;
            e.overWindow = true;
            window.Deliver(e);
        }
    }
    void ClickInside(const CCRect& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // Opens the control's menu with a click and takes the item of the menu the script names.
    void ChooseFromMenu(std::int32_t id, std::int32_t menuId, std::int32_t item)
    {
        menus.Choose(menuId, item);
        ClickInside(Control(id)->GetRect());
    }

    // Clicks into the text box, types the text and presses Return.
    void Type(std::int32_t id, const std::string& text)
    {
        ClickInside(Control(id)->GetRect());
        ASSERT_TRUE(fields.SetText(text)) << "no field opened over " << id;
        fields.SendKey(13);
    }

    // The editor's ticks for that long, each polling the pedal.
    void Ticks(int count) { timers.RunFor(static_cast<std::uint32_t>(count) * kEditorTickMs); }

    bool withPedal = true;
    sim::SimulatedPedal::Config pedalConfig;
    sim::SimulatedPedal* pedal = nullptr;
    platform::FakePopupMenuHost menus;
    platform::FakeEditFieldHost fields;
};
