/*
 * Checks the typed settings of HVUserDefaults2 against the raw keys beneath them. Tests write
 * through a setter and look at the key, or write the key through defaults() and look at the
 * getter, which shows whether a value is filtered on writing, on reading or by fixUserDefaults().
 * onDisk() tells setters that synchronize from those that leave the value in memory. The date
 * tests share one general range, which the range setters and setTimeIntervalDuration() both
 * change, so the order of calls matters there: a call starts from the range and mode the one
 * before it left.
 */
#include "model/records/HVUserDefaults2.h"

#include "ModelTestSupport.h"

#include "platform/Date.h"
#include "platform/UserDefaults.h"

#include <functional>

namespace {

// The tests count on starting with no key stored; the fresh-store checks and the "not yet on disk"
// checks would fail on leftovers.
class HVUserDefaults2Test : public DefaultsFixture
{
};

TEST_F(HVUserDefaults2Test, FreshDefaultsReadAsTheirDefaults)
{
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::AllTasks);
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::Current);
    // Mode 2 is all time, and the absent range below reads as 0 to 99999999, the same range that
    // choosing mode 2 stores.
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 2);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 0);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 99999999);
    EXPECT_EQ(HVUserDefaults2::customStartDate(), 0);
    EXPECT_EQ(HVUserDefaults2::customEndDate(), 99999999);
    EXPECT_TRUE(HVUserDefaults2::autoBackupEnabled());
    EXPECT_EQ(HVUserDefaults2::autoBackupCount(), 4);
    EXPECT_TRUE(HVUserDefaults2::timingWhenSleeping());
    EXPECT_TRUE(HVUserDefaults2::showTaskNameInStatusIcon());
    EXPECT_FALSE(HVUserDefaults2::openMainWindowAtStart());
    EXPECT_FALSE(HVUserDefaults2::didQuitProperly());
    EXPECT_EQ(HVUserDefaults2::versionNumber(), -1);
    EXPECT_EQ(HVUserDefaults2::verticalBarChartMeasuringPeriod(), "daily");
    EXPECT_EQ(HVUserDefaults2::selectedTaskInDataSelection(), "");
    // A null QString compares equal to "" in Qt, so the line above cannot tell the two apart. This
    // setting falls back to an empty text, the search term below to a null one.
    EXPECT_FALSE(HVUserDefaults2::selectedTaskInDataSelection().isNull());
    EXPECT_TRUE(HVUserDefaults2::menuBarSearchTerm().isNull());
    EXPECT_EQ(HVUserDefaults2::menuBarCustomDuration(), HVPeriod::Today);
    EXPECT_FALSE(HVUserDefaults2::exists());
}

// A stored mode outside the named values reads back as that number, so each query can
// answer for it as it always did.
TEST_F(HVUserDefaults2Test, ModesKeepStoredValuesOutsideTheirNames)
{
    for (const qint64 stored : {qint64(-1), qint64(4), qint64(7)}) {
        SCOPED_TRACE(stored);
        defaults().setInteger(stored, HVDefaultsKey::ShowTasks);
        defaults().setInteger(stored, HVDefaultsKey::SelectionState);
        defaults().setInteger(stored, HVDefaultsKey::MenuBarCustomDuration);
        EXPECT_EQ(qint64(HVUserDefaults2::showTasks()), stored);
        EXPECT_EQ(qint64(HVUserDefaults2::selectionState()), stored);
        EXPECT_EQ(qint64(HVUserDefaults2::menuBarCustomDuration()), stored);
        // Sends the number back through the enum: 7 must be stored as 7, so the setter may not
        // clamp to the named modes either.
        HVUserDefaults2::setShowTasks(HVShowTasks(stored));
        EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::ShowTasks), stored);
    }
}

// Every setter writes its own key, synchronizes, and its getter reads the value back.
TEST_F(HVUserDefaults2Test, SettersWriteTheirKeyAndSynchronize)
{
    // One row per setting. The closures hide the differing value types, so a single loop can run
    // the same checks on numbers, switches, texts and modes; modes are turned into qint64 to fit a
    // QVariant.
    struct Case
    {
        // Held by reference, so a row must name a string that outlives the table, as the key
        // constants do.
        const QString& key;
        std::function<void()> set;
        std::function<QVariant()> get;
        QVariant expected;
    };
    // The values differ from what an absent key reads as (16 against 4 for the backup count, false
    // against true for timing while sleeping), so a getter that fell back on its default would
    // fail.
    const std::vector<Case> cases = {
        {HVDefaultsKey::Version, [] { HVUserDefaults2::setVersionNumber(412); },
         [] { return QVariant(HVUserDefaults2::versionNumber()); }, qint64(412)},
        {HVDefaultsKey::SelectionState, [] { HVUserDefaults2::setSelectionState(HVSelectionState::OneTask); },
         [] { return QVariant(qint64(HVUserDefaults2::selectionState())); }, qint64(1)},
        {HVDefaultsKey::ShowTasks, [] { HVUserDefaults2::setShowTasks(HVShowTasks::None); },
         [] { return QVariant(qint64(HVUserDefaults2::showTasks())); }, qint64(0)},
        {HVDefaultsKey::CustomStartDate, [] { HVUserDefaults2::setCustomStartDate(17000); },
         [] { return QVariant(HVUserDefaults2::customStartDate()); }, qint64(17000)},
        {HVDefaultsKey::CustomEndDate, [] { HVUserDefaults2::setCustomEndDate(17005); },
         [] { return QVariant(HVUserDefaults2::customEndDate()); }, qint64(17005)},
        {HVDefaultsKey::AutoBackupEnabled, [] { HVUserDefaults2::setAutoBackupEnabled(false); },
         [] { return QVariant(HVUserDefaults2::autoBackupEnabled()); }, false},
        {HVDefaultsKey::AutoBackupCount, [] { HVUserDefaults2::setAutoBackupCount(16); },
         [] { return QVariant(HVUserDefaults2::autoBackupCount()); }, qint64(16)},
        {HVDefaultsKey::OpenMainWindowAtStart, [] { HVUserDefaults2::setOpenMainWindowAtStart(true); },
         [] { return QVariant(HVUserDefaults2::openMainWindowAtStart()); }, true},
        {HVDefaultsKey::TimingWhenSleeping, [] { HVUserDefaults2::setTimingWhenSleeping(false); },
         [] { return QVariant(HVUserDefaults2::timingWhenSleeping()); }, false},
        {HVDefaultsKey::ShowTaskNameInStatusIcon, [] { HVUserDefaults2::setShowTaskNameInStatusIcon(false); },
         [] { return QVariant(HVUserDefaults2::showTaskNameInStatusIcon()); }, false},
        {HVDefaultsKey::DidQuit, [] { HVUserDefaults2::setDidQuitProperly(true); },
         [] { return QVariant(HVUserDefaults2::didQuitProperly()); }, true},
        {HVDefaultsKey::VerticalBarChartMeasuringPeriod,
         [] { HVUserDefaults2::setVerticalBarChartMeasuringPeriod("monthly"); },
         [] { return QVariant(HVUserDefaults2::verticalBarChartMeasuringPeriod()); }, QString("monthly")},
        {HVDefaultsKey::SelectedTaskInDataSelection,
         [] { HVUserDefaults2::setSelectedTaskInDataSelection("ABC-1"); },
         [] { return QVariant(HVUserDefaults2::selectedTaskInDataSelection()); }, QString("ABC-1")},
        {HVDefaultsKey::MenuBarSearchTerm, [] { HVUserDefaults2::setMenuBarSearchTerm("wor"); },
         [] { return QVariant(HVUserDefaults2::menuBarSearchTerm()); }, QString("wor")},
        {HVDefaultsKey::MenuBarCustomDuration, [] { HVUserDefaults2::setMenuBarCustomDuration(HVPeriod::ThisMonth); },
         [] { return QVariant(qint64(HVUserDefaults2::menuBarCustomDuration())); }, qint64(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Checked before the setter runs, so that finding the key on disk afterwards can be put
        // down to this row and not to an earlier one.
        EXPECT_FALSE(onDisk(c.key));
        c.set();
        EXPECT_TRUE(defaults().hasKey(c.key));
        EXPECT_EQ(c.get(), c.expected);
        EXPECT_TRUE(onDisk(c.key));
    }
}

TEST_F(HVUserDefaults2Test, AutoBackupCountAcceptsOnlyItsSteps)
{
    // Pairs of stored number and number read. A number that is not a step falls back to 4 and is
    // not moved to the nearest step: 64 reads as 4, not 32.
    const std::vector<std::pair<qint64, qint64>> cases = {
        {2, 2}, {4, 4}, {6, 6}, {8, 8}, {16, 16}, {32, 32},
        {5, 4}, {0, 4}, {-2, 4}, {64, 4}, {1, 4},
    };
    for (const auto& [stored, read] : cases) {
        HVUserDefaults2::setAutoBackupCount(stored);
        // The setter stores the number as given; the filtering happens in the getter, so 5 stays 5
        // under the key while it reads as 4.
        EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::AutoBackupCount), stored);
        EXPECT_EQ(HVUserDefaults2::autoBackupCount(), read) << "stored " << stored;
    }
}

// The warnings logged while `run` runs.
QStringList warningsDuring(const std::function<void()>& run)
{
    // Qt takes a plain function pointer as handler, so the lambda below cannot capture the list
    // and reaches it through this static pointer instead.
    static QStringList* lines = nullptr;
    QStringList captured;
    lines = &captured;
    // The handler replaces the current one for the whole program, so messages of other types are
    // dropped while run() is at work. The previous handler is kept to be put back.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (lines && type == QtWarningMsg)
            lines->append(text);
    });
    run();
    // Put back before the pointer is cleared and the local list goes out of scope, so no later
    // message is appended to a list that is gone.
    qInstallMessageHandler(previous);
    lines = nullptr;
    return captured;
}

// A value of the wrong kind is not read as 0 or off (which switched daily backups off without
// a word): the key's default counts, and the log says so once, until the value changes.
TEST_F(HVUserDefaults2Test, AValueOfTheWrongKindReadsAsTheDefaultLoggedOnce)
{
    const struct
    {
        const char* name;
        QVariant value;
        bool forSwitches; // also wrong where a number or a text belongs
    } wrongKinds[] = {
        {"a text", QStringLiteral("no"), false},
        {"a list", QVariantList{false}, true},
        {"an object", QVariantMap{{QStringLiteral("on"), false}}, true},
        {"data", QByteArray("0"), true},
        {"a date", QVariant::fromValue(Date(0)), true},
    };
    for (const auto& wrong : wrongKinds) {
        SCOPED_TRACE(wrong.name);
        // Each row puts a different value over the last one, and that change is what lets the
        // once-only warning come again for the same key in the next row.
        for (const QString& key : {HVDefaultsKey::AutoBackupEnabled, HVDefaultsKey::TimingWhenSleeping,
                                   HVDefaultsKey::ShowTaskNameInStatusIcon, HVDefaultsKey::GeneralEndDate,
                                   HVDefaultsKey::VerticalBarChartMeasuringPeriod})
            defaults().setObject(wrong.value, key);
        const QStringList warnings = warningsDuring([&] {
            // Two reads for one expected warning per key: the second read must give the default
            // again without logging.
            for (int read = 0; read < 2; ++read) {
                // These switches default to on, so a list holding false or the data "0" taken for
                // off would show here.
                EXPECT_TRUE(HVUserDefaults2::autoBackupEnabled());
                EXPECT_TRUE(HVUserDefaults2::timingWhenSleeping());
                EXPECT_TRUE(HVUserDefaults2::showTaskNameInStatusIcon());
                // The text row skips these two, because a text is no wrong kind for them: a number
                // may be stored as text, and the chart period is one.
                if (wrong.forSwitches) {
                    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 99999999);
                    EXPECT_EQ(HVUserDefaults2::verticalBarChartMeasuringPeriod(), "daily");
                }
            }
        });
        // filter() keeps the lines that contain the key, so this also requires the warning to name
        // the setting it is about.
        EXPECT_EQ(warnings.filter(HVDefaultsKey::AutoBackupEnabled).size(), 1) << warnings.join('\n').toStdString();
        EXPECT_EQ(warnings.filter(HVDefaultsKey::TimingWhenSleeping).size(), 1);
        // Three switches are read in the text row, giving 3 warnings; the other rows also read the
        // end date and the chart period, giving 5.
        EXPECT_EQ(warnings.size(), wrong.forSwitches ? 5 : 3) << warnings.join('\n').toStdString();
        // A value of the right kind is read as it is; a wrong one later is told again.
        HVUserDefaults2::setAutoBackupEnabled(false);
        EXPECT_FALSE(HVUserDefaults2::autoBackupEnabled());
        defaults().setObject(wrong.value, HVDefaultsKey::AutoBackupEnabled);
        // The same wrong value was already reported above, but the valid false in between ended
        // that, so this read logs once more.
        EXPECT_EQ(warningsDuring([] { HVUserDefaults2::autoBackupEnabled(); }).size(), 1);
    }
    // Numbers stand for switches, and texts for numbers, as the store reads them.
    defaults().setInteger(0, HVDefaultsKey::AutoBackupEnabled);
    defaults().setString(QStringLiteral("12"), HVDefaultsKey::GeneralEndDate);
    // 0 reads as off and "12" as 12, and the empty list shows that neither conversion is reported
    // as a wrong kind.
    EXPECT_TRUE(warningsDuring([] {
                    EXPECT_FALSE(HVUserDefaults2::autoBackupEnabled());
                    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 12);
                }).isEmpty());
}

// The time the status item shows is one of the named values; any other reads as none.
TEST_F(HVUserDefaults2Test, AStatusItemTimeOutsideItsValuesReadsAsNone)
{
    // 12 lies just past 11, the highest value accepted below. Unlike the modes tested earlier,
    // which keep an unknown number, this getter turns it into None.
    for (const qint64 stored : {qint64(-1), qint64(12), qint64(99)}) {
        defaults().setInteger(stored, HVDefaultsKey::StatusIconDuration);
        EXPECT_EQ(HVUserDefaults2::statusIconDuration(), HVStatusIconDuration::None) << stored;
    }
    defaults().setInteger(11, HVDefaultsKey::StatusIconDuration);
    EXPECT_EQ(HVUserDefaults2::statusIconDuration(), HVStatusIconDuration::AllTasksAllTime);
}

TEST_F(HVUserDefaults2Test, ExistsFollowsTheShowTasksKey)
{
    EXPECT_FALSE(HVUserDefaults2::exists());
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    // Another stored setting does not count; exists() looks for the ShowTasks key. It asks whether
    // the key is there, not what it holds, since None is stored as 0 and still makes it true.
    EXPECT_FALSE(HVUserDefaults2::exists());
    HVUserDefaults2::setShowTasks(HVShowTasks::None);
    EXPECT_TRUE(HVUserDefaults2::exists());
}

TEST_F(HVUserDefaults2Test, SearchTermWithoutValueRemovesTheKey)
{
    // An empty term is a value and keeps its key; a null QString means no term and removes the
    // key. The getter hands back the same difference.
    HVUserDefaults2::setMenuBarSearchTerm("");
    EXPECT_TRUE(defaults().hasKey(HVDefaultsKey::MenuBarSearchTerm));
    EXPECT_TRUE(HVUserDefaults2::menuBarSearchTerm().isEmpty());
    EXPECT_FALSE(HVUserDefaults2::menuBarSearchTerm().isNull());

    // Establishes that the setter did write the key to disk, without which the last check of this
    // test would say nothing about the removal.
    EXPECT_TRUE(onDisk(HVDefaultsKey::MenuBarSearchTerm));
    HVUserDefaults2::setMenuBarSearchTerm(QString());
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::MenuBarSearchTerm));
    EXPECT_TRUE(HVUserDefaults2::menuBarSearchTerm().isNull());
    EXPECT_TRUE(onDisk(HVDefaultsKey::MenuBarSearchTerm));   // removed without synchronizing
}

TEST_F(HVUserDefaults2Test, GeneralStartAndEndKeepTheRangeOrdered)
{
    HVUserDefaults2::setGeneralStartAndEndDate(100, 200);
    // The start passes the end of 200, so the end is pulled along to 250 and the range becomes a
    // single day.
    HVUserDefaults2::setGeneralStartDate(250);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 250);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 250);

    // The same rule from the other side: an end of 90 lies before the start of 250 and takes the
    // start down with it.
    HVUserDefaults2::setGeneralEndDate(90);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 90);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 90);

    // From here on the new bounds stay in order, 90 to 120 and then 100 to 120, so the other end
    // is left as it is.
    HVUserDefaults2::setGeneralEndDate(120);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 90);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 120);
    HVUserDefaults2::setGeneralStartDate(100);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 100);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 120);
}

TEST_F(HVUserDefaults2Test, GeneralStartDateAgainstTheDefaultEnd)
{
    // Nothing stored: the end reads as 99999999, so a start below it leaves the end unset.
    HVUserDefaults2::setGeneralStartDate(500);
    // Looks at the key itself, because the getter reads 99999999 whether that number is stored or
    // the key is absent.
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::GeneralEndDate));
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 99999999);
}

// Unlike the setters in the table above, these leave the values in memory: the getter already
// reads 5 while neither key is on disk.
TEST_F(HVUserDefaults2Test, RangeSettersDoNotSynchronize)
{
    HVUserDefaults2::setGeneralStartDate(10);
    HVUserDefaults2::setGeneralEndDate(20);
    HVUserDefaults2::setGeneralStartAndEndDate(5, 6);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 5);
    EXPECT_FALSE(onDisk(HVDefaultsKey::GeneralStartDate));
    EXPECT_FALSE(onDisk(HVDefaultsKey::GeneralEndDate));
}

// Setting both ends at once treats an inverted pair differently from the single setters: neither
// end is dragged to the other, the range becomes today. Here 6 to 5 March turns into 5 to 5 March.
TEST_F(HVUserDefaults2Test, InvertedRangeSelectsToday)
{
    // The fixture's clock stands at 2017-03-05 12:00 UTC; without a delegate days begin at 0:00.
    HVUserDefaults2::setGeneralStartAndEndDate(dayNumber(2017, 3, 6), dayNumber(2017, 3, 5));
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), dayNumber(2017, 3, 5));
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), dayNumber(2017, 3, 5));
}

TEST_F(HVUserDefaults2Test, TimeIntervalDurationAllTimeAndTellsThePicker)
{
    FakeDelegate delegate;
    ScopedApplicationDelegate scopedDelegate(&delegate);
    // A narrow range first, so that the reset to 0 and 99999999 by mode 2 can be seen.
    HVUserDefaults2::setGeneralStartAndEndDate(100, 200);
    HVUserDefaults2::setTimeIntervalDuration(0);
    // The picker is told once per call made here, with false for mode 0 and true for mode 2, in
    // that order.
    EXPECT_EQ(delegate.picker.calls, (std::vector<bool>{false}));

    HVUserDefaults2::setTimeIntervalDuration(2);
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 2);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 0);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 99999999);
    EXPECT_EQ(delegate.picker.calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(onDisk(HVDefaultsKey::TimeIntervalDuration));
}

TEST_F(HVUserDefaults2Test, LeavingTheCustomModeRemembersTheRange)
{
    // Mode 1 is the custom range. It has to be chosen first, since the range is remembered on
    // leaving that mode.
    HVUserDefaults2::setTimeIntervalDuration(1);
    HVUserDefaults2::setGeneralStartAndEndDate(100, 200);
    HVUserDefaults2::setTimeIntervalDuration(1);   // staying custom copies nothing
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::CustomStartDate));

    // The change from 1 to 0 copies the general range, 100 to 200, into the custom keys.
    HVUserDefaults2::setTimeIntervalDuration(0);
    EXPECT_EQ(HVUserDefaults2::customStartDate(), 100);
    EXPECT_EQ(HVUserDefaults2::customEndDate(), 200);
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 0);
    // Choosing custom again does not restore the range itself.
    HVUserDefaults2::setGeneralStartAndEndDate(300, 300);
    HVUserDefaults2::setTimeIntervalDuration(1);
    // The custom keys were given 100 on leaving, yet the general start stays at the 300 set just
    // before; bringing the remembered range back is left to the caller.
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 300);
}

// A number other than the modes 0, 1 and 2 is taken as a day: both ends become that day and the
// stored mode becomes 0, so the number itself does not end up under the mode key.
TEST_F(HVUserDefaults2Test, TimeIntervalDurationWithADayNumberSelectsThatDay)
{
    HVUserDefaults2::setTimeIntervalDuration(17230);   // no picker: nothing to tell
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 0);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 17230);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 17230);

    // The lowest such number: 3 is no fourth mode but day 3.
    HVUserDefaults2::setTimeIntervalDuration(3);
    EXPECT_EQ(HVUserDefaults2::timeIntervalDuration(), 0);
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 3);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 3);
}

TEST_F(HVUserDefaults2Test, TodayIsWithinSelectedTimeInterval)
{
    const qint64 today = dayNumber(2017, 3, 5);

    // The mode is written straight to its key, because setTimeIntervalDuration() would turn the 5
    // used below into a day and store 0.
    defaults().setInteger(0, HVDefaultsKey::TimeIntervalDuration);
    EXPECT_TRUE(HVUserDefaults2::todayIsWithinSelectedTimeInterval());
    defaults().removeObjectForKey(HVDefaultsKey::TimeIntervalDuration);   // absent reads as 2
    EXPECT_TRUE(HVUserDefaults2::todayIsWithinSelectedTimeInterval());
    defaults().setInteger(5, HVDefaultsKey::TimeIntervalDuration);
    EXPECT_FALSE(HVUserDefaults2::todayIsWithinSelectedTimeInterval());

    defaults().setInteger(1, HVDefaultsKey::TimeIntervalDuration);
    // In custom mode the range decides, with both ends included: a range ending or starting today
    // counts, one ending yesterday or starting tomorrow does not. The pairs are in order, so the
    // setter stores them unchanged.
    const std::vector<std::tuple<qint64, qint64, bool>> ranges = {
        {today, today, true}, {today - 3, today, true}, {today, today + 2, true},
        {today - 3, today - 1, false}, {today + 1, today + 3, false},
    };
    for (const auto& [start, end, within] : ranges) {
        HVUserDefaults2::setGeneralStartAndEndDate(start, end);
        EXPECT_EQ(HVUserDefaults2::todayIsWithinSelectedTimeInterval(), within) << start << ".." << end;
    }
}

TEST_F(HVUserDefaults2Test, FixUserDefaultsClampsWithoutReportingAChange)
{
    // Values outside 0 to 99999999 on both sides, the first end being just one too high. They are
    // written to the keys directly so that no setter adjusts them first.
    defaults().setInteger(-5, HVDefaultsKey::GeneralStartDate);
    defaults().setInteger(100000000, HVDefaultsKey::GeneralEndDate);
    defaults().setInteger(-1, HVDefaultsKey::CustomStartDate);
    defaults().setInteger(123456789, HVDefaultsKey::CustomEndDate);
    // False although four values are corrected: the result cannot be used to tell whether anything
    // was written.
    EXPECT_FALSE(HVUserDefaults2::fixUserDefaults());
    EXPECT_EQ(HVUserDefaults2::generalStartDate(), 0);
    EXPECT_EQ(HVUserDefaults2::generalEndDate(), 99999999);
    EXPECT_EQ(HVUserDefaults2::customStartDate(), 0);
    EXPECT_EQ(HVUserDefaults2::customEndDate(), 99999999);
}

TEST_F(HVUserDefaults2Test, FixUserDefaultsResetsAnInvertedRange)
{
    struct Case
    {
        const QString& startKey;
        const QString& endKey;
    };
    for (const Case& c : {Case{HVDefaultsKey::GeneralStartDate, HVDefaultsKey::GeneralEndDate},
                          Case{HVDefaultsKey::CustomStartDate, HVDefaultsKey::CustomEndDate}}) {
        SCOPED_TRACE(c.startKey.toStdString());
        defaults().setInteger(500, c.startKey);
        defaults().setInteger(400, c.endKey);
        // An inverted pair does report a change. It is not swapped to 400 and 500 but opened to
        // the full range, 0 to 99999999.
        EXPECT_TRUE(HVUserDefaults2::fixUserDefaults());
        EXPECT_EQ(defaults().integerForKey(c.startKey), 0);
        EXPECT_EQ(defaults().integerForKey(c.endKey), 99999999);
        // A second run finds nothing left to repair. It also shows the general pair is in order
        // before the custom pair's turn, so the true there comes from the custom keys.
        EXPECT_FALSE(HVUserDefaults2::fixUserDefaults());
    }
}

TEST_F(HVUserDefaults2Test, FixUserDefaultsRepairsTheSecondsSetting)
{
    // Pairs of stored and repaired seconds. A number not among the accepted ones becomes 0 and is
    // not rounded to a neighbour: 45 does not become 60, nor 601 become 600. As with clamping, the
    // result stays false.
    const std::vector<std::pair<qint64, qint64>> cases = {
        {0, 0}, {60, 60}, {120, 120}, {180, 180}, {300, 300}, {600, 600}, {45, 0}, {-60, 0}, {601, 0},
    };
    for (const auto& [stored, repaired] : cases) {
        defaults().setInteger(stored, HVDefaultsKey::StatusIconShowSecondsDuration);
        EXPECT_FALSE(HVUserDefaults2::fixUserDefaults());
        EXPECT_EQ(defaults().integerForKey(HVDefaultsKey::StatusIconShowSecondsDuration), repaired);
    }
}

TEST_F(HVUserDefaults2Test, FixUserDefaultsLeavesAFreshStoreAlone)
{
    EXPECT_FALSE(HVUserDefaults2::fixUserDefaults());
    // The repair must not write defaults for absent keys; the getters would read the same either
    // way, so the keys themselves are checked.
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::GeneralStartDate));
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::CustomEndDate));
}

} // namespace
