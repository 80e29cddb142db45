/*
 * Runs the window base against fake preferences, a fake event loop and a fake window host, and
 * reads the results back from those fakes. The paths covered are placement and size when a window
 * is created, what is stored when it closes, posted messages from the queue through the host's
 * event to the handler, child windows, and input on its way to the page managers. Stored entries
 * are keyed by the window's name, with _p for the position and _s for the size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/CBaseWindow.h"
#include "app/PreferenceWord.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeWindowHost.h"
#include "toolkit/CCPageManager.h"

namespace {

using Point = platform::FakeWindowHost::Point;

constexpr const char* kDomain = "com.Brevan.Kalmor";

// Lowest byte first: PositionWord(300, 200) is 0x00C8012C and becomes 44, 1, 200, 0.
std::vector<std::uint8_t> WordBytes(std::uint32_t word)
{
    return {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16), std::uint8_t(word >> 24)};
}

// Top goes in the high half, left in the low. The mask matters for a negative left: -300 is
// 0xFFFFFED4, and its upper bits would overwrite the top.
std::uint32_t PositionWord(std::int32_t left, std::int32_t top)
{
    return std::uint32_t(top) << 16 | (std::uint32_t(left) & 0xFFFF);
}

// A window base that keeps the messages its pending queue hands over, as a subclass drains them.
class DrainingWindow : public CBaseWindow {
public:
    using CBaseWindow::CBaseWindow;

    bool HandleWindowEvent(platform::WindowEvent& event) override
    {
        events.push_back(event.kind);
        CCMsg message;
        // Empties the whole queue on whatever event comes, so a later event may find nothing left.
        while (TakePendingMessage(message)) {
            drained.push_back(message.m_id);
        }
        return false;
    }

    std::vector<platform::WindowEventKind> events;
    std::vector<std::int32_t> drained;
};

class WindowBaseTest : public testing::Test {
protected:
    platform::FakePreferenceStore& Store() { return preferences.Domain(kDomain); }

    // A 640 x 650 window named "MainWindow" on a display of the given bounds.
    std::unique_ptr<DrainingWindow> MakeWindow(bool centre, const platform::PixelRect& display = {0, 0, 1440, 900})
    {
        // Display, size and centring are set before Create, because the placement the tests read
        // is settled there.
        host.SetMainDisplay(display);
        auto window = std::make_unique<DrainingWindow>(host, loop, nullptr, "MainWindow");
        window->SetWidth(640);
        window->SetHeight(650);
        window->SetOption(0, centre);
        window->Create("Kalmor");
        return window;
    }

    // An empty result keeps a missing entry apart from a stored word of 0.
    std::optional<std::uint32_t> Saved(const char* key)
    {
        std::uint32_t word = 0;
        if (!ReadPreferenceWord(kDomain, key, word)) {
            return std::nullopt;
        }
        return word;
    }

    platform::FakePreferenceBackend preferences;
    // Declared before the host, which is built on it, and so destroyed after it.
    platform::FakeEventLoop loop;
    platform::FakeWindowHost host{loop};
};

TEST_F(WindowBaseTest, TheSavedPositionIsRestoredPulledOntoTheDisplayOrTheWindowIsCentred)
{
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> stored;  // nullopt: nothing stored
        bool unreadable;
        bool centre;
        platform::PixelRect display;
        Point expected;
        std::optional<platform::PixelRect> workArea = std::nullopt;  // nullopt: the whole display
    };
    const platform::PixelRect mac{0, 0, 1440, 900};
    // A screen shorter than the window, with a panel along its top.
    const platform::PixelRect low{0, 0, 1366, 600};
    const platform::PixelRect belowPanel{0, 27, 1366, 600};
    // Centring gives (1440 - 640) / 2 = 400 and (900 - 650) / 2 = 125. Pulling back leaves one
    // pixel at the far edge: 1440 - 640 - 1 = 799 and 900 - 650 - 1 = 249. On the low screen (600
    // - 650) / 2 is negative, so the top becomes that of the screen, 0, or of the work area, 27.
    // The five bytes are the word for (300, 200) with one byte too many, so the length alone makes
    // them fail.
    const Case cases[] = {
        {"nothing stored: centred on the display", std::nullopt, false, true, mac, {400, 125}},
        {"nothing stored and no centring: the stored bounds", std::nullopt, false, false, mac, {100, 100}},
        {"a stored position", WordBytes(PositionWord(300, 200)), false, true, mac, {300, 200}},
        {"a negative top becomes 0", WordBytes(PositionWord(20, -10)), false, true, mac, {20, 0}},
        {"a negative left becomes 0", WordBytes(PositionWord(-300, 40)), false, true, mac, {0, 40}},
        {"too far right: pulled back", WordBytes(PositionWord(1000, 50)), false, true, mac, {799, 50}},
        {"too far down: pulled back", WordBytes(PositionWord(10, 800)), false, true, mac, {10, 249}},
        {"a window larger than the display goes to the corner", WordBytes(PositionWord(10, 10)), false, true,
         {0, 0, 600, 600}, {0, 0}},
        {"centred on a primary monitor that is not at the origin", std::nullopt, false, true,
         {1920, 0, 3360, 900}, {2320, 125}},
        {"a position off the primary monitor is pulled onto it", WordBytes(PositionWord(20, 10)), false, true,
         {1920, 0, 3360, 900}, {1920, 10}},
        {"three bytes do not parse: centred", std::vector<std::uint8_t>{1, 2, 3}, false, true, mac, {400, 125}},
        {"five bytes do not parse: centred", std::vector<std::uint8_t>{44, 1, 200, 0, 0}, false, true, mac,
         {400, 125}},
        {"a decimal text does not parse: centred", std::vector<std::uint8_t>{'1', '2', '3', '4', '5', 0}, false, true, mac,
         {400, 125}},
        {"an unreadable entry: centred", std::nullopt, true, true, mac, {400, 125}},
        {"centred on a screen shorter than the window: the top stays on the screen", std::nullopt, false, true, low,
         {363, 0}},
        {"centred on a shorter screen with a panel: the top stays below the panel", std::nullopt, false, true, low,
         {363, 27}, belowPanel},
        {"restored on a shorter screen with a panel: below the panel", WordBytes(PositionWord(300, 200)), false, true,
         low, {300, 27}, belowPanel},
        {"a stored top under a panel of a taller screen comes below it", WordBytes(PositionWord(20, 5)), false, true,
         mac, {20, 22}, platform::PixelRect{0, 22, 1440, 900}},
        {"a work area lower down leaves a top below it alone", WordBytes(PositionWord(20, 40)), false, true, mac,
         {20, 40}, platform::PixelRect{0, 22, 1440, 900}},
    };
    for (const Case& c : cases) {
        // Closing a window stores its position, so each case gets its own backend. It is declared
        // before the window and therefore still there when the window closes.
        platform::FakePreferenceBackend fresh;
        platform::FakePreferenceStore& store = fresh.Domain(kDomain);
        if (c.stored) {
            store.Put("MainWindow_p", *c.stored);
        }
        if (c.unreadable) {
            store.PutUnreadable("MainWindow_p");
        }
        platform::FakeEventLoop caseLoop;
        platform::FakeWindowHost caseHost(caseLoop);
        caseHost.SetMainDisplay(c.display);
        if (c.workArea) {
            caseHost.SetWorkArea(*c.workArea);
        }
        DrainingWindow window(caseHost, caseLoop, nullptr, "MainWindow");
        window.SetWidth(640);
        window.SetHeight(650);
        window.SetOption(0, c.centre);
        window.Create("Kalmor");
        const platform::PixelRect r = caseHost.ContentRect();
        // The inner parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Point{r.left, r.top}), c.expected) << c.name;
        // Only the position gives way: the size stays 640 x 650 even on a display of 600 x 600.
        EXPECT_EQ(r.Width(), 640) << c.name;
        EXPECT_EQ(r.Height(), 650) << c.name;
    }
}

TEST_F(WindowBaseTest, ClosingSavesThePositionAsTopAndLeftWordsAndNeverTheSizeUnasked)
{
    auto window = MakeWindow(true);
    host.Move(321, 45);
    // Destroying the window is what stores the position, here the one after the move: 45 x 65536 +
    // 321 = 2949441.
    window.reset();
    EXPECT_EQ(Saved("MainWindow_p"), PositionWord(321, 45));
    EXPECT_FALSE(Store().Has("MainWindow_s"));
    EXPECT_EQ(host.DisposeCalls(), 1);
    EXPECT_FALSE(host.Exists());
}

TEST_F(WindowBaseTest, TheSizeIsKeptOnlyWithItsOptionAndRestoredWithinTheDisplay)
{
    struct Case {
        std::uint32_t word;  // height x 65536 + width
        Point size;
    };
    // Sizes are held between 50 and the display: 20 wide becomes 50 and 5000 high becomes 900,
    // while 500 x 400 stays; 2000 wide becomes 1440 and 0 high becomes 50.
    const Case cases[] = {
        {5000u << 16 | 20u, {50, 900}},
        {400u << 16 | 500u, {500, 400}},
        {0u << 16 | 2000u, {1440, 50}},
    };
    for (const Case& c : cases) {
        platform::FakePreferenceBackend fresh;
        fresh.Domain(kDomain).Put("MainWindow_s", WordBytes(c.word));
        platform::FakeEventLoop caseLoop;
        platform::FakeWindowHost caseHost(caseLoop);
        caseHost.SetMainDisplay({0, 0, 1440, 900});
        {
            // The block ends the window's life, so that the size it stores on closing can be read
            // below.
            DrainingWindow window(caseHost, caseLoop, nullptr, "MainWindow");
            window.SetOption(1, true);
            window.Create("Kalmor");
            const platform::PixelRect r = caseHost.ContentRect();
            EXPECT_EQ((Point{r.Width(), r.Height()}), c.size) << c.word;
            EXPECT_EQ((Point{window.m_width, window.m_height}), c.size) << c.word;
            EXPECT_LE(r.right, 1440) << c.word;
        }
        std::uint32_t saved = 0;
        ASSERT_TRUE(ReadPreferenceWord(kDomain, "MainWindow_s", saved));
        // The size after clamping is stored, not the one read: the first case leaves 900 x 65536 +
        // 50.
        EXPECT_EQ(saved, std::uint32_t(c.size.y) << 16 | std::uint32_t(c.size.x)) << c.word;
    }
}

TEST_F(WindowBaseTest, FloatingOnAndOffRaisesTheWindowAndReturnsItToTheNormalLevel)
{
    auto window = MakeWindow(true);
    // Create may bring the window forward too, so only the increase is compared.
    const int fronts = host.BringToFrontCalls();
    window->SetFloating(true);
    EXPECT_EQ(host.BringToFrontCalls(), fronts + 1);
    window->SetFloating(false);
    EXPECT_EQ(host.KeepAbove(), (std::vector<bool>{true, false}));
    window->Collapse();
    EXPECT_EQ(host.IconifyCalls(), 1);
}

TEST_F(WindowBaseTest, ThreeMessagesPostedBeforeTheEventAreDrainedInOrderByOne)
{
    auto window = MakeWindow(true);
    for (std::int32_t id : {7, 8, 9}) {
        window->PostMessage(CCMsg(kMsgSetValue, id, 1, 1.0f, nullptr));
    }
    // Each post puts the message in the window's own queue and one event in the host; nothing is
    // drained until the loop runs.
    EXPECT_EQ(window->PendingMessages(), 3u);
    ASSERT_EQ(host.Posted().size(), 3u);
    EXPECT_EQ(host.Posted()[0], (platform::FakeWindowHost::PostedRecord{kPendingMessagesClass, kPendingMessagesKind}));
    loop.RunPending();
    // The first posted event drains all three; the other two find the queue empty.
    EXPECT_EQ(window->drained, (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_EQ(window->events.size(), 3u);
    EXPECT_EQ(window->PendingMessages(), 0u);
}

TEST_F(WindowBaseTest, AMessagePostedWithoutAWindowWaitsInTheQueue)
{
    DrainingWindow window(host, loop, nullptr, "MainWindow");
    // Create was not called, so there is no window to post an event to; the message is only
    // queued.
    window.PostMessage(CCMsg(kMsgSetValue, 298, 1, 1.0f, nullptr));
    EXPECT_EQ(window.PendingMessages(), 1u);
    EXPECT_TRUE(host.Posted().empty());
}

TEST_F(WindowBaseTest, AWindowDestroyedFromOutsideIsMarkedGoneAndTheProgramAskedToQuit)
{
    auto window = MakeWindow(true);
    host.DestroyFromOutside();
    // The object outlives its window: it stays readable here and is deleted by its owner below.
    EXPECT_TRUE(window->m_disposed);
    EXPECT_EQ(loop.QuitRequests(), 1);
    // Its handler is gone: a new window in the same host tells it nothing.
    ASSERT_TRUE(host.Create("again", 10, 10));
    platform::WindowEvent key;
    key.kind = platform::WindowEventKind::kKeyDown;
    host.Deliver(key);
    EXPECT_TRUE(window->events.empty());
    host.Dispose();
    // The owner deletes it; with no window left, no position is saved.
    window.reset();
    EXPECT_FALSE(Store().Has("MainWindow_p"));
}

TEST_F(WindowBaseTest, ChildrenComeToTheFrontFirstAndGoWithTheirParent)
{
    auto parent = MakeWindow(true);
    platform::FakeWindowHost childHost(loop);
    // Owned by the parent, which deletes it in parent.reset(); the test must not delete it. The
    // reset has to come while childHost still exists.
    auto* child = new DrainingWindow(childHost, loop, parent.get(), nullptr);
    child->Create("child");
    ASSERT_EQ(parent->Children(), (std::vector<CBaseWindow*>{child}));
    std::vector<CBaseWindow*> visited;
    EXPECT_FALSE(parent->ForEachChild([&](CBaseWindow* w) {
        visited.push_back(w);
        return false;
    }));
    EXPECT_EQ(visited, (std::vector<CBaseWindow*>{child}));

    const int parentFronts = host.BringToFrontCalls();
    platform::WindowEvent activated;
    activated.kind = platform::WindowEventKind::kActivated;
    host.Deliver(activated);
    EXPECT_EQ(childHost.BringToFrontCalls(), 1);
    EXPECT_EQ(host.BringToFrontCalls(), parentFronts + 1);
    // The counter has to be back at 0 once the event is handled, with each window raised exactly
    // once.
    EXPECT_EQ(parent->m_activating, 0);

    parent.reset();
    EXPECT_FALSE(childHost.Exists());
}

TEST_F(WindowBaseTest, OptionsBeyondTheTwoReadFalseAndChangeNothing)
{
    DrainingWindow window(host, loop, nullptr, nullptr);
    EXPECT_FALSE(window.SetOption(2, true));
    EXPECT_FALSE(window.GetOption(2));
    // SetOption returns the value held before the call: option 0 starts false, so the first call
    // gives false and the second, which clears it, gives true.
    EXPECT_FALSE(window.SetOption(0, true));
    EXPECT_TRUE(window.SetOption(0, false));
}

// A page manager that only records what it is offered.
class RecordingManager : public CCPageManager {
public:
    RecordingManager() : CCPageManager(CCRect{0, 0, 640, 650}) {}
    void FlushRect(const CCRect&) override {}
    bool DispatchEvent(CCMsg* msg) override
    {
        types.push_back(msg->m_type);
        // Lets a test choose whether the event stops here or goes on to the next manager.
        return takes;
    }
    std::vector<std::int16_t> types;
    bool takes = false;
};

TEST_F(WindowBaseTest, InputGoesToTheAttachedPageManagersInOrderUntilOneTakesIt)
{
    auto window = MakeWindow(true);
    RecordingManager first;
    RecordingManager second;
    window->AttachPageManager(&first);
    window->AttachPageManager(&second);
    first.takes = true;

    platform::WindowEvent down;
    down.kind = platform::WindowEventKind::kMouseDown;
    down.x = 10;
    down.y = -5;  // above the page, in the window: the window base still takes it
    down.overWindow = true;
    down.button = 1;
    down.clickCount = 1;
    EXPECT_TRUE(host.Deliver(down));
    EXPECT_TRUE(window->m_mouseTracking);
    EXPECT_EQ(first.types, std::vector<std::int16_t>{kMsgMouseDown});
    // The first manager takes the press, so the second must not be offered it.
    EXPECT_TRUE(second.types.empty());

    first.takes = false;
    platform::WindowEvent key;
    key.kind = platform::WindowEventKind::kKeyUp;
    key.character = -114;
    // Neither manager takes the key, so both are offered it, and Deliver is still expected to
    // return true.
    EXPECT_TRUE(host.Deliver(key));
    EXPECT_EQ(second.types, std::vector<std::int16_t>{kMsgKeyUp});
}

}  // namespace
