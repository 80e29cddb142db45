// kalmor-sim as a user meets it, on the virtual display: driven through its control channel and
// with xdotool, as a separate process.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PreferenceWord.h"
#include "platform/PreferenceStore.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/KeyFilePreferences.h"
#include "tests/display/DisplayTestHelpers.h"

extern char** environ;

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// One run of kalmor-sim with its own home: preferences, support folder and instance lock.
class SimProcess {
public:
    explicit SimProcess(const std::filesystem::path& home) : m_home(home) {}
    ~SimProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0) {
            close(m_in);
        }
        if (m_out >= 0) {
            close(m_out);
        }
    }

    bool Start()
    {
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
            return false;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_RUNTIME_DIR=" + (m_home / "runtime").string());
        env.push_back("XDG_CONFIG_HOME=" + (m_home / "config").string());
        env.push_back("XDG_DATA_HOME=" + (m_home / "data").string());
        env.push_back("KALMOR_SIM_CONTROL=1");
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(KALMOR_SIM_PROGRAM), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const int spawned = posix_spawn(&m_pid, KALMOR_SIM_PROGRAM, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        if (spawned != 0) {
            m_pid = -1;
        }
        return spawned == 0;
    }

    // One command and its answer line; empty when none came.
    std::string Ask(const std::string& command)
    {
        const std::string line = command + "\n";
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return {};
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_buffer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                char chunk[256];
                const ssize_t n = read(m_out, chunk, sizeof chunk);
                if (n <= 0) {
                    break;
                }
                m_buffer.append(chunk, static_cast<std::size_t>(n));
            }
        }
        const std::size_t at = m_buffer.find('\n');
        if (at == std::string::npos) {
            return {};
        }
        const std::string answer = m_buffer.substr(0, at);
        m_buffer.erase(0, at + 1);
        return answer;
    }

    // The numbers of an answer after its first word.
    std::vector<long> Numbers(const std::string& command)
    {
        std::istringstream in(Ask(command));
        std::string word;
        in >> word;
        std::vector<long> numbers;
        long n = 0;
        while (in >> n) {
            numbers.push_back(n);
        }
        return numbers;
    }

    // The exit status once the process ends by itself within the time, else -1.
    int WaitForExit(int timeoutMs)
    {
        int status = 0;
        const bool ended = WaitFor(
            [&] {
                const pid_t r = waitpid(m_pid, &status, WNOHANG);
                return r == m_pid;
            },
            timeoutMs);
        if (!ended) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int Terminate()
    {
        kill(m_pid, SIGTERM);
        return WaitForExit(20000);
    }

    pid_t Pid() const { return m_pid; }

private:
    std::filesystem::path m_home;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

class KalmorSimOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(120);
        static int serial = 0;
        home = std::filesystem::temp_directory_path() /
               ("kalmor-sim-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(home);
        alarm(0);
    }

    // The X windows titled exactly "Kalmor".
    std::vector<std::string> KalmorWindows()
    {
        std::vector<std::string> ids;
        std::istringstream in(Shell("xdotool search --onlyvisible --name '^Kalmor$' 2>/dev/null"));
        std::string id;
        while (in >> id) {
            ids.push_back(id);
        }
        return ids;
    }

    std::optional<std::uint32_t> SavedPosition()
    {
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        platform::KeyFilePreferenceBackend backend;
        platform::PreferenceBackend* previous = platform::SetPreferenceBackend(&backend);
        std::uint32_t word = 0;
        const bool found = ReadPreferenceWord("com.Brevan.Kalmor", "MainWindow_p", word);
        platform::SetPreferenceBackend(previous);
        unsetenv("XDG_CONFIG_HOME");
        return found ? std::optional<std::uint32_t>(word) : std::nullopt;
    }

    std::filesystem::path home;
};

// The control with the tag as the channel reports it.
struct Control {
    long left = 0, top = 0, right = 0, bottom = 0, value = 0;
    bool shown = false, visible = false, enabled = false;
};

std::optional<Control> ControlOf(SimProcess& sim, const std::string& tag)
{
    const std::vector<long> n = sim.Numbers("control " + tag);
    if (n.size() != 9) {
        return std::nullopt;
    }
    return Control{n[1], n[2], n[3], n[4], n[5], n[6] != 0, n[7] != 0, n[8] != 0};
}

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
    EXPECT_EQ(SavedPosition(), std::optional<std::uint32_t>(90u << 16 | 150u));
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
