// The panel's total-time fields: texts and periods, the click cycle with its animated
// reload, the second field's adding and removing, the offset from the centre, the live
// update that fetches nothing, the plus button's hovering, and the sums of a real store
// (a timer begun yesterday counts from today's start in a "today" field).
#include "StatusItemTestSupport.h"
#include "platform/ScopedClock.h"
#include "platform/ScopedScheduler.h"
#include "platform/ScopedTextMeasurer.h"

#include "menubar/panel/totals/StoreTotalTimeSums.h"
#include "menubar/panel/totals/TotalTimeFields.h"
#include "menubar/panel/totals/TotalTimePeriods.h"

#include "model/queries/HVModes.h"
#include "model/records/HVUserDefaults2.h"

namespace {

using Which = TotalTimeFields::Which;

// Sums the test sets; counts the fetches of finished time.
class FakeSums : public TotalTimeSums
{
public:
    double storedSeconds(qint64 period, bool excludeArchived) override
    {
        ++storedFetches;
        lastExclude = excludeArchived;
        return stored.value(period, 0);
    }
    double runningSeconds(qint64 period, bool) override { return running.value(period, 0); }
    bool storedSecondsReady(qint64 period) override { return !pending.contains(period); }

    QSet<qint64> pending;
    QMap<qint64, double> stored;
    QMap<qint64, double> running;
    int storedFetches = 0;
    bool lastExclude = false;
};

class TotalTimeFieldsTest : public ::testing::Test
{
protected:
    TotalTimeFieldsTest()
        : m_clock(appTestDate(2017, 3, 15, 12)), m_scheduler(m_clock), m_scopedClock(m_clock),
          m_scopedScheduler(m_scheduler), m_scopedMeasurer(m_measurer)
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        sums.stored = {{0, 152 * 3600.0 + 600}, {1, 90 * 3600.0}, {2, 20 * 3600.0}, {3, 8 * 3600.0},
                       {4, 3 * 3600.0 + 25 * 60}};
    }
    ~TotalTimeFieldsTest() override
    {
        fields.reset();
        UserDefaults::setStandard(nullptr);
    }

    // Makes and loads the fields; field one is set up 0.2 s later.
    TotalTimeFields& make(double containerWidth = 400)
    {
        fields = std::make_unique<TotalTimeFields>(sums);
        fields->setContainerWidth(containerWidth);
        fields->load();
        advance(TotalTimeFields::kLoadDelay);
        return *fields;
    }
    void advance(double seconds) { m_clock.advance(seconds); }
    QString text(Which which) const { return fields->field(which).text; }
    UserDefaults& defaults() { return *m_defaults; }

    FakeSums sums;
    std::unique_ptr<TotalTimeFields> fields;

private:
    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;
    FixedWidthTextMeasurer m_measurer;
    ScopedTextMeasurer m_scopedMeasurer;
    std::unique_ptr<UserDefaults> m_defaults;
};

TEST(TotalTimePeriodsTest, LabelsTextsCycleAndTheTablesPeriod)
{
    const struct { qint64 period; double seconds; const char* text; qint64 next; std::optional<HVPeriod> table; } cases[] = {
        {0, 152 * 3600.0 + 10 * 60, "152h total", 4, std::nullopt},
        {4, 3 * 3600.0 + 25 * 60, "3h 25m today", 3, HVPeriod::Today},
        {3, 0, "0h 0m this week", 2, HVPeriod::ThisWeek},
        {2, 99 * 3600.0 + 59 * 60 + 29, "99h 59m this month", 1, HVPeriod::ThisMonth},
        {1, 5 * 60 + 30, "0h 6m this year", 0, HVPeriod::ThisYear},
        // Any other stored value reads as the total and is never switched.
        {7, 3600, "1h 0m total", 7, std::nullopt},
        {-1, 3600, "1h 0m total", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TotalTimePeriods::text(c.seconds, c.period), QString::fromLatin1(c.text)) << c.period;
        EXPECT_EQ(TotalTimePeriods::next(c.period), c.next) << c.period;
        EXPECT_EQ(TotalTimePeriods::menuBarPeriod(c.period), c.table) << c.period;
    }
}

TEST_F(TotalTimeFieldsTest, TheFieldsLoadWithTheirStoredPeriods)
{
    defaults().setInteger(4, TotalTimePeriods::kIntervalKey);
    sums.running = {{4, 5 * 60.0}};
    fields = std::make_unique<TotalTimeFields>(sums);
    fields->load();
    // Field two is hidden and collapsed; field one waits 0.2 s.
    EXPECT_FALSE(fields->secondFieldShown());
    EXPECT_EQ(fields->field(TotalTimeFields::Two).width, 0);
    EXPECT_EQ(text(TotalTimeFields::One), QString());
    advance(TotalTimeFields::kLoadDelay);
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("3h 30m today"));
    // Text width: 12 characters of 6 points, plus 30.
    EXPECT_EQ(fields->field(TotalTimeFields::One).width, 12 * 6 + 30);

    defaults().setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    defaults().setInteger(0, TotalTimePeriods::kIntervalTwoKey);
    make();
    EXPECT_TRUE(fields->secondFieldShown());
    EXPECT_EQ(text(TotalTimeFields::Two), QStringLiteral("152h total"));
}

TEST_F(TotalTimeFieldsTest, ClicksCycleThePeriodAndAreDroppedWhileASwitchFadesIn)
{
    TotalTimeFields& f = make();
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("152h total"));
    int timeUpdates = 0;
    f.setTimeUpdateHook([&] { ++timeUpdates; });
    const char* expected[] = {"3h 25m today", "8h 0m this week", "20h 0m this month", "90h 0m this year",
                              "152h total"};
    for (const char* label : expected) {
        f.clickField(TotalTimeFields::One, 20);
        // The text fades out and changes 0.08 s later; until 0.22 s clicks are ignored.
        EXPECT_FALSE(f.field(TotalTimeFields::One).switchAllowed);
        EXPECT_EQ(f.field(TotalTimeFields::One).textAlpha, 0);
        advance(0.1);
        EXPECT_EQ(text(TotalTimeFields::One), QString::fromLatin1(label));
        f.clickField(TotalTimeFields::One, 20);
        advance(0.13);
        EXPECT_TRUE(f.field(TotalTimeFields::One).switchAllowed);
        EXPECT_EQ(f.field(TotalTimeFields::One).textAlpha, 1);
        EXPECT_EQ(text(TotalTimeFields::One), QString::fromLatin1(label));
    }
    EXPECT_EQ(defaults().integerForKey(TotalTimePeriods::kIntervalKey), 0);
    EXPECT_EQ(timeUpdates, 5);
}

TEST_F(TotalTimeFieldsTest, AStoredSevenReadsAsTheTotalAndStaysSeven)
{
    defaults().setInteger(7, TotalTimePeriods::kIntervalKey);
    TotalTimeFields& f = make();
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("152h total"));
    f.clickField(TotalTimeFields::One, 20);
    advance(0.3);
    EXPECT_EQ(defaults().integerForKey(TotalTimePeriods::kIntervalKey), 7);
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("152h total"));
}

TEST_F(TotalTimeFieldsTest, TheLiveUpdateAddsTheRunningSecondsWithoutFetching)
{
    defaults().setInteger(4, TotalTimePeriods::kIntervalKey);
    TotalTimeFields& f = make();
    const int fetches = sums.storedFetches;
    sums.stored[4] = 99 * 3600; // a fetch would show this
    sums.running[4] = 40 * 60;
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("4h 5m today"));
    EXPECT_EQ(sums.storedFetches, fetches);
    // The store changed: the reload notification fetches again.
    NotificationCenter::defaultCenter().post(AppNotifications::MenuBarNeedsToReloadTotalTime);
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("99h 40m today"));
    EXPECT_EQ(sums.storedFetches, fetches + 1);
    // The exclude flag reaches the sums.
    defaults().setBool(true, HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    f.reload(TotalTimeFields::One, false);
    EXPECT_TRUE(sums.lastExclude);
}

TEST_F(TotalTimeFieldsTest, AddingTheSecondFieldGivesItTheNextPeriodOnlyWhenBothAreEqual)
{
    const struct { qint64 one; qint64 two; qint64 expected; const char* text; } cases[] = {
        {0, 0, 4, "3h 25m today"},
        {4, 4, 3, "8h 0m this week"},
        {0, 2, 2, "20h 0m this month"},
    };
    for (const auto& c : cases) {
        defaults().setInteger(c.one, TotalTimePeriods::kIntervalKey);
        defaults().setInteger(c.two, TotalTimePeriods::kIntervalTwoKey);
        defaults().setBool(false, TotalTimePeriods::kShowSecondFieldKey);
        TotalTimeFields& f = make();
        f.addSecondField();
        EXPECT_TRUE(f.secondFieldShown());
        EXPECT_TRUE(defaults().boolForKey(TotalTimePeriods::kShowSecondFieldKey));
        EXPECT_EQ(defaults().integerForKey(TotalTimePeriods::kIntervalTwoKey), c.expected) << c.one << "/" << c.two;
        EXPECT_EQ(text(TotalTimeFields::Two), QString::fromLatin1(c.text));
        // It fades in 0.4 s later.
        EXPECT_EQ(f.secondFieldAlpha(), 0);
        advance(TotalTimeFields::kUnhideTwoDelay);
        EXPECT_EQ(f.secondFieldAlpha(), 1);
    }
}

TEST_F(TotalTimeFieldsTest, TheRemoveGlyphShowsOncePerHoverAndOnlyItRemovesTheField)
{
    defaults().setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    defaults().setInteger(4, TotalTimePeriods::kIntervalTwoKey);
    TotalTimeFields& f = make();
    auto rightEnd = [&f] { return f.field(TotalTimeFields::Two).width - 5; };
    // Without the glyph, a click at the right end switches the period.
    f.clickField(TotalTimeFields::Two, rightEnd());
    advance(0.3);
    EXPECT_TRUE(f.secondFieldShown());
    EXPECT_EQ(defaults().integerForKey(TotalTimePeriods::kIntervalTwoKey), 3);
    // Hovering shows the glyph; a click elsewhere switches and clears it until the next hover.
    f.enterField(TotalTimeFields::Two);
    EXPECT_TRUE(f.field(TotalTimeFields::Two).drawsMinusButton);
    f.clickField(TotalTimeFields::Two, 30);
    advance(0.3);
    EXPECT_FALSE(f.field(TotalTimeFields::Two).drawsMinusButton);
    f.clickField(TotalTimeFields::Two, rightEnd());
    advance(0.3);
    EXPECT_TRUE(f.secondFieldShown());
    f.leaveField(TotalTimeFields::Two);
    f.enterField(TotalTimeFields::Two);
    f.clickField(TotalTimeFields::Two, rightEnd());
    EXPECT_FALSE(f.secondFieldShown());
    EXPECT_FALSE(defaults().boolForKey(TotalTimePeriods::kShowSecondFieldKey));
    EXPECT_EQ(f.field(TotalTimeFields::Two).width, 0);
    // A removed field no longer follows the notifications.
    const QString before = text(TotalTimeFields::Two);
    sums.stored[1] = 0;
    NotificationCenter::defaultCenter().post(AppNotifications::MenuBarNeedsToReloadTotalTime);
    EXPECT_EQ(text(TotalTimeFields::Two), before);
}

TEST_F(TotalTimeFieldsTest, TheOffsetFromTheCentreDependsOnTheRoomLeft)
{
    defaults().setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    defaults().setInteger(4, TotalTimePeriods::kIntervalTwoKey);
    // Field one "152h total" is 90 wide, field two "3h 25m today" 102.
    const struct { double container; double afterFit; double afterRemoval; } cases[] = {
        {400, 15, 15},   // 208 to spare, then 310
        {392, -4, 15},   // 200 to spare: not more than 200
        {290, -4, -10},  // after the removal 200 to spare
        {291, -4, 15},
    };
    for (const auto& c : cases) {
        TotalTimeFields& f = make(c.container);
        EXPECT_EQ(f.centringConstant(), c.afterFit) << c.container;
        f.enterField(TotalTimeFields::Two);
        f.clickField(TotalTimeFields::Two, f.field(TotalTimeFields::Two).width - 1);
        EXPECT_EQ(f.centringConstant(), c.afterRemoval) << c.container;
        defaults().setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    }
}

TEST_F(TotalTimeFieldsTest, ThePlusButtonComesAfterAMomentAndGoesAfterALongerOne)
{
    TotalTimeFields& f = make();
    f.enterField(TotalTimeFields::One);
    EXPECT_TRUE(f.field(TotalTimeFields::One).hovered);
    advance(0.1);
    EXPECT_FALSE(f.plusButtonShown());
    advance(0.05);
    EXPECT_TRUE(f.plusButtonShown());
    // Moving from the field onto the button keeps it.
    f.leaveField(TotalTimeFields::One);
    f.enterPlusButton();
    advance(3);
    EXPECT_TRUE(f.plusButtonShown());
    // Leaving the button: 1.5 s, then a 0.5 s fade.
    f.leavePlusButton();
    advance(1.5);
    EXPECT_TRUE(f.plusButtonShown());
    advance(0.5);
    EXPECT_FALSE(f.plusButtonShown());
    // Passing over the field for less than 0.15 s brings nothing.
    f.enterField(TotalTimeFields::One);
    advance(0.1);
    f.leaveField(TotalTimeFields::One);
    advance(1);
    EXPECT_FALSE(f.plusButtonShown());
    // With the second field shown the plus never comes.
    f.addSecondField();
    f.enterField(TotalTimeFields::One);
    advance(1);
    EXPECT_FALSE(f.plusButtonShown());
}

// While the all-time total would read the whole history on this thread, the field stays
// blank and sums nothing, not even on the clock's tick; the history's sums arriving fill it.
TEST_F(TotalTimeFieldsTest, AFieldWhoseSumIsNotReadyStaysBlankUntilTheHistorysTotalsAreIn)
{
    defaults().setInteger(TotalTimePeriods::kTotal, TotalTimePeriods::kIntervalKey);
    sums.pending = {TotalTimePeriods::kTotal};
    make();
    EXPECT_TRUE(text(TotalTimeFields::One).isEmpty());
    EXPECT_EQ(sums.storedFetches, 0);
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    EXPECT_TRUE(text(TotalTimeFields::One).isEmpty());

    sums.pending.clear();
    NotificationCenter::defaultCenter().post(AppNotifications::HVHistoryTotalsReady);
    EXPECT_EQ(text(TotalTimeFields::One), QStringLiteral("152h total"));
    EXPECT_EQ(sums.storedFetches, 1);
    // Once shown, the notification (sent again after a later worker) does not sum again.
    NotificationCenter::defaultCenter().post(AppNotifications::HVHistoryTotalsReady);
    EXPECT_EQ(sums.storedFetches, 1);
}

// The sums of a real store: now is Wednesday 15 March 2017 12:00; a timer has run since
// yesterday 20:00 with days beginning at 4:00.
class TotalTimeStoreSumsTest : public StatusItemFixture
{
};

TEST_F(TotalTimeStoreSumsTest, ATimerBegunYesterdayCountsFromTodaysStartInTodayAndWhollyInTheTotal)
{
    setNewDayHour(4);
    HVCDTask* a = makeTask(QStringLiteral("A"));
    HVCDTask* archived = makeTask(QStringLiteral("Old"));
    makeTiming(a, appTestDate(2017, 3, 15, 9), appTestDate(2017, 3, 15, 10));        // today 1h
    makeTiming(a, appTestDate(2017, 3, 13, 9), appTestDate(2017, 3, 13, 9, 30));     // Monday 30m
    makeTiming(a, appTestDate(2017, 3, 2, 10), appTestDate(2017, 3, 2, 12));         // March 2h
    makeTiming(a, appTestDate(2017, 1, 10, 10), appTestDate(2017, 1, 10, 11));       // January 1h
    makeTiming(a, appTestDate(2016, 5, 1, 10), appTestDate(2016, 5, 1, 13));         // 2016 3h
    makeTiming(archived, appTestDate(2017, 3, 15, 5), appTestDate(2017, 3, 15, 7));  // today 2h
    archived->setIsArchived(true);
    HVCDTiming* running = HVCDTiming::createRunningTimingNowForTask(a, 0, context());
    running->setStartDate(appTestDate(2017, 3, 14, 20));
    save();

    StoreTotalTimeSums sums([this] { return context(); }, [] { return 4; });
    const struct { qint64 period; double stored; double storedWithoutArchived; double running; } cases[] = {
        {TotalTimePeriods::kToday, 3, 1, 8},  // running since 4:00 today
        {TotalTimePeriods::kThisWeek, 3.5, 1.5, 16},
        {TotalTimePeriods::kThisMonth, 5.5, 3.5, 16},
        {TotalTimePeriods::kThisYear, 6.5, 4.5, 16},
        {TotalTimePeriods::kTotal, 9.5, 7.5, 16},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sums.storedSecondsReady(c.period)) << c.period;
        EXPECT_DOUBLE_EQ(sums.storedSeconds(c.period, false), c.stored * 3600) << c.period;
        EXPECT_DOUBLE_EQ(sums.storedSeconds(c.period, true), c.storedWithoutArchived * 3600) << c.period;
        EXPECT_NEAR(sums.runningSeconds(c.period, false), c.running * 3600, 1) << c.period;
    }
    // While the history's worker runs, only the all-time total waits for it.
    context()->historyTotals().setPending(true);
    EXPECT_FALSE(sums.storedSecondsReady(TotalTimePeriods::kTotal));
    EXPECT_TRUE(sums.storedSecondsReady(TotalTimePeriods::kToday));
    context()->historyTotals().setPending(false);
}

} // namespace
