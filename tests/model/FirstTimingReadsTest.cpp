// The first timing added on a context that has read none of the timings: it joins the set
// of its day, whose duration is summed again over the day's timings; those few are read,
// not the timings of every task.
#include "TimingTestSupport.h"

namespace {

class FirstTimingReadsTest : public TimingFixture
{
};

TEST_F(FirstTimingReadsTest, ADayWithASetReadsItsTimingsNotEveryTiming)
{
    constexpr int kDays = 200;
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    const Date now = clock().now();
    for (int i = 0; i < kDays; ++i) {
        finished(a, now.addingTimeInterval(-86400.0 * i - 9000), now.addingTimeInterval(-86400.0 * i - 8000));
        finished(b, now.addingTimeInterval(-86400.0 * i - 7200), now.addingTimeInterval(-86400.0 * i - 3600));
    }
    app.saveContext(context());

    auto fresh = freshContext();
    fresh->setDelegate(&app);
    HVCDTask* freshA = nullptr;
    for (HVCDTask* t : HVCDTask::getAllTasks_inContext(fresh.get()))
        if (t->taskName() == QStringLiteral("A"))
            freshA = t;
    ASSERT_NE(freshA, nullptr);
    const qsizetype before = fresh->registeredObjectCount();
    HVCDTiming* timing = HVCDTiming::createCoreDataTimingWithStartDate(now.addingTimeInterval(-1800), now, freshA,
                                                                        QString(), 0, QString(), fresh.get());
    ASSERT_NE(timing, nullptr);
    ASSERT_EQ(timing->timingSets().size(), 1);
    // Today's set sums its earlier timing (1,000 s) and the new one (1,800 s).
    HVCDTimingSet* set = timing->timingSets().first();
    EXPECT_DOUBLE_EQ(set->duration(), 2800.0);
    EXPECT_EQ(set->timings().size(), 2);
    // A's sets (one a day), the day's earlier timing, the origin, the preferences and the
    // new timing; none of the 400 saved timings besides the day's one.
    EXPECT_LT(fresh->registeredObjectCount() - before, kDays + 10) << "the timings were read whole";

    app.saveContext(fresh.get());
    EXPECT_TRUE(app.saved);
    EXPECT_LT(fresh->registeredObjectCount() - before, kDays + 10) << "the save read the timings whole";
    // What the store holds afterwards is what a context reading everything sees.
    auto check = freshContext();
    EXPECT_EQ(HVCDTiming::numberOfTimings_inContext(check.get()), 2 * kDays + 1);
    for (HVCDTimingSet* s : HVCDTimingSet::getAllTimingSets_inContext(check.get())) {
        if (s->task() && s->task()->taskName() == QStringLiteral("A") && s->absDay() == set->absDay()) {
            EXPECT_DOUBLE_EQ(s->durationExcludingRunningTimings(), 2800.0);
        }
    }
}

} // namespace
