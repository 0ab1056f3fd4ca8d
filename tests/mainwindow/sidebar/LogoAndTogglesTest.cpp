// The empty-display message's timing and texts, and the show-tasks toggles.
#include "mainwindow/sidebar/HVLogoState.h"
#include "mainwindow/tree/HVShowTasksToggles.h"

#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <gtest/gtest.h>

namespace {

// The order of the members matters: the clock has to exist before the scheduler that runs on it,
// and the scheduler before the scope that refers to it. They are destroyed in reverse, so the
// scope ends first.
class LogoStateTest : public ::testing::Test
{
protected:
    LogoStateTest() : scheduler(clock), scoped(scheduler) {}
    ManualClock clock{Date(1000.0)};
    ManualScheduler scheduler;
    ScopedScheduler scoped;
};

TEST_F(LogoStateTest, ShowThenHideWithinHalfASecondNeverShows)
{
    HVLogoState logo(0, 0);
    // The show only starts a half-second timer. The hide at 0.4 cancels it, and the further second
    // proves that nothing was left to fire.
    logo.showLogo({});
    clock.advance(0.4);
    EXPECT_EQ(logo.viewAlpha(), 0);
    logo.hideLogo();
    clock.advance(1.0);
    EXPECT_EQ(logo.viewAlpha(), 0);
    EXPECT_EQ(logo.labelAlpha(), 0);

    // Two shows within the delay then a hide: still nothing.
    logo.showLogo({});
    clock.advance(0.3);
    // Counted from the first show, its timer would end at 0.5; the second show moves that to 0.8,
    // and the hide at 0.6 comes before it.
    logo.showLogo({});
    clock.advance(0.3);
    logo.hideLogo();
    clock.advance(1.0);
    EXPECT_EQ(logo.viewAlpha(), 0);
    EXPECT_FALSE(logo.showIsPending());
}

TEST_F(LogoStateTest, ShowsHalfASecondLaterWithItsText)
{
    HVLogoState logo(0, 0);
    // The text is set at once, while the view is still transparent; only the alphas wait for the
    // delay.
    logo.showLogo({{QStringLiteral("search"), 1}});
    EXPECT_EQ(logo.text(), QStringLiteral("No timings matching search query"));
    clock.advance(0.49);
    EXPECT_EQ(logo.viewAlpha(), 0);
    clock.advance(0.01);
    EXPECT_EQ(logo.viewAlpha(), 1);
    EXPECT_EQ(logo.labelAlpha(), 1);

    // Already fully shown: only the text changes, nothing is scheduled.
    logo.showLogo({});
    EXPECT_EQ(logo.text(), QStringLiteral("No timings selected"));
    EXPECT_FALSE(logo.showIsPending());

    // A show restarted by a second one waits the full delay from the second.
    logo.hideLogo();
    // With the second show at 0.3, the message is still hidden at 0.6 and appears at 0.8.
    logo.showLogo({});
    clock.advance(0.3);
    logo.showLogo({});
    clock.advance(0.3);
    EXPECT_EQ(logo.viewAlpha(), 0);
    clock.advance(0.2);
    EXPECT_EQ(logo.viewAlpha(), 1);
}

TEST(HVShowTasksToggles, TogglesFlipOneBit)
{
    using M = HVShowTasks;
    // One bit stands for archived tasks and one for current ones, so All without the archived bit
    // leaves Current. The unknown value 7 gives the same results as None.
    const struct { M mode; M archived; M current; } cases[] = {
        {M::None, M::Archived, M::Current},
        {M::Archived, M::None, M::All},
        {M::Current, M::All, M::None},
        {M::All, M::Current, M::Archived},
        {M(7), M::Archived, M::Current},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HVShowTasksToggles::toggledArchived(c.mode), c.archived) << qint64(c.mode);
        EXPECT_EQ(HVShowTasksToggles::toggledCurrent(c.mode), c.current) << qint64(c.mode);
    }
}

TEST(HVShowTasksToggles, ApplicationAndHints)
{
    using M = HVShowTasks;
    using Hint = HVShowTasksToggles::SelectTasksHint;
    // The hint to add a task needs both an empty list and a mode that includes current tasks. The
    // unknown value -4 behaves as None.
    const struct { M mode; Hint hint; bool repair; bool addTaskWhenEmpty; } cases[] = {
        {M::All, Hint::Hide, true, true},
        {M::Current, Hint::HideShortlyAfter, false, true},
        {M::Archived, Hint::Hide, false, false},
        {M::None, Hint::Show, false, false},
        {M(-4), Hint::Show, false, false},
    };
    for (const auto& c : cases) {
        const auto a = HVShowTasksToggles::application(c.mode);
        EXPECT_EQ(a.selectTasksHint, c.hint) << qint64(c.mode);
        EXPECT_EQ(a.repairSelectionFlags, c.repair) << qint64(c.mode);
        EXPECT_EQ(HVShowTasksToggles::addTaskHintShown(c.mode, 0), c.addTaskWhenEmpty) << qint64(c.mode);
        EXPECT_FALSE(HVShowTasksToggles::addTaskHintShown(c.mode, 1)) << qint64(c.mode);
    }
    // The first frame keeps the given size and moves 203 to the right. The second is 200 wide in
    // 300, which leaves 50 on either side.
    EXPECT_EQ(HVShowTasksToggles::addTaskHintFrame({300, 500}), QRect(203, 0, 300, 500));
    EXPECT_EQ(HVShowTasksToggles::selectTasksHintFrame({300, 500}), QRect(50, 403, 200, 100));
}

} // namespace
