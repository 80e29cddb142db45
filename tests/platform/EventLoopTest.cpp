/*
 * Checks how quit requests pass through the event loop: they are merged while pending, held back
 * during a modal call and then given to the quit handler. The fixture's handler counts its calls
 * and ends the loop itself; the tests without a handler show the loop ending directly.
 */
#include <gtest/gtest.h>

#include "platform/ModalDepth.h"
#include "platform/fake/FakeEventLoop.h"

namespace {

using platform::FakeEventLoop;

class EventLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.SetQuitHandler([this] {
            ++orderlyQuits;
            // With a handler set, ending the loop is left to the handler.
            loop.Quit();
        });
    }

    FakeEventLoop loop;
    int orderlyQuits = 0;
};

TEST_F(EventLoopTest, RequestsThatComeTogetherTakeTheOrderlyRoadOnce)
{
    // SIGTERM, then SIGHUP, then a close request, before the loop gets to them.
    loop.RequestQuit();
    loop.RequestQuit();
    loop.RequestQuit();
    loop.Run();
    EXPECT_EQ(orderlyQuits, 1);
    EXPECT_EQ(loop.QuitRequests(), 1);
    EXPECT_FALSE(loop.QuitRequestPending());
}

TEST_F(EventLoopTest, QuitRequestWaitsForTheModalCallToEnd)
{
    {
        platform::ModalScope alert;
        loop.RequestQuit();
        // Nothing is dispatched while the modal scope lives, yet the request stays pending for the
        // later Run.
        EXPECT_EQ(loop.RunPending(), 0u);
        EXPECT_EQ(orderlyQuits, 0);
        EXPECT_TRUE(loop.QuitRequestPending());
    }
    loop.Run();
    EXPECT_EQ(orderlyQuits, 1);
}

TEST_F(EventLoopTest, LaterRequestAfterTheFirstWasServedQuitsAgain)
{
    loop.RequestQuit();
    loop.Run();
    loop.RequestQuit();
    loop.Run();
    EXPECT_EQ(orderlyQuits, 2);
}

TEST(EventLoopWithoutHandlerTest, QuitRequestOnlyEndsTheLoop)
{
    FakeEventLoop loop;
    loop.RequestQuit();
    loop.Run();
    EXPECT_EQ(loop.QuitCalls(), 1);
    EXPECT_FALSE(loop.Running());
}

TEST(EventLoopWithoutHandlerTest, QuitBeforeRunEndsTheNextRunAtOnce)
{
    FakeEventLoop loop;
    bool ran = false;
    loop.Quit();
    loop.Post([&] {
        ran = true;
        return true;
    });
    loop.Run();
    // Quit came first, so Run returned before reaching the posted callback.
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.RunCalls(), 1);
}

}  // namespace
