#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeWindowTarget.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFadeAnimator.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPageObject.h"

// While set, every thread the process starts fails to start, as it does when the system is out of
// threads or memory for a stack. The program's own pthread_create comes before the C library's
// (or the sanitizer's), so std::thread reaches it.
namespace {
std::atomic<bool> g_refuseThreads{false};
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (g_refuseThreads.load() || next == nullptr) {
        return EAGAIN;
    }
    return next(thread, attributes, start, argument);
}

namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kHeight = 60;

// Paints its whole rect in one colour and keeps the fade-done messages it receives.
class Swatch : public CCPageObject {
public:
    Swatch(const CCRect& rect, CCColor colour) : CCPageObject(rect), m_colour(colour) {}
    void Draw(CCDrawContext* context) override
    {
        context->FillColour(ColourHolder{m_colour, {0, 0, 0, 255}}, m_rect);
    }
    bool OnMessage(CCMsg* msg) override
    {
        if (msg->m_type != kMsgFadeDone) {
            return false;
        }
        m_done.push_back(platform::GetClock().NowMs());
        if (m_onDone) {
            m_onDone();
        }
        return true;
    }
    CCColor m_colour;
    std::vector<std::uint32_t> m_done;  // when each done message arrived
    std::function<void()> m_onDone;
};

// A page over an offscreen context whose flushes are logged with the watched object's alpha, and
// copied to a window in memory when it has one.
class FadeManager : public CCPageManager {
public:
    explicit FadeManager(bool withWindow) : CCPageManager({0, 0, kWidth, kHeight}), m_offscreenContext(kWidth, kHeight)
    {
        if (withWindow) {
            m_target = std::make_unique<platform::FakeWindowTarget>(kWidth, kHeight);
            m_window = std::make_unique<CCDrawContext>(m_target.get(), CCRect{0, 0, kWidth, kHeight});
        }
        m_background = new Swatch({0, 0, kWidth, kHeight}, {20, 60, 200, 255});
        AddChild(m_background);
        m_swatch = new Swatch({10, 10, 40, 30}, {230, 40, 20, 255});
        m_background->AddChild(m_swatch);
        m_offscreen = &m_offscreenContext;
        m_drawingEnabled = 1;
        m_windowLive = 1;
    }
    ~FadeManager() override
    {
        StopFades();
        m_offscreen = nullptr;
    }

    void FlushRect(const CCRect& rect) override
    {
        const bool fromWorker = std::this_thread::get_id() != m_mainThread;
        m_flushes.push_back({rect, m_swatch != nullptr ? m_swatch->m_alpha : std::uint8_t{0}, fromWorker});
        if (fromWorker && m_workerFlushes != nullptr) {
            ++*m_workerFlushes;
        }
        if (m_window) {
            m_window->CopyFrom(&m_offscreenContext, {rect.left, rect.top}, {rect.left, rect.top},
                               {rect.Width(), rect.Height()});
        }
    }

    struct Flush {
        CCRect rect;
        std::uint8_t alpha;
        bool fromWorker;
    };
    CCDrawContext m_offscreenContext;
    std::unique_ptr<platform::FakeWindowTarget> m_target;
    std::unique_ptr<CCDrawContext> m_window;
    Swatch* m_background = nullptr;
    Swatch* m_swatch = nullptr;
    std::vector<Flush> m_flushes;
    std::thread::id m_mainThread = std::this_thread::get_id();
    // Counts the worker's flushes where a test can still read them once the manager is gone.
    std::atomic<int>* m_workerFlushes = nullptr;
};

// Fades on virtual time. The worker is real: after every move of the clock the test waits until
// it is blocked again, so each step sees what the worker made of that moment.
class FadeTest : public testing::Test {
protected:
    static constexpr std::uint32_t kStart = 1000;

    // The worker has dealt with the current time and waits again.
    void Settle() { ASSERT_TRUE(m_clock->WaitForBlockedWaiters(1)) << "the fade worker never went back to waiting"; }

    // Moves the clock on one millisecond at a time; returns the swatch's alpha after each.
    std::vector<std::uint8_t> Run(std::uint32_t ms)
    {
        std::vector<std::uint8_t> alphas;
        for (std::uint32_t i = 0; i < ms; ++i) {
            m_clock->Advance(1);
            Settle();
            alphas.push_back(Alpha());
        }
        return alphas;
    }

    std::uint8_t Alpha()
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
        return m_manager->m_swatch->m_alpha;
    }

    // As the main thread's event handling does: under the page-manager lock.
    void SetEnabled(bool enabled)
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
        m_manager->m_swatch->SetEnabled(enabled, 0);
    }
    void FadeTo(std::uint8_t alpha, std::int32_t speed)
    {
        m_manager->FadeTo(m_manager->m_swatch, alpha, speed, kMsgFadeDone);
    }

    std::size_t Flushes()
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
        return m_manager->m_flushes.size();
    }

    platform::ScopedFakeClock m_clock{kStart};  // outlives the worker
    std::unique_ptr<FadeManager> m_manager = std::make_unique<FadeManager>(false);
};

// The first index at which the alphas reach `target`, or -1.
int ReachedAt(const std::vector<std::uint8_t>& alphas, std::uint8_t target)
{
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        if (alphas[i] == target) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(FadeTest, DisablingStepsThroughEveryAlphaToTheDisabledAlphaIn414Ms)
{
    Settle();
    SetEnabled(false);
    Settle();
    const std::vector<std::uint8_t> alphas = Run(500);
    ASSERT_EQ(ReachedAt(alphas, kDisabledAlpha), 413) << "48 is reached 414 ms after the start";
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        ASSERT_LE(alphas[i - 1] - alphas[i], 1) << "a step skipped a value at " << i + 1 << " ms";
        ASSERT_GE(alphas[i - 1], alphas[i]);
    }
    // One repaint of the swatch alone for every value from 254 down to 48, each from the worker.
    ASSERT_EQ(m_manager->m_flushes.size(), 207u);
    for (std::size_t i = 0; i < m_manager->m_flushes.size(); ++i) {
        const FadeManager::Flush& f = m_manager->m_flushes[i];
        EXPECT_EQ(f.alpha, 254 - i);
        EXPECT_EQ(f.rect, m_manager->m_swatch->m_rect);
        EXPECT_TRUE(f.fromWorker);
    }

    SetEnabled(true);
    Settle();
    const std::vector<std::uint8_t> back = Run(500);
    EXPECT_EQ(ReachedAt(back, 255), 413);
    EXPECT_EQ(m_manager->m_swatch->m_done, (std::vector<std::uint32_t>{kStart + 914}))
        << "the enabled swatch hears that its fade is done, once it is";
}

TEST_F(FadeTest, DurationIsSpeedTimesDistanceOverTen)
{
    struct Case {
        std::uint8_t from;
        std::uint8_t to;
        std::int32_t speed;
        int reachedAfterMs;  // the first millisecond at which the target shows
    };
    const Case cases[] = {
        {255, 190, 20, 130}, {48, 255, 20, 414}, {255, 0, 1, 25}, {100, 101, 20, 2}, {200, 10, 0, 0},
        // A negative speed is no speed at all: the target at once, not a duration that wraps.
        {200, 10, -20, 0}, {10, 200, std::numeric_limits<std::int32_t>::min(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.from} << " to " << int{c.to} << " at speed " << c.speed);
        {
            std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
            m_manager->m_swatch->m_alpha = c.from;
        }
        FadeTo(c.to, c.speed);
        Settle();
        if (c.reachedAfterMs == 0) {
            EXPECT_EQ(Alpha(), c.to) << "a fade without duration ends in its first pass";
            continue;
        }
        EXPECT_EQ(Alpha(), c.from);
        const std::vector<std::uint8_t> alphas = Run(static_cast<std::uint32_t>(c.reachedAfterMs) + 10);
        EXPECT_EQ(ReachedAt(alphas, c.to) + 1, c.reachedAfterMs);
    }
}

TEST_F(FadeTest, ASecondFadeStartsFromTheAlphaReachedAndReplacesTheFirst)
{
    Settle();
    SetEnabled(false);
    Settle();
    Run(100);
    ASSERT_EQ(Alpha(), 205);
    SetEnabled(true);  // 50 steps back at 2 ms each
    Settle();
    const std::vector<std::uint8_t> alphas = Run(600);
    EXPECT_EQ(ReachedAt(alphas, 255), 99);
    EXPECT_EQ(ReachedAt(alphas, kDisabledAlpha), -1) << "the first fade goes on no more";
    EXPECT_EQ(m_manager->m_swatch->m_done, (std::vector<std::uint32_t>{kStart + 200}));
}

TEST_F(FadeTest, WithoutALiveWindowOrWhileHiddenTheAlphaIsSetAtOnce)
{
    struct Case {
        const char* what;
        std::uint8_t windowLive;
        std::uint8_t visible;
        std::uint8_t shown;
    };
    const Case cases[] = {{"window not live", 0, 1, 1}, {"object not visible", 1, 0, 1}, {"object not shown", 1, 1, 0}};
    std::uint8_t target = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Swatch* swatch = m_manager->m_swatch;
        swatch->m_done.clear();
        m_manager->m_windowLive = c.windowLive;
        swatch->m_visible = c.visible;
        swatch->m_shown = c.shown;
        FadeTo(target, 20);
        EXPECT_EQ(swatch->m_alpha, target);
        EXPECT_EQ(swatch->m_done.size(), c.visible != 0 && c.shown != 0 ? 1u : 0u)
            << "the done message goes into the subtree, which a hidden object does not take";
        target = static_cast<std::uint8_t>(target + 50);
        swatch->m_visible = 1;
        swatch->m_shown = 1;
        m_manager->m_windowLive = 1;
    }
    std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
    for (const FadeManager::Flush& f : m_manager->m_flushes) {
        EXPECT_FALSE(f.fromWorker) << "nothing was animated";
    }
}

TEST_F(FadeTest, AfterStopFadesRequestsAreDroppedAndAlphasStay)
{
    Settle();
    SetEnabled(false);
    Settle();
    Run(100);
    m_manager->StopFades();
    Run(600);
    EXPECT_EQ(Alpha(), 205);
    SetEnabled(true);
    Run(600);
    EXPECT_EQ(Alpha(), 205);
    EXPECT_TRUE(m_manager->m_swatch->m_done.empty());
}

TEST_F(FadeTest, DeletingAFadingSubtreeEndsItsFadesAndTheWorkerWaitsForever)
{
    Swatch* inner = new Swatch({15, 15, 20, 20}, {0, 255, 0, 255});
    m_manager->m_swatch->AddChild(inner);
    Settle();
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
        inner->SetEnabled(false, 0);
        m_manager->m_swatch->SetEnabled(false, 0);
    }
    Settle();
    Run(50);
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
        delete m_manager->m_swatch;  // takes the inner swatch with it
        m_manager->m_swatch = nullptr;
    }
    const std::size_t flushes = Flushes();
    m_clock->Advance(100000);
    Settle();
    EXPECT_EQ(Flushes(), flushes) << "no fade touched a deleted object";
}

TEST_F(FadeTest, ADoneHandlerMayStartTheNextFade)
{
    Swatch* swatch = m_manager->m_swatch;
    FadeManager* manager = m_manager.get();
    swatch->m_onDone = [swatch, manager] {
        swatch->m_onDone = nullptr;
        manager->FadeTo(swatch, 255, kEnableFadeSpeed, kMsgFadeDone);  // on the worker, inside its pass
    };
    Settle();
    FadeTo(kDisabledAlpha, kEnableFadeSpeed);
    Settle();
    const std::vector<std::uint8_t> alphas = Run(900);
    EXPECT_EQ(ReachedAt(alphas, kDisabledAlpha), 413);
    EXPECT_EQ(alphas.back(), 255);
    EXPECT_EQ(swatch->m_done, (std::vector<std::uint32_t>{kStart + 414, kStart + 828}));
}

TEST_F(FadeTest, AFadeToTheCurrentAlphaRepaintsOnceAndReportsDone)
{
    Settle();
    FadeTo(255, 20);
    Settle();
    EXPECT_EQ(Flushes(), 1u);
    EXPECT_EQ(m_manager->m_swatch->m_done, (std::vector<std::uint32_t>{kStart}));

    // The alpha moves before the worker's pass: the fade still ends there, instead of repainting
    // and reporting on every pass without a pause.
    {
        std::lock_guard<std::recursive_mutex> lock(m_manager->m_mutex);
        FadeTo(255, 20);
        m_manager->m_swatch->m_alpha = 100;
    }
    Settle();
    Run(10);
    EXPECT_EQ(m_manager->m_swatch->m_done.size(), 2u);
    EXPECT_EQ(Alpha(), 100);
}

TEST_F(FadeTest, StoppingSignalsEveryFivePollMillisecondsUntilTheWorkerHasLeft)
{
    Settle();
    SetEnabled(false);
    Settle();
    Run(20);
    const std::size_t sleepsBefore = m_clock->Sleeps().size();
    const std::uint32_t stoppedAt = m_clock->NowMs();
    m_manager.reset();
    EXPECT_EQ(m_clock->Waiters(), 0u) << "the worker has left the clock";
    const std::vector<std::uint32_t>& sleeps = m_clock->Sleeps();
    ASSERT_GT(sleeps.size(), sleepsBefore);
    for (std::size_t i = sleepsBefore; i < sleeps.size(); ++i) {
        EXPECT_EQ(sleeps[i], stoppedAt + kFadeQuitPollMs * (i - sleepsBefore + 1));
    }
}

TEST(FadeWorkerTest, WithoutAWorkerFadesArriveAtOnceAndStoppingWaitsForNothing)
{
    g_refuseThreads = true;
    auto manager = std::make_unique<FadeManager>(false);
    g_refuseThreads = false;
    Swatch* swatch = manager->m_swatch;
    manager->FadeTo(swatch, 120, kEnableFadeSpeed, kMsgFadeDone);
    EXPECT_EQ(swatch->m_alpha, 120) << "the fade was left to a worker that does not exist";
    EXPECT_EQ(swatch->m_done.size(), 1u);
    {
        std::lock_guard<std::recursive_mutex> lock(manager->m_mutex);
        swatch->SetEnabled(false, 0);
    }
    EXPECT_EQ(swatch->m_alpha, kDisabledAlpha);
    ASSERT_FALSE(manager->m_flushes.empty());
    for (const FadeManager::Flush& f : manager->m_flushes) {
        EXPECT_FALSE(f.fromWorker);
    }
    manager.reset();  // a wait for the missing worker would never end
}

// A page object that runs a function as it is deleted.
class Tripwire : public CCPageObject {
public:
    explicit Tripwire(std::function<void()> onDelete) : CCPageObject(CCRect{0, 0, 1, 1}), m_onDelete(std::move(onDelete))
    {
    }
    ~Tripwire() override { m_onDelete(); }

private:
    std::function<void()> m_onDelete;
};

// A manager whose destructor leaves the fades running, as a subclass that forgot them would. Its
// window is gone by then, as the editor's is when it closes.
class UnstoppedManager : public CCPageManager {
public:
    UnstoppedManager() : CCPageManager({0, 0, kWidth, kHeight}) { m_windowLive = 1; }
    ~UnstoppedManager() override { m_windowLive = 0; }
    void FlushRect(const CCRect&) override {}
};

TEST(FadeWorkerTest, TheManagerStopsTheFadesBeforeItDeletesItsTree)
{
    platform::ScopedFakeClock clock(1000);
    auto manager = std::make_unique<UnstoppedManager>();
    Swatch* swatch = nullptr;
    int alphaAtDelete = -1;
    int alphaLater = -1;
    // Deleted first: the fading swatch after it is still there.
    manager->AddChild(new Tripwire([&] {
        alphaAtDelete = swatch->m_alpha;
        clock->Advance(100);
        ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
        alphaLater = swatch->m_alpha;
    }));
    swatch = new Swatch({10, 10, 40, 30}, {230, 40, 20, 255});
    manager->AddChild(swatch);
    ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
    manager->FadeTo(swatch, kDisabledAlpha, kEnableFadeSpeed, kMsgFadeDone);
    ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
    clock->Advance(50);
    ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
    manager.reset();
    EXPECT_EQ(alphaAtDelete, 230);
    EXPECT_EQ(alphaLater, alphaAtDelete) << "the worker stepped a tree that was being deleted";
}

// Real time and the real worker: stopping joins whatever the worker is doing, and a fade drawn
// by the worker leaves the window with the pixels the main thread draws for the same alpha.
TEST(FadeWorkerTest, StoppingJoinsAWorkerThatWaitsOrFades)
{
    for (int round = 0; round < 20; ++round) {
        const bool fading = round % 4 < 2;
        std::atomic<int> workerFlushes{0};
        {
            FadeManager manager(round % 2 == 0);
            manager.m_workerFlushes = &workerFlushes;
            if (fading) {
                {
                    std::lock_guard<std::recursive_mutex> lock(manager.m_mutex);
                    manager.m_swatch->SetEnabled(false, 0);
                }
                // Stopped in the middle of the fade (414 ms), with the worker busy.
                for (int ms = 0; ms < 400 && workerFlushes.load() == 0; ++ms) {
                    platform::GetClock().SleepFor(1);
                }
                ASSERT_GT(workerFlushes.load(), 0) << "round " << round << ": the worker never drew the fade";
            }
            platform::GetClock().SleepFor(static_cast<std::uint32_t>(round % 3));
        }
        const int atStop = workerFlushes.load();
        platform::GetClock().SleepFor(20);
        EXPECT_EQ(workerFlushes.load(), atStop) << "round " << round << ": the worker drew after it was stopped";
        if (!fading) {
            EXPECT_EQ(atStop, 0) << "round " << round << ": an idle worker drew";
        }
    }
}

TEST(FadeWorkerTest, AFadeDrawnByTheWorkerLandsInTheSamePixels)
{
    platform::ScopedFakeClock clock(0);
    FadeManager faded(true);
    FadeManager reference(true);
    faded.RedrawRect(faded.m_rect, nullptr);
    reference.RedrawRect(reference.m_rect, nullptr);
    ASSERT_TRUE(clock->WaitForBlockedWaiters(2));

    {
        std::lock_guard<std::recursive_mutex> lock(faded.m_mutex);
        faded.FadeTo(faded.m_swatch, 120, 20, kMsgFadeDone);
    }
    for (int ms = 0; ms < 300; ms += 7) {
        clock->Advance(7);
        ASSERT_TRUE(clock->WaitForBlockedWaiters(2));
    }
    reference.m_windowLive = 0;  // set at once, drawn here
    reference.FadeTo(reference.m_swatch, 120, 20, kMsgFadeDone);
    reference.RedrawRect(reference.m_rect, nullptr);

    std::lock_guard<std::recursive_mutex> lock(faded.m_mutex);
    ASSERT_EQ(faded.m_swatch->m_alpha, 120);
    ASSERT_FALSE(faded.m_target->Posted().empty()) << "the worker's flushes are handed to the main loop";
    for (const platform::PixelRect& r : faded.m_target->Posted()) {
        EXPECT_EQ((CCRect{r.left, r.top, r.right, r.bottom}), faded.m_swatch->m_rect);
    }
    int differing = 0;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            differing += faded.m_target->PixelAt(x, y) != reference.m_target->PixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(faded.m_target->PixelAt(20, 20), faded.m_target->PixelAt(5, 5)) << "the swatch shows";
}

}  // namespace
