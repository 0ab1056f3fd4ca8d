/*
 * Each test makes or picks a timing or a timing set, fills in the display options and compares the
 * configuration built from both: texts, duration and the flags for editing, running and notes. The
 * options carry their own current moment, so a test can place "now" before or after a running
 * timing without moving the fixture's clock. Timings and rounding codes are changed in the shared
 * context, which is why the loop over many timings rolls back after each case. Sets are looked up
 * only after pending changes have been processed.
 */
#include "TimingsFixture.h"

#include "timings/data/TimingsCellConfiguration.h"

#include <QLocale>

#include <functional>

namespace {

class TimingsCellConfigurationTest : public TimingsFixture
{
protected:
    // Noon on 5 March 2017 is "now" unless a case shifts it. The day number is given separately
    // and does not follow when a case moves o.now.
    TimingsCellOptions options() const
    {
        TimingsCellOptions o;
        o.now = utcDate(2017, 3, 5, 12);
        o.today = dayNumber(2017, 3, 5);
        return o;
    }
};

TEST_F(TimingsCellConfigurationTest, ShowsTimingsInTheirZoneWithTheirDurations)
{
    struct Case
    {
        const char* name;
        // A function and not a finished timing, so that each is made in its own turn and the
        // rollback of one case does not discard those of the next.
        std::function<HVCDTiming*()> make;
        std::function<void(TimingsCellOptions&)> options;
        const char* start;
        const char* end;
        double minutes;
        bool editable;
        bool running;
        const char* separator;
    };
    // 09:00 UTC reads 10:00 in Berlin in winter and 04:00 at GMT-0500. The running timing starts
    // half a second before noon, at 11:59:59.5, so with now at 13:00 it has lasted 3600.5 s. With
    // now at 11:59 the start lies ahead and the duration is 0, not negative. The "»" stands where
    // start and end, or start and now, fall on different days.
    const Case cases[] = {
        {"recorded in Berlin",
         [&] { return finishedIn(a1, "Europe/Berlin", 0, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10)); },
         {}, "10:00", "11:00", 60, true, false, "-"},
        {"an offset zone of the other platform",
         [&] { return finishedIn(a1, "GMT-0500", 0, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10)); },
         {}, "04:00", "05:00", 60, true, false, "-"},
        {"a zone no reader accepts shows the local zone",
         [&] { return finishedIn(a1, "Mars/Olympus", 0, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10)); },
         {}, "09:00", "10:00", 60, true, false, "-"},
        {"over midnight", [&] { return overMidnight; }, {}, "23:00", "01:00", 120, true, false, "»"},
        {"running", [&] { return running(a2); },
         [](TimingsCellOptions& o) { o.now = o.now.addingTimeInterval(3600); }, "11:59", "now", 60 + 0.5 / 60, true,
         true, "-"},
        {"running, started yesterday", [&] { return running(a2); },
         [](TimingsCellOptions& o) { o.now = o.now.addingTimeInterval(13 * 3600); }, "11:59", "now",
         13 * 60 + 0.5 / 60, true, true, "»"},
        {"running, started in the future", [&] { return running(a2); },
         [](TimingsCellOptions& o) { o.now = o.now.addingTimeInterval(-60); }, "11:59", "now", 0, true, true, "-"},
        {"rounded up to 15 minutes",
         [&] {
             // Code 115 rounds up to 15 minutes, so 50 minutes become 60. A rounded duration
             // cannot be edited.
             t->setRounding(115);
             return finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 9, 50));
         },
         [](TimingsCellOptions& o) { o.showRoundedDurations = o.roundingEnabled = true; }, "09:00", "09:50", 60,
         false, false, "-"},
        {"rounding code below 101",
         [&] {
             // Code 100 does not round: the 50 minutes stay and remain editable, although both
             // rounding options are on.
             t->setRounding(100);
             return finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 9, 50));
         },
         [](TimingsCellOptions& o) { o.showRoundedDurations = o.roundingEnabled = true; }, "09:00", "09:50", 50,
         true, false, "-"},
        {"rounding off in the application",
         [&] {
             // The same code as above, but only one of the two options is set, and that is not
             // enough to round.
             t->setRounding(115);
             return finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 9, 50));
         },
         [](TimingsCellOptions& o) { o.showRoundedDurations = true; }, "09:00", "09:50", 50, true, false, "-"},
        {"an end before the start",
         [&] {
             // The timing is made with a proper end, which is then moved to an hour before the
             // start. The texts show both times as stored, while the duration is 0 rather than
             // minus 60 minutes.
             HVCDTiming* timing = finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 9, 50));
             timing->setEndDate(utcDate(2017, 1, 20, 8));
             return timing;
         },
         {}, "09:00", "08:00", 0, true, false, "-"},
    };
    for (const Case& c : cases) {
        HVCDTiming* timing = c.make();
        TimingsCellOptions o = options();
        // Cases with {} hold an empty function, and calling that would throw.
        if (c.options)
            c.options(o);
        const TimingsCellConfiguration config = TimingsCellConfiguration::of(timing, o);
        EXPECT_TRUE(config.timingRow) << c.name;
        EXPECT_TRUE(config.pickersShown) << c.name;
        EXPECT_EQ(config.startText, QLatin1String(c.start)) << c.name;
        EXPECT_EQ(config.endText, QLatin1String(c.end)) << c.name;
        EXPECT_EQ(config.endShowsText, c.running) << c.name;
        EXPECT_NEAR(config.duration, c.minutes * 60, 1e-6) << c.name;
        EXPECT_EQ(config.durationEditable, c.editable) << c.name;
        EXPECT_EQ(config.running, c.running) << c.name;
        // The literal "»" is two bytes in UTF-8; read as Latin-1, like the texts above, it would
        // become two characters.
        EXPECT_EQ(config.separator, QString::fromUtf8(c.separator)) << c.name;
        // Undoes the timing and also the rounding code set on t, which would otherwise carry over
        // into the next case.
        context()->rollback();
    }
}

// The row's day is written in the user's language, as the day headings above the rows are.
TEST_F(TimingsCellConfigurationTest, TheDayIsWrittenInTheUsersLanguage)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    HVCDTiming* timing = finished(t, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 9, 50));
    const TimingsCellConfiguration config = TimingsCellConfiguration::of(timing, options());
    // The default locale belongs to the whole process, so it is put back before the checks, and
    // later tests do not run in German.
    QLocale::setDefault(before);
    // 10 January 2017 is a Tuesday, "Dienstag" in German.
    EXPECT_TRUE(config.dateText.startsWith(QStringLiteral("Di"))) << config.dateText.toStdString();
    EXPECT_FALSE(config.dateText.contains(QStringLiteral("Tue"))) << config.dateText.toStdString();
    context()->rollback();
}

TEST_F(TimingsCellConfigurationTest, ATimingWithoutTaskOrSetIsShownWithWhatCanBeRead)
{
    HVCDTiming* timing = finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 9, 50));
    t->setRounding(115);
    // The rounding code belongs to the task. Once the task is gone there is nothing to round by,
    // so the duration stays at 50 minutes and editable although both options are on.
    HVCDTiming::Keys::task.set(timing, nullptr);
    TimingsCellOptions o = options();
    o.showRoundedDurations = o.roundingEnabled = true;
    const TimingsCellConfiguration config = TimingsCellConfiguration::of(timing, o);
    EXPECT_TRUE(config.damaged);
    EXPECT_EQ(config.startText, QStringLiteral("09:00"));
    EXPECT_EQ(config.duration, 50 * 60);
    EXPECT_TRUE(config.durationEditable);
    // Building the configuration marks the timing as damaged but must not delete it.
    EXPECT_FALSE(timing->isDeleted());
}

TEST_F(TimingsCellConfigurationTest, SetRowsShowTheirSumsAndPulseOnlyToday)
{
    t->setRounding(115);
    // T on the 20th: three timings of 5 minutes, each rounded up to 15 (45), or 15 rounded
    // after summing.
    for (int hour : {9, 10, 11})
        finished(t, utcDate(2017, 1, 20, hour), utcDate(2017, 1, 20, hour, 5));
    // The set of the 20th is looked up after this, when the three timings have been processed.
    context()->processPendingChanges();
    HVCDTimingSet* set = setOf(t, jan(20));
    struct Case
    {
        const char* name;
        bool showRounded;
        bool roundingEnabled;
        bool roundAfter;
        double minutes;
    };
    // The first two rows each leave out one of the two rounding options, and either omission gives
    // the plain sum of 15 minutes.
    const Case cases[] = {
        {"plain sum", false, true, false, 15},
        {"rounding off in the application", true, false, false, 15},
        {"sum of rounded parts", true, true, false, 45},
        {"rounded after compacting", true, true, true, 15},
    };
    for (const Case& c : cases) {
        TimingsCellOptions o = options();
        o.showRoundedDurations = c.showRounded;
        o.roundingEnabled = c.roundingEnabled;
        o.roundAfterCompact = c.roundAfter;
        const TimingsCellConfiguration config = TimingsCellConfiguration::of(set, o);
        EXPECT_FALSE(config.timingRow) << c.name;
        EXPECT_FALSE(config.pickersShown) << c.name;
        EXPECT_FALSE(config.durationEditable) << c.name;
        EXPECT_FALSE(config.endShowsText) << c.name;
        EXPECT_DOUBLE_EQ(config.duration, c.minutes * 60) << c.name;
    }

    // A timing running since yesterday: yesterday's set does not pulse, today's does.
    clock().setNow(utcDate(2017, 3, 5, 1));
    running(t);
    clock().setNow(utcDate(2017, 3, 5, 12));
    // Made as running and then given a start at 22:00 the day before, so that it spans two days
    // and has a set on each.
    HVCDTiming* overnight = running(a2);
    overnight->setStartDate(utcDate(2017, 3, 4, 22));
    context()->processPendingChanges();
    EXPECT_FALSE(TimingsCellConfiguration::of(setOf(a2, dayNumber(2017, 3, 4)), options()).running);
    EXPECT_TRUE(TimingsCellConfiguration::of(setOf(a2, dayNumber(2017, 3, 5)), options()).running);
}

TEST_F(TimingsCellConfigurationTest, NotesShowWhenShownOrSearched)
{
    HVCDTiming* noted = finished(t, utcDate(2017, 1, 20, 9), utcDate(2017, 1, 20, 9, 50), QStringLiteral("a note"));
    struct Case
    {
        bool showNotes;
        bool search;
        // The common type lets a case pass a timing or a set; these cases pass timings.
        HVTimingSetOrTiming* item;
        bool shown;
    };
    // Either switch alone is enough to show the note of a timing that has one. Both together still
    // show none for overMidnight, so the switches do not decide alone.
    const Case cases[] = {
        {true, false, noted, true},
        {false, true, noted, true},
        {false, false, noted, false},
        {true, true, overMidnight, false},
    };
    for (const Case& c : cases) {
        TimingsCellOptions o = options();
        o.showNotes = c.showNotes;
        o.searchTermEntered = c.search;
        EXPECT_EQ(TimingsCellConfiguration::of(c.item, o).noteShown, c.shown) << c.showNotes << c.search;
    }
}

} // namespace
