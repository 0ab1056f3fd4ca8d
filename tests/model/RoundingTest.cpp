// Rounding codes, a task's effective rounding and the rounded share of each day.
#include "TimingTestSupport.h"

#include "model/timings/HVRounding.h"

namespace {

// A code is the type times 100 plus the minutes of a step: 115 is type 1 with steps of 15 minutes.
// Type 1 rounds up, type 2 to the nearest step and type 3 down.
struct RoundCase
{
    qint16 code;
    double seconds;
    double expected;
};

class RoundDurationTest : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundDurationTest, RoundsByTypeAndMinutes)
{
    const RoundCase c = GetParam();
    EXPECT_DOUBLE_EQ(HVRounding::roundDuration(c.seconds, c.code), c.expected) << "code " << c.code;
}

// The rows stand on both sides of each limit. With 115, 900 seconds are one full step and stay,
// while 901 become 1800; with 215, 449 fall to 0 and 450, exactly half a step, go up to 900. With
// 230, 2700 seconds are one and a half steps and become 3600.
INSTANTIATE_TEST_SUITE_P(Codes, RoundDurationTest,
                         ::testing::Values(RoundCase{115, 1, 900}, RoundCase{115, 900, 900},
                                           RoundCase{115, 901, 1800}, RoundCase{215, 449, 0},
                                           RoundCase{215, 450, 900}, RoundCase{230, 2700, 3600},
                                           RoundCase{315, 899, 0}, RoundCase{315, 1799, 900},
                                           RoundCase{160, 7200, 7200}, RoundCase{130, 600, 1800},
                                           // No rounding: below 101, no minutes, or a type other than 1 to 3.
                                           RoundCase{100, 61, 61}, RoundCase{200, 61, 61},
                                           RoundCase{300, 61, 61}, RoundCase{99, 61, 61},
                                           RoundCase{-1, 61, 61}, RoundCase{15, 61, 61},
                                           RoundCase{415, 61, 61}));

// The part is the seconds of a timing that fall on one day, the whole is its full length; the
// result is that day's share of the rounded whole.
struct ShareCase
{
    double part;
    double whole;
    qint16 code;
    double expected;
};

class RoundedShareTest : public ::testing::TestWithParam<ShareCase>
{
};

TEST_P(RoundedShareTest, HandsEachDayItsShareInWholeSteps)
{
    const ShareCase c = GetParam();
    EXPECT_DOUBLE_EQ(HVRounding::roundedShare(c.part, c.whole, c.code), c.expected);
}

// The whole is rounded first, then shared out by proportion and brought to the nearest step. With
// 160, 3000 seconds become 3600: a part of 60 is due 72 and gets 0, a part of 2940 is due 3528 and
// gets 3600, so the days still add up to the whole. With 415 the whole stays 2000, and the 1000
// due go to the nearest 900.
INSTANTIATE_TEST_SUITE_P(
    Shares, RoundedShareTest,
    ::testing::Values(ShareCase{3600, 7200, 160, 3600}, // 23:00-01:00 rounded to the hour: half each
                      ShareCase{600, 600, 130, 1800},   // one day holds the whole
                      ShareCase{60, 3000, 160, 0},      // a small share rounds to no step
                      ShareCase{2940, 3000, 160, 3600}, // the large share takes the step
                      ShareCase{1000, 2000, 415, 900},  // another type splits the unrounded whole
                      ShareCase{1234, 5000, 99, 1234}, ShareCase{1234, 5000, 100, 1234}));

// The arguments are the span's start and end, then the day's start and end. Only the overlap
// counts: -10 to 20 leaves 0 to 20. A reversed span gives 0, not a negative length that would
// lower a sum.
TEST(PartWithinTest, CutsTheSpanToTheDay)
{
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(10, 20, 0, 100), 10);
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(-10, 20, 0, 100), 20);
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(90, 120, 0, 100), 10);
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(100, 120, 0, 100), 0); // starts at the day's end
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(-20, 0, 0, 100), 0);   // ends at the day's start
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(50, 50, 0, 100), 0);   // empty
    EXPECT_DOUBLE_EQ(HVRounding::partWithin(60, 50, 0, 100), 0);   // reversed
}

class TaskRoundingTest : public TimingFixture
{
};

TEST_F(TaskRoundingTest, EffectiveRoundingFollowsTheParents)
{
    HVCDTask* top = task("Top");
    HVCDTask* middle = child("Middle", top);
    HVCDTask* leaf = child("Leaf", middle);
    // A new task has the code -1, which follows the parent; when no task up to the top has a code
    // of its own, the answer is 0.
    EXPECT_EQ(leaf->getProperRounding(), 0); // nothing set anywhere
    top->setRounding(115);
    EXPECT_EQ(leaf->getProperRounding(), 115);
    middle->setRounding(0); // 0 is a code of its own: no rounding, not "follow"
    EXPECT_EQ(leaf->getProperRounding(), 0);
    // Back to following, so Middle answers 115 from Top again, while the leaf's own 330 goes
    // before anything above it.
    middle->setRounding(-1);
    leaf->setRounding(330);
    EXPECT_EQ(leaf->getProperRounding(), 330);
    EXPECT_EQ(middle->getProperRounding(), 115);
}

TEST_F(TaskRoundingTest, TimingRoundsByItsTasksEffectiveCode)
{
    HVCDTask* parent = task("Parent");
    HVCDTask* leaf = child("Leaf", parent);
    parent->setRounding(115);
    const Date start = utcDate(2017, 3, 5, 9, 0);
    HVCDTiming* t = finished(leaf, start, start.addingTimeInterval(61));
    EXPECT_DOUBLE_EQ(t->durationWithRounding(), 900);
    // The rounded end is counted from the start, which stays as it was: 09:00 plus 900 seconds.
    EXPECT_EQ(t->endDateWithRounding(), start.addingTimeInterval(900));
    // A code passed in replaces the task's own: 61 seconds rounded down in steps of 15 minutes are
    // 0.
    EXPECT_DOUBLE_EQ(t->getDurationWithRounding(315), 0);
    // Here the length is passed in and the code is the task's: 1000 seconds go up to two steps of
    // 900.
    EXPECT_DOUBLE_EQ(t->getRoundedDurationFromDuration(1000), 1800);
    EXPECT_DOUBLE_EQ(t->getPerTaskRoundedDurationWithinHVDate(dayNumber(2017, 3, 5)), 900);
    EXPECT_DOUBLE_EQ(t->getPerTaskRoundedDurationWithinHVDate(dayNumber(2017, 3, 6)), 0);
}

TEST_F(TaskRoundingTest, TimingOverMidnightHandsEachDayHalfTheRoundedHour)
{
    HVCDTask* leaf = task("Leaf");
    leaf->setRounding(160);
    HVCDTiming* t = finished(leaf, utcDate(2017, 3, 4, 23, 0), utcDate(2017, 3, 5, 1, 0));
    // Two hours are already a multiple of the step, so rounding up adds nothing; the two checks
    // below then split exactly this value at midnight.
    EXPECT_DOUBLE_EQ(t->durationWithRounding(), 7200);
    EXPECT_DOUBLE_EQ(t->getPerTaskRoundedDurationWithinHVDate(dayNumber(2017, 3, 4)), 3600);
    EXPECT_DOUBLE_EQ(t->getPerTaskRoundedDurationWithinHVDate(dayNumber(2017, 3, 5)), 3600);
}

TEST_F(TaskRoundingTest, RunningTimingIsNotRounded)
{
    HVCDTask* leaf = task("Leaf");
    leaf->setRounding(160);
    HVCDTiming* t = running(leaf);
    clock().advance(600);
    // Rounded up to the hour this would be 3600; the half second in the result shows that no step
    // was applied while the timing runs.
    EXPECT_DOUBLE_EQ(t->getPerTaskRoundedDurationWithinHVDate(dayNumber(2017, 3, 5)), 600.5);
}

} // namespace
