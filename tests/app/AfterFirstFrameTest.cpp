// A call deferred until the launch's first frame: the turn it runs on, a window the window
// system never exposes, a hold, and a cancel.
#include "AppTestSupport.h"

#include "app/launch/AfterFirstFrame.h"

#include <QWindow>

using AfterFirstFrameTest = AppFixture;

TEST_F(AfterFirstFrameTest, RunsOnTheNextTurnOrOnceAWindowNeverExposedHeldItLongEnough)
{
    int runs = 0;
    {
        AfterFirstFrame call([&runs] { ++runs; }, {});
        EXPECT_EQ(runs, 0) << "ran within the turn that made it";
        scheduler().runDue();
        EXPECT_EQ(runs, 1);
        scheduler().runDue();
        clock().advance(AfterFirstFrame::kLongestFrameWait);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(call.isPending());
    }

    // The event loop does not turn here, so the window system's expose never arrives.
    QWindow shown;
    shown.resize(200, 100);
    shown.show();
    ASSERT_FALSE(shown.isExposed());
    AfterFirstFrame call([&runs] { ++runs; }, {});
    scheduler().runDue();
    clock().advance(AfterFirstFrame::kLongestFrameWait - 0.01);
    EXPECT_EQ(runs, 1);
    clock().advance(0.01);
    EXPECT_EQ(runs, 2);
}

TEST_F(AfterFirstFrameTest, AHeldCallWaitsUntilReleasedAndACancelledOneNeverRuns)
{
    int runs = 0;
    bool held = true;
    AfterFirstFrame call([&runs] { ++runs; }, [&held] { return held; });
    scheduler().runDue();
    clock().advance(10);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(call.isPending());
    held = false;
    clock().advance(AfterFirstFrame::kHeldRecheck);
    EXPECT_EQ(runs, 1);

    AfterFirstFrame cancelled([&runs] { ++runs; }, {});
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isPending());
    scheduler().runDue();
    clock().advance(10);
    EXPECT_EQ(runs, 1);
}
