// The device tab of kalmor-sim as a user meets it: a real pointer drag on a knob, run by xdotool
// on the virtual display, and the simulated pedal's own changes.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/display/DisplayTestHelpers.h"
#include "tests/display/SimProcess.h"

namespace {

constexpr const char* kBrightness = "92";

// Whether the X server shows a pointer at all: a hidden one is drawn from an empty image.
class PointerWatch {
public:
    PointerWatch() : m_display(XOpenDisplay(nullptr))
    {
        int event = 0;
        int error = 0;
        m_usable = m_display != nullptr && XFixesQueryExtension(m_display, &event, &error);
    }
    ~PointerWatch()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    bool Usable() const { return m_usable; }

    bool Visible()
    {
        XFixesCursorImage* image = XFixesGetCursorImage(m_display);
        if (image == nullptr) {
            return false;
        }
        bool inked = false;
        for (unsigned long i = 0; i < static_cast<unsigned long>(image->width) * image->height && !inked; ++i) {
            inked = (image->pixels[i] >> 24) != 0;
        }
        XFree(image);
        return inked;
    }

private:
    Display* m_display;
    bool m_usable = false;
};

class DeviceTabOnDisplay : public SimOnDisplay {
protected:
    std::string WindowId()
    {
        std::string id;
        WaitFor([&] {
            const std::vector<std::string> windows = KalmorWindows();
            if (!windows.empty()) {
                id = windows.front();
            }
            return !id.empty();
        });
        return id;
    }

    static void Xdotool(const std::string& arguments) { Shell("xdotool " + arguments); }
};

TEST_F(DeviceTabOnDisplay, AKnobDraggedWithThePointerTurnsThePedalAndFollowsThePedalsOwnChanges)
{
    SimProcess sim(home);
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(WaitFor([&] { return sim.Ask("connected") == "connected 1"; }));
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    PointerWatch pointer;
    ASSERT_TRUE(pointer.Usable()) << "the X server has no XFixes";

    // The device tab shows the brightness knob, where the tab puts it.
    ASSERT_EQ(sim.Ask("act 291 3"), "act 291 3");
    std::optional<Control> knob;
    ASSERT_TRUE(WaitFor([&] {
        knob = ControlOf(sim, kBrightness);
        return knob && knob->shown && knob->visible && knob->enabled;
    }));
    EXPECT_EQ(knob->left, 26 + 496);
    EXPECT_EQ(knob->top, 51 + 309);
    const long start = knob->value;
    ASSERT_EQ(sim.Numbers(std::string("pedal ") + kBrightness).at(1), start);
    ASSERT_LT(start, 90) << "room to turn it up";

    // Pressed and dragged upwards: the pointer goes while the knob turns, the pedal follows.
    const long x = (knob->left + knob->right) / 2;
    const long y = (knob->top + knob->bottom) / 2;
    Xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_TRUE(WaitFor([&] { return pointer.Visible(); })) << "a pointer over the window";
    Xdotool("mousedown 1");
    for (int step = 0; step < 12; ++step) {
        Xdotool("mousemove_relative -- 0 -3");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    long turned = 0;
    EXPECT_TRUE(WaitFor([&] {
        turned = ControlOf(sim, kBrightness)->value;
        return turned > start;
    })) << "the knob did not turn from " << start;
    EXPECT_FALSE(pointer.Visible()) << "the pointer is hidden while the knob is dragged";
    Xdotool("mouseup 1");
    EXPECT_TRUE(WaitFor([&] { return pointer.Visible(); })) << "the pointer comes back after the release";

    turned = ControlOf(sim, kBrightness)->value;
    EXPECT_GT(turned, start);
    EXPECT_TRUE(WaitFor([&] { return sim.Numbers(std::string("pedal ") + kBrightness).at(1) == turned; }))
        << "the pedal holds " << sim.Ask(std::string("pedal ") + kBrightness) << ", the knob " << turned;

    // Turned on the pedal: the knob shows it in the first tick after, and the window with it.
    const long onPedal = turned > 50 ? 20 : 80;
    ASSERT_EQ(sim.Ask("pedal-set " + std::string(kBrightness) + " " + std::to_string(onPedal)),
              "pedal-set " + std::string(kBrightness) + " " + std::to_string(onPedal));
    std::vector<long> drawn;
    ASSERT_TRUE(WaitFor([&] {
        drawn = sim.Numbers("drawn");
        return drawn.size() == 4 && drawn[1] != 0;
    })) << "drawn " << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn[0], 92);
    EXPECT_EQ(drawn[1], 1) << "first drawn in tick " << drawn[1];
    EXPECT_EQ(drawn[3], onPedal);
    EXPECT_EQ(ControlOf(sim, kBrightness)->value, onPedal);
    std::vector<long> screen;
    EXPECT_TRUE(WaitFor([&] {
        screen = sim.Numbers(std::string("screen ") + kBrightness);
        return screen.size() == 3 && screen[2] > 0 && screen[1] == screen[2];
    })) << "screen " << ::testing::PrintToString(screen);
    EXPECT_EQ(sim.Terminate(), 0);
}

}  // namespace
