// kalmor-sim as a user meets it, on the virtual display: driven through its control channel and
// with xdotool, as a separate process.
#include <gtest/gtest.h>

#include <cairo.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/GtkStartup.h"
#include "tests/display/DisplayTestHelpers.h"
#include "tests/display/SimProcess.h"

namespace {

using KalmorSimOnDisplay = SimOnDisplay;

// What an independent reader makes of a PNG file: rows of 0xRRGGBB.
std::vector<std::vector<std::uint32_t>> ReadPng(const std::filesystem::path& file)
{
    std::vector<std::vector<std::uint32_t>> rows;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
            auto& row = rows.emplace_back();
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
                std::uint32_t word = 0;
                std::memcpy(&word, data + y * stride + x * 4, sizeof word);
                row.push_back(word & 0xFFFFFF);
            }
        }
    }
    cairo_surface_destroy(surface);
    return rows;
}

// What the X server shows of another program's window, in the same form.
std::vector<std::vector<std::uint32_t>> CaptureWindow(const std::string& id, int width, int height)
{
    std::vector<std::vector<std::uint32_t>> rows;
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* window = gdk_x11_window_foreign_new_for_display(display, std::stoul(id));
    if (window == nullptr) {
        return rows;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    if (pixbuf != nullptr) {
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
            auto& row = rows.emplace_back();
            for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
                const guchar* p = pixels + y * stride + x * channels;
                row.push_back(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
            }
        }
        g_object_unref(pixbuf);
    }
    g_object_unref(window);
    return rows;
}

TEST_F(KalmorSimOnDisplay, KeepsWindowAndPedalInStepAndSavesItsPositionWhenTerminated)
{
    SimProcess sim(home);
    ASSERT_TRUE(sim.Start());

    // A window of the page's size titled "Kalmor".
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] {
        windows = KalmorWindows();
        return windows.size() == 1;
    }));
    const std::string id = windows.front();
    EXPECT_EQ(Shell("xdotool getwindowname " + id), "Kalmor");
    EXPECT_NE(Shell("xdotool getwindowgeometry " + id).find("Geometry: 640x650"), std::string::npos);

    ASSERT_TRUE(WaitFor([&] { return sim.Ask("connected") == "connected 1"; }));

    // The pedal's on/off button, where the frame puts it.
    const std::optional<Control> onOff = ControlOf(sim, "6");
    ASSERT_TRUE(onOff.has_value());
    ASSERT_GT(onOff->right, onOff->left) << "the on/off button has no artwork";
    EXPECT_EQ(onOff->left, 175);
    EXPECT_EQ(onOff->top, 610);

    // The pedal's own state is on the page once connected.
    ASSERT_EQ(sim.Ask("pedal 6"), "pedal 6 1");
    ASSERT_TRUE(WaitFor([&] { return ControlOf(sim, "6")->value == 1; }));

    // Switched off on the pedal: drawn in the first tick after, and the screen shows it.
    ASSERT_EQ(sim.Ask("pedal-set 6 0"), "pedal-set 6 0");
    std::vector<long> drawn;
    ASSERT_TRUE(WaitFor([&] {
        drawn = sim.Numbers("drawn");
        return drawn.size() == 4 && drawn[1] != 0 && drawn[3] == 0;
    })) << "drawn " << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn[1], 1) << "the change was first drawn in tick " << drawn[1];
    std::vector<long> screen;
    ASSERT_TRUE(WaitFor([&] {
        screen = sim.Numbers("screen 6");
        return screen.size() == 3 && screen[2] > 0 && screen[1] == screen[2];
    })) << "screen " << ::testing::PrintToString(screen);

    // A real click on the button switches the pedal back on.
    Shell("xdotool mousemove --window " + id + " " + std::to_string((onOff->left + onOff->right) / 2) + " " +
          std::to_string((onOff->top + onOff->bottom) / 2) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return sim.Ask("pedal 6") == "pedal 6 1"; })) << sim.Ask("pedal 6");
    EXPECT_EQ(ControlOf(sim, "6")->value, 1);

    // Moved, then terminated: it says goodbye with status 0 and keeps where it was.
    Shell("xdotool windowmove " + id + " 150 90");
    ASSERT_TRUE(WaitFor([&] { return sim.Numbers("position") == std::vector<long>{150, 90}; }));
    EXPECT_EQ(sim.Terminate(), 0);
    EXPECT_EQ(SavedWindowPosition(home), std::optional<std::uint32_t>(90u << 16 | 150u));
}

TEST_F(KalmorSimOnDisplay, TheLockAndTheProgressDialogDecideWhatTheChannelMayAct)
{
    SimProcess sim(home);
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(WaitFor([&] { return sim.Ask("connected") == "connected 1"; }));
    ASSERT_TRUE(ControlOf(sim, "313").has_value()) << "the load button";

    // Locked on the pedal: the load button goes disabled with the next poll, the on/off button
    // and the tabs stay usable.
    ASSERT_EQ(sim.Ask("lock 1"), "lock 1");
    ASSERT_TRUE(WaitFor([&] { return !ControlOf(sim, "313")->enabled; }));
    EXPECT_TRUE(ControlOf(sim, "6")->enabled);
    EXPECT_EQ(sim.Ask("act 313 1"), "refused 313 disabled");
    EXPECT_EQ(sim.Ask("act 291 2"), "act 291 2");
    EXPECT_EQ(ControlOf(sim, "291")->value, 2);
    ASSERT_EQ(sim.Ask("lock 0"), "lock 0");
    ASSERT_TRUE(WaitFor([&] { return ControlOf(sim, "313")->enabled; }));

    // The progress dialog holds the page: its bar answers, the page's controls do not.
    ASSERT_EQ(sim.Ask("progress 40"), "progress 40");
    EXPECT_EQ(ControlOf(sim, "1")->value, 40);
    EXPECT_EQ(sim.Ask("act 291 0"), "refused 291 modal");
    ASSERT_EQ(sim.Ask("progress 70"), "progress 70");
    EXPECT_EQ(ControlOf(sim, "1")->value, 70);
    ASSERT_EQ(sim.Ask("progress off"), "progress off");
    EXPECT_EQ(sim.Ask("control 1"), "none 1");
    EXPECT_EQ(sim.Ask("act 291 0"), "act 291 0");

    // Lines it does not know get an error each, and it goes on answering.
    for (const char* line : {"turn 30", "act 291", "pedal 300", "lock 2", "progress 101", "control x"}) {
        const std::string answer = sim.Ask(line);
        EXPECT_TRUE(answer.rfind("error", 0) == 0 || answer.rfind("none", 0) == 0) << line << ": " << answer;
    }
    EXPECT_EQ(sim.Ask("connected"), "connected 1");
    EXPECT_EQ(sim.Terminate(), 0);
}

TEST_F(KalmorSimOnDisplay, ASnapshotIsThePageTheWindowShows)
{
    SimProcess sim(home);
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(WaitFor([&] { return sim.Ask("connected") == "connected 1"; }));
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] {
        windows = KalmorWindows();
        return windows.size() == 1;
    }));
    ASSERT_TRUE(platform::StartGtk(nullptr, nullptr));

    const std::filesystem::path file = home / "shots" / "page.png";
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::vector<std::uint32_t>> snapshot;
    std::vector<std::vector<std::uint32_t>> screen;
    // The window may show the page a frame later than the page holds it.
    const bool same = WaitFor([&] {
        if (sim.Ask("settle").rfind("settled", 0) != 0 || sim.Ask("snapshot " + file.string()) != "snapshot " + file.string()) {
            return false;
        }
        snapshot = ReadPng(file);
        screen = CaptureWindow(windows.front(), 640, 650);
        return !snapshot.empty() && snapshot == screen;
    });
    ASSERT_EQ(snapshot.size(), 650u);
    ASSERT_EQ(snapshot.front().size(), 640u);
    EXPECT_TRUE(same) << "the snapshot differs from the window";
    // Not a blank page: the background's top and bottom rows differ.
    EXPECT_NE(snapshot.front(), snapshot.back());

    // A path it cannot write answers an error and leaves nothing behind.
    const std::filesystem::path missing = home / "no-such-folder" / "page.png";
    EXPECT_EQ(sim.Ask("snapshot " + missing.string()).rfind("error", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    EXPECT_EQ(sim.Terminate(), 0);
}

TEST_F(KalmorSimOnDisplay, ASecondLaunchLeavesTheRunningEditorAloneAndTheNextStartRestoresThePosition)
{
    {
        SimProcess first(home);
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(WaitFor([&] { return first.Ask("connected") == "connected 1"; }));
        const std::vector<long> at = first.Numbers("position");

        SimProcess second(home);
        ASSERT_TRUE(second.Start());
        EXPECT_EQ(second.WaitForExit(10000), 0);
        EXPECT_EQ(KalmorWindows().size(), 1u);
        EXPECT_EQ(first.Numbers("position"), at);

        Shell("xdotool windowmove " + KalmorWindows().at(0) + " 210 140");
        ASSERT_TRUE(WaitFor([&] { return first.Numbers("position") == std::vector<long>{210, 140}; }));
        EXPECT_EQ(first.Terminate(), 0);
    }
    SimProcess next(home);
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(WaitFor([&] { return next.Ask("connected") == "connected 1"; }));
    EXPECT_EQ(next.Numbers("position"), (std::vector<long>{210, 140}));
    EXPECT_EQ(next.Terminate(), 0);
}

}  // namespace
