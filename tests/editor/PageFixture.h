#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/CBackPage.h"
#include "pedal/KalmorProcess.h"
#include "platform/WindowEvent.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CControl.h"

// The editor's own page as Build made it, with a simulated pedal plugged in before the editor
// opens (so the page shows what the pedal holds), or without one (the page before any read).
class PageTest : public EditorFixture {
protected:
    void BeforeOpen() override
    {
        if (WithPedal()) {
            pedal = &bus->AddPedal("SIM-PAGE");
            PreparePedal(*pedal);
        }
    }
    virtual bool WithPedal() const { return true; }
    // Changes the pedal before the editor first reads it.
    virtual void PreparePedal(sim::SimulatedPedal& /*p*/) {}

    // As the user changes a control: notified, so the page reacts and the editor routes it.
    void Set(std::int32_t tag, std::int32_t value)
    {
        CControl* control = Control(tag);
        ASSERT_NE(control, nullptr) << tag;
        control->SetValue(value, true, true, false);
    }

    // The user's wheel, through the window's input.
    void Wheel(std::int32_t x, std::int32_t y, std::int32_t notches)
    {
        platform::WindowEvent wheel = UserPointer(platform::WindowEventKind::kMouseWheel, x, y);
        wheel.wheelDelta = notches;
        editor->OnWindowEvent(wheel);
    }
    static CCPoint Centre(const CCPageObject* o)
    {
        const CCRect& r = o->GetRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The controls a user works with: knobs, menus, switches, value boxes and displays, not the
    // panels and labels around them.
    static bool IsWorkingControl(CCPageObject* object)
    {
        return dynamic_cast<CControl*>(object) != nullptr && dynamic_cast<CCPanel*>(object) == nullptr &&
               dynamic_cast<CCStaticTextCtrl*>(object) == nullptr;
    }

    // Every descendant of the container, depth first.
    static std::vector<CCPageObject*> Descendants(CCPageObject* container)
    {
        std::vector<CCPageObject*> out;
        container->ForEachDescendant(
            [](void* list, CCPageObject* o) {
                static_cast<std::vector<CCPageObject*>*>(list)->push_back(o);
                return false;
            },
            &out);
        return out;
    }

    // Drawn as far as the container decides: the object and its containers below it visible and
    // shown, whichever effect panel the selector shows.
    static bool ShownIn(const CCPageObject* object, const CCPageObject* container)
    {
        for (const CCPageObject* o = object; o != container; o = o->GetParent()) {
            if (o == nullptr || !o->IsVisibleAndShown()) {
                return false;
            }
        }
        return true;
    }

    // The tags (parameter indices) of the controls the container shows.
    static std::set<std::int32_t> DrawnTags(CCPageObject* container)
    {
        std::set<std::int32_t> tags;
        for (CCPageObject* o : Descendants(container)) {
            if (IsWorkingControl(o) && o->GetId() > 0 && o->GetId() <= 282 && ShownIn(o, container)) {
                tags.insert(o->GetId());
            }
        }
        return tags;
    }

    static std::string Describe(const std::set<std::int32_t>& tags)
    {
        std::string out;
        for (const std::int32_t tag : tags) {
            out += std::to_string(tag) + " ";
        }
        return out;
    }

    sim::SimulatedPedal* pedal = nullptr;
};

class PageWithoutPedalTest : public PageTest {
protected:
    bool WithPedal() const override { return false; }
};
