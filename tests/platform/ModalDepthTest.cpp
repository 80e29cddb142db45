/*
 * Exercises the process-wide count of open modal calls and the observers called around it. A
 * ModalScope raises the depth while it lives; begin observers run before the rise, end observers
 * once the depth is back at zero. Alerts shown through the fake host go through the same count.
 * Since observers and the default parent outlive a scope, each test removes what it registered, or
 * later tests would hear from dead locals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AlertHost.h"
#include "platform/DialogParent.h"
#include "platform/ModalDepth.h"
#include "platform/fake/FakeAlertHost.h"

namespace {

TEST(ModalDepthTest, NestedScopesCountAndEndObserversHearOnlyTheReturnToZero)
{
    std::vector<int> heard;
    const std::size_t id = platform::AddModalEndObserver([&] { heard.push_back(platform::ModalDepth()); });
    EXPECT_FALSE(platform::InModalLoop());
    {
        platform::ModalScope outer;
        EXPECT_EQ(platform::ModalDepth(), 1);
        {
            platform::ModalScope inner;
            EXPECT_EQ(platform::ModalDepth(), 2);
        }
        // Closing the inner scope takes the depth from 2 to 1, which is not yet the end.
        EXPECT_TRUE(heard.empty());
        EXPECT_TRUE(platform::InModalLoop());
    }
    // The observer reads the depth itself, so the single 0 shows both that it ran once and that
    // the count had already dropped when it did.
    EXPECT_EQ(heard, std::vector<int>{0});

    platform::RemoveModalEndObserver(id);
    { platform::ModalScope again; }
    EXPECT_EQ(heard.size(), 1u);
}

TEST(ModalDepthTest, AnObserverRemovedByAnEarlierOneIsNotCalled)
{
    int secondCalls = 0;
    std::size_t second = 0;
    // The lambda captures second by reference because that id exists only after the next
    // registration; by the time the observer runs it has been filled in.
    const std::size_t first = platform::AddModalEndObserver([&] { platform::RemoveModalEndObserver(second); });
    second = platform::AddModalEndObserver([&] { ++secondCalls; });
    { platform::ModalScope modal; }
    EXPECT_EQ(secondCalls, 0);
    platform::RemoveModalEndObserver(first);
}

TEST(ModalDepthTest, AnObserverThatOpensAnotherModalLoopHoldsBackTheRest)
{
    // The first observer shows another alert; the second must not run while that one is up, but
    // once it has closed.
    std::vector<int> secondAt;
    // Lets the first observer open its nested scope only once; that scope also returns the depth
    // to zero, and reopening on each such return could go on without end.
    bool reopened = false;
    const std::size_t first = platform::AddModalEndObserver([&] {
        if (!reopened) {
            reopened = true;
            platform::ModalScope nested;
            EXPECT_TRUE(secondAt.empty());
        }
    });
    const std::size_t second = platform::AddModalEndObserver([&] { secondAt.push_back(platform::ModalDepth()); });
    { platform::ModalScope modal; }
    EXPECT_FALSE(secondAt.empty());
    // How often the second observer runs is left open; what counts is that it ran at least once
    // and only at depth 0.
    for (int depth : secondAt) {
        EXPECT_EQ(depth, 0);
    }
    platform::RemoveModalEndObserver(first);
    platform::RemoveModalEndObserver(second);
}

TEST(ModalDepthTest, BeginObserversRunBeforeEveryModalCallOpens)
{
    // What the alert saw of the observers, and the depth each observer ran at.
    std::vector<int> observedAt;
    platform::FakeAlertHost alerts;
    alerts.WhileOpen([&](const platform::FakeAlertHost::Call&) { observedAt.push_back(-1); });
    std::size_t second = 0;
    const std::size_t first = platform::AddModalBeginObserver([&] {
        observedAt.push_back(platform::ModalDepth());
        platform::RemoveModalBeginObserver(second);  // removed meanwhile: not called this time
    });
    second = platform::AddModalBeginObserver([&] { observedAt.push_back(100); });
    platform::GetAlertHost()->Show({platform::AlertLevel::Plain, "title", "", "OK", "", "", nullptr});
    // The 0 comes from the first begin observer, ahead of the rise, and the -1 from the open
    // alert. A 100 would mean the removed second observer had still been called.
    EXPECT_EQ(observedAt, (std::vector<int>{0, -1}));

    observedAt.clear();
    {
        platform::ModalScope outer;
        platform::ModalScope nested;  // every modal call begins with them, nested ones too
    }
    EXPECT_EQ(observedAt, (std::vector<int>{0, 1}));

    platform::RemoveModalBeginObserver(first);
    observedAt.clear();
    { platform::ModalScope modal; }
    EXPECT_TRUE(observedAt.empty());
}

TEST(ModalDepthTest, AlertsRaiseTheDepthAndOpenOverTheRegisteredMainWindow)
{
    platform::FakeAlertHost alerts;
    int window = 0;
    platform::SetDefaultDialogParent(&window);
    // An alert shown from inside another (a nested loop) sees the depth at 2.
    alerts.WhileOpen([&](const platform::FakeAlertHost::Call& call) {
        // Only the outer alert opens another, otherwise the callback would recurse for the inner
        // one too.
        if (call.title == "outer") {
            platform::GetAlertHost()->Show({platform::AlertLevel::Plain, "inner", "", "OK", "", "", nullptr});
        }
    });
    platform::GetAlertHost()->Show({platform::AlertLevel::Plain, "outer", "", "OK", "", "", nullptr});
    // Cleared before the ASSERT below, which may leave the test early while the parent still
    // points at a local variable.
    platform::SetDefaultDialogParent(nullptr);

    ASSERT_EQ(alerts.Calls().size(), 2u);
    EXPECT_EQ(alerts.Calls()[0].modalDepth, 1);
    EXPECT_EQ(alerts.Calls()[1].modalDepth, 2);
    EXPECT_EQ(alerts.Calls()[0].parent, &window);
    EXPECT_EQ(platform::ModalDepth(), 0);
}

}  // namespace
