// The timings export's lines as a function of rows and options: titles, fields, duration
// texts and keys, totals, the preview's cut, in en_US with UTC as the system zone.
#include "exchange/csv/TimingsCsv.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// The trailing Z in the text makes the parsed moment UTC, whatever zone the machine runs in.
Date utcAt(const char* isoUtc)
{
    return Date::fromQDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate));
}

using Item = TimingsCsvRowList::Item;

// Two timings, listed newest first as the table shows them: a two-tier task in Berlin
// (UTC+1 in March) whose task rounds up to 15 minutes, and a top-level one without zone.
TimingsCsvRowList twoTimings()
{
    // From 09:00:00 to 10:30:20 is 5420 seconds; up to the rounded end at 10:45:00 it is 6300. The
    // item below repeats these lengths by hand, so times and seconds must be changed together.
    TimingsCsvRow berlin;
    berlin.taskNames = {"Work", "Client", ""};
    berlin.taskDescription = QStringLiteral("Desc A");
    berlin.start = utcAt("2017-03-05T09:00:00Z");
    berlin.end = utcAt("2017-03-05T10:30:20Z");
    berlin.roundedEnd = utcAt("2017-03-05T10:45:00Z");
    berlin.timezone = QStringLiteral("Europe/Berlin");
    berlin.note = QStringLiteral("Met, \"Bob\"");
    TimingsCsvRow solo;
    solo.taskNames = {"Solo", "", ""};
    solo.start = utcAt("2017-03-06T08:00:00Z");
    solo.end = utcAt("2017-03-06T08:20:29Z");
    // This task does not round, so the rounded end is the real one and its three lengths are all
    // 1229 seconds.
    solo.roundedEnd = solo.end;
    TimingsCsvRowList rows;
    // Each item holds the plain length, the length with each timing rounded, the length rounded
    // once after compacting, and whether the task rounds. The list is newest first, and the export
    // reads it from the back.
    rows.items = {Item{solo, {1229, 1229, 1229, false}}, Item{berlin, {5420, 6300, 6300, true}}};
    return rows;
}

// The common starting point of the cases. Options not named here keep the defaults of
// TimingsCsvOptions, and duration format 1 shows hours and minutes as in "1:30".
TimingsCsvOptions baseOptions()
{
    TimingsCsvOptions o;
    o.columnTitles = true;
    o.startDates = true;
    o.startTimes = true;
    o.endDates = false;
    o.endTimes = true;
    o.durations = true;
    o.notes = true;
    o.durationFormat = 1;
    return o;
}

TimingsCsvLocale enUS()
{
    return {QLocale(QStringLiteral("en_US")), QTimeZone("UTC")};
}

// Each case describes its difference from baseOptions() as a function, then gives the complete
// lines expected.
struct CsvCase
{
    const char* name;
    std::function<void(TimingsCsvOptions&)> change;
    QList<QStringList> lines;
};

TEST(TimingsCsvTest, FileLinesFollowTheOptions)
{
    const QStringList titles{"Task Name", "Timing Start Date", "Timing Start Time", "Timing End Time",
                             "Timing Duration", "Timing Notes"};
    // In the first case 09:00 UTC becomes 10:00 in Berlin, and 5420 seconds become "1:30" with the
    // 20 seconds dropped. Solo has no zone and keeps the system's UTC times. The line {""} is a
    // single empty field: the blank line that separates the titles from the rows.
    const CsvCase cases[] = {
        {"the oldest row first; zones per timing, the system zone without one",
         [](TimingsCsvOptions&) {},
         {titles,
          {""},
          {"Work > Client", "3/5/17", "10:00", "11:30", "1:30", "Met, \"Bob\""},
          {"Solo", "3/6/17", "08:00", "08:20", "0:20", ""}}},
        {"no titles: the empty line still follows",
         [](TimingsCsvOptions& o) { o.columnTitles = false; },
         {{""}, {"Work > Client", "3/5/17", "10:00", "11:30", "1:30", "Met, \"Bob\""},
          {"Solo", "3/6/17", "08:00", "08:20", "0:20", ""}}},
        {"split names, descriptions in notes and in their own column",
         [](TimingsCsvOptions& o) {
             // Splitting gives three name columns, with a title on the first only; unused tiers
             // stay as empty fields so that the later columns line up.
             o.splitTask = true;
             o.startTimes = o.endTimes = o.durations = false;
             // Changes the title of the notes column too. Work has a note of its own, so its
             // description appears only in the separate column.
             o.taskDescInNotes = o.taskDescriptions = true;
         },
         {{"Task Name", "", "", "Timing Start Date", "Timing Notes / Task Description", "Task Description"},
          {""},
          {"Work", "Client", "", "3/5/17", "Met, \"Bob\"", "Desc A"},
          {"Solo", "", "", "3/6/17", "", ""}}},
        {"seconds, unit letters, end dates and the total under the duration",
         [](TimingsCsvOptions& o) {
             // Acts on the clock times, while format 2 gives the unit letters. The total is 5420 +
             // 1229 = 6649 seconds, or 1h 50m 49s.
             o.showSeconds = true;
             o.durationFormat = 2;
             o.endDates = true;
             o.notes = false;
             o.totalTime = true;
         },
         {{"Task Name", "Timing Start Date", "Timing Start Time", "Timing End Date", "Timing End Time",
           "Timing Duration"},
          {""},
          {"Work > Client", "3/5/17", "10:00:00", "3/5/17", "11:30:20", "1h 30m 20s"},
          {"Solo", "3/6/17", "08:00:00", "3/6/17", "08:20:29", "0h 20m 29s"},
          {""},
          {"", "", "", "", "Total Time:", "1h 50m 49s"}}},
        {"decimal hours: the total is the sum of the shown values",
         [](TimingsCsvOptions& o) {
             // 5420 / 3600 is about 1.506 and shows as 1.51, 1229 / 3600 is about 0.341 and shows
             // as 0.34; the shown values add up to 1.85. This format also changes the titles to
             // name hours.
             o.durationFormat = 0;
             o.startDates = o.startTimes = o.endTimes = o.notes = false;
             o.totalTime = true;
         },
         {{"Task Name", "Timing Duration in Hours"},
          {""},
          {"Work > Client", "1.51"},
          {"Solo", "0.34"},
          {""},
          {"Total Time in Hours:", "1.85"}}},
        {"words, minutes cut down; without durations label and total take the first columns",
         [](TimingsCsvOptions& o) {
             // The 6649 seconds give 1 hour, 50 minutes and 49 seconds, and the seconds are cut
             // off rather than rounded up to 51 minutes. With the task name as the only column,
             // the total line is one field wider than the rows.
             o.durationFormat = 3;
             o.rounding = 1;
             o.startDates = o.startTimes = o.endTimes = o.notes = o.durations = false;
             o.totalTime = true;
         },
         {{"Task Name"}, {""}, {"Work > Client"}, {"Solo"}, {""}, {"Total Time:", "1 hours 50 minutes"}}},
        {"the fourth format: two-digit hours",
         [](TimingsCsvOptions& o) {
             // Hours are padded here: "01:30" where format 1 gives "1:30".
             o.durationFormat = 7;
             o.startDates = o.startTimes = o.endTimes = o.notes = false;
             o.totalTime = true;
         },
         {{"Task Name", "Timing Duration"},
          {""},
          {"Work > Client", "01:30"},
          {"Solo", "00:20"},
          {""},
          {"Total Time:", "01:50"}}},
        {"rounded durations and end times where a task rounds",
         [](TimingsCsvOptions& o) {
             // The three go together: hasRoundedTimings lets the other two take effect. Work then
             // ends at 10:45 UTC, 11:45 in Berlin, and lasts 6300 seconds. The total is 6300 +
             // 1229 = 7529 seconds, shown as "2:05".
             o.hasRoundedTimings = o.roundedDurations = o.roundedEndTimes = true;
             o.notes = false;
             o.totalTime = true;
         },
         {{"Task Name", "Timing Start Date", "Timing Start Time", "Timing End Time", "Timing Duration"},
          {""},
          {"Work > Client", "3/5/17", "10:00", "11:45", "1:45"},
          {"Solo", "3/6/17", "08:00", "08:20", "0:20"},
          {""},
          {"", "", "", "Total Time:", "2:05"}}},
        {"rounding chosen but no task rounds: unrounded",
         [](TimingsCsvOptions& o) {
             // Without hasRoundedTimings both choices are ignored, so Work keeps 11:30 and "1:30"
             // although its item carries rounded values.
             o.roundedDurations = o.roundedEndTimes = true;
             o.notes = false;
         },
         {{"Task Name", "Timing Start Date", "Timing Start Time", "Timing End Time", "Timing Duration"},
          {""},
          {"Work > Client", "3/5/17", "10:00", "11:30", "1:30"},
          {"Solo", "3/6/17", "08:00", "08:20", "0:20"}}},
    };
    const TimingsCsvRowList rows = twoTimings();
    for (const CsvCase& c : cases) {
        // Starts afresh for each case, so no change carries over into the next one.
        TimingsCsvOptions options = baseOptions();
        c.change(options);
        EXPECT_EQ(TimingsCsv::lines(rows, false, options, TimingsCsv::Mode::File, enUS()), c.lines) << c.name;
    }
}

TEST(TimingsCsvTest, DailyTimingSetsShowTheirDayAndDashesForTimes)
{
    TimingsCsvRow day;
    day.isTimingSet = true;
    day.taskNames = {"Work", "", ""};
    // A daily set carries its day as a number, year, month and day in digits, instead of start and
    // end moments. That is why the time columns show "-".
    day.day = 20170305;
    // The line break stays as it is in the field: lines() returns plain field texts.
    day.note = QStringLiteral("09:00 first\n10:00 second");
    TimingsCsvRowList rows;
    // The three lengths differ on purpose: 3000 seconds is 0:50, 3600 is 1:00 and 2700 is 0:45, so
    // the text shows which one was used.
    rows.items = {Item{day, {3000, 3600, 2700, true}}};
    TimingsCsvOptions o = baseOptions();
    o.endDates = true;
    o.totalTime = true;
    o.hasRoundedTimings = o.roundedDurations = true;
    const QStringList titles{"Task Name",       "Timing Start Date", "Timing Start Time", "Timing End Date",
                             "Timing End Time", "Timing Duration",   "Timing Notes"};
    EXPECT_EQ(TimingsCsv::lines(rows, true, o, TimingsCsv::Mode::File, enUS()),
              (QList<QStringList>{titles,
                                  {""},
                                  {"Work", "3/5/17", "-", "3/5/17", "-", "1:00", "09:00 first\n10:00 second"},
                                  {""},
                                  {"", "", "", "", "Total Time:", "1:00"}}));
    // Rounding once after compacting: the day's total rounded as a whole, in the rows and
    // the total.
    o.roundDurationsAfterCompact = true;
    const QList<QStringList> after = TimingsCsv::lines(rows, true, o, TimingsCsv::Mode::File, enUS());
    EXPECT_EQ(after[2][5], "0:45");
    EXPECT_EQ(after.last().last(), "0:45");
}

TEST(TimingsCsvTest, ThePreviewShowsTheFirstRowsAsTheFileHoldsThemAndTheWholeTotal)
{
    TimingsCsvRowList rows = twoTimings();
    // A third, newer row whose task does not round.
    TimingsCsvRow newest = rows.items[0].row;
    // The copy keeps Solo's start and end, so only its place at the front of the list makes it the
    // newest.
    newest.taskNames = {"Newest", "", ""};
    rows.items.insert(rows.items.begin(), Item{newest, {600, 600, 600, false}});
    TimingsCsvOptions o = baseOptions();
    o.startDates = o.startTimes = o.endTimes = false;
    o.taskDescriptions = true;
    // The total covers the row the preview leaves out: 600 + 1229 + 5420 = 7249 seconds, shown as
    // "2:00".
    o.totalTime = true;

    // Without rounding: the two oldest rows.
    EXPECT_EQ(TimingsCsv::lines(rows, false, o, TimingsCsv::Mode::Preview, enUS()),
              (QList<QStringList>{{"Task Name", "Timing Duration", "Timing Notes", "Task Description"},
                                  {"Work > Client", "1:30", "Met, \"Bob\"", "Desc A"},
                                  {"Solo", "0:20", "", ""},
                                  {"..."},
                                  {"Total Time:", "2:00"}}));

    // With rounding, the oldest row rounds: it and the next one.
    o.hasRoundedTimings = true;
    // Work still has a note, and a note takes precedence over the description.
    o.taskDescInNotes = true;
    QList<QStringList> lines = TimingsCsv::lines(rows, false, o, TimingsCsv::Mode::Preview, enUS());
    // Titles, two rows, the "..." line and the total make five. The assertion guards the indexing
    // that follows.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1][2], "Met, \"Bob\"");
    EXPECT_EQ(lines[2][0], "Solo");
    // Without a note, the task's description goes into the notes, as in the file.
    rows.items[2].row.note.clear();
    lines = TimingsCsv::lines(rows, false, o, TimingsCsv::Mode::Preview, enUS());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1][2], "Desc A");

    // The oldest row does not round: rows are skipped to the first that does.
    std::reverse(rows.items.begin(), rows.items.end()); // Work (rounds) is now the newest
    // The oldest row is now Newest, which does not round. It stays first, Solo is skipped, and
    // Work follows as the first row that rounds.
    lines = TimingsCsv::lines(rows, false, o, TimingsCsv::Mode::Preview, enUS());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1][0], "Newest");
    EXPECT_EQ(lines[2][0], "Work > Client");

    // No later row rounds: the first row stays alone.
    rows.items.pop_back();
    // With both ends removed only Solo is left: titles, that row, "..." and the total make four
    // lines.
    rows.items.erase(rows.items.begin());
    lines = TimingsCsv::lines(rows, false, o, TimingsCsv::Mode::Preview, enUS());
    EXPECT_EQ(lines.size(), 4);
}

TEST(TimingsCsvTest, NoRowsGiveTitlesAndAZeroTotal)
{
    const TimingsCsvRowList none;
    TimingsCsvOptions o = baseOptions();
    o.startDates = o.startTimes = o.endTimes = o.notes = false;
    o.totalTime = true;
    // The file keeps both blank lines, the one after the titles and the one before the total, even
    // with no rows between them. The preview has no blank lines but still shows its "...".
    EXPECT_EQ(TimingsCsv::lines(none, false, o, TimingsCsv::Mode::File, enUS()),
              (QList<QStringList>{{"Task Name", "Timing Duration"}, {""}, {""}, {"Total Time:", "0:00"}}));
    EXPECT_EQ(TimingsCsv::lines(none, false, o, TimingsCsv::Mode::Preview, enUS()),
              (QList<QStringList>{{"Task Name", "Timing Duration"}, {"..."}, {"Total Time:", "0:00"}}));
}

TEST(TimingsCsvTest, DecimalHoursUseTheLocalesSeparator)
{
    TimingsCsvOptions o = baseOptions();
    o.durationFormat = 0;
    o.startDates = o.startTimes = o.endTimes = o.notes = false;
    o.totalTime = true;
    // Only the number format follows the locale: the decimal comma appears in rows and total,
    // while the label stays English.
    const TimingsCsvLocale de{QLocale(QStringLiteral("de_DE")), QTimeZone("UTC")};
    const QList<QStringList> lines = TimingsCsv::lines(twoTimings(), false, o, TimingsCsv::Mode::File, de);
    EXPECT_EQ(lines[2][1], "1,51");
    EXPECT_EQ(lines.last(), (QStringList{"Total Time in Hours:", "1,85"}));
}

TEST(TimingsCsvTest, DelimitersAndExtensionsByStoredIndex)
{
    struct CsvCase
    {
        qint64 stored;
        QChar delimiter;
        const char* extension;
    };
    // Tab and space give the extension "txt", the other delimiters "csv". Indexes outside 0 to 4,
    // here 5 and -1, fall back to the comma.
    const CsvCase cases[] = {{0, u',', "csv"}, {1, u';', "csv"}, {2, u':', "csv"}, {3, u'\t', "txt"},
                          {4, u' ', "txt"}, {5, u',', "csv"}, {-1, u',', "csv"}};
    for (const CsvCase& c : cases) {
        EXPECT_EQ(TimingsCsv::delimiter(c.stored), c.delimiter) << c.stored;
        EXPECT_EQ(TimingsCsv::fileExtension(c.stored), QLatin1String(c.extension)) << c.stored;
    }
}

} // namespace
