// The validation pass and the import pass of the CSV import over one row parser: each
// format of the field rules, the AM/PM markers, the date-time order, durations, subtasks,
// blank lines, the thresholds that refuse a file, the start and end of a row, and the
// tasks and timings the import pass makes (in memory).
#include "CsvImportTestSupport.h"
#include "fuzz/MemoryCsvImportTarget.h"

#include "exchange/csv/CsvReader.h"
#include "exchange/csvimport/CsvImportPass.h"
#include "exchange/csvimport/CsvImportValidation.h"

#include <gtest/gtest.h>

namespace {

// Imports `text` into `target`; the counts, with the progress after them.
struct Imported
{
    // False when the CSV reader gives up on the text, as on a quote that is never closed. A row
    // that merely fails the field rules does not make the run fail.
    bool read = false;
    CsvImportPass::Counts counts;
    // Counts the rows that passed the field rules, including rows that gave no timing, so it can
    // be larger than the number of timings imported.
    qint64 progress = 0;
};
// A new pass is built per call, so the date-time order and the remembered texts start afresh,
// while the caller's target keeps its tasks and timings. Calling twice with one target therefore
// plays a second import into the same data.
Imported importText(MemoryCsvImportTarget& target, const QString& text, const CsvImportSettings& settings,
                    const char* zone = "Europe/Berlin")
{
    // Declared before the pass because the pass is given its address and must not outlive it. The
    // value is read after run() has returned, so the result holds the final figure.
    std::atomic<qint64> progress{0};
    CsvImportPass pass(target, settings, csvTestLocale(), csvTestCalendar(zone), &progress);
    Imported result;
    result.read = pass.run(text);
    result.counts = pass.counts();
    result.progress = progress.load();
    return result;
}

// Validates without a target, since this pass makes no tasks or timings. The current time comes
// from the test support rather than the clock, which keeps the upper date bound in the same place
// on whatever day the tests run.
CsvImportValidation::Result validateText(const QString& text, const CsvImportSettings& settings,
                                         const char* zone = "Europe/Berlin")
{
    return CsvImportValidation::validate(text, settings, csvTestLocale(), csvTestCalendar(zone), csvTestNow());
}

// The list is in column order, so column 0 is the task, column 1 the date and columns 2 and 3 the
// two times. Start and end share the one date, which is why a row running past midnight ends
// before it starts.
const QStringList kDateTimes = csvMapping({"Task (top level)", "Date", "Start Time", "End Time"});

} // namespace

// Sends each one-line text through both passes with the same settings and expects them to agree: a
// good row validates and gives one timing, a bad row fails validation and gives none. The calendar
// is the default one, Europe/Berlin.
TEST(CsvImportPasses, EachFormatReadsItsFieldsAsWallTimesOfTheUsersZone)
{
    struct Case
    {
        const char* what;
        QStringList mapping;
        const char* date;
        const char* time;
        // Selects the duration format and matters just for the mapping with a Duration column. The
        // date and time cases leave it at 0 because their end is read from the row.
        qint64 duration;
        QString line;
        const char* start; // empty: the row fails
        const char* end;
    };
    // With this mapping the end is the start plus the duration. For example 1.75 hours are 105
    // minutes, so 09:00 gives 10:45, and 320.5 seconds are 5 minutes 20.5 seconds, so the end
    // shows as 09:05:20.
    const QStringList withDuration = csvMapping({"Task (top level)", "Start Date + Time", "Duration"});
    // Here start and end carry their own dates, so a row may cross a date or a clock change.
    // Either part may come first in the text: the cases hold "2016-10-24 09:00" as well as "9:00
    // am 24/10/2016".
    const QStringList twoDateTimes = csvMapping({"Task (top level)", "Start Date + Time", "End Date + Time"});
    // Comma decimals are quoted in the row, because a bare 1,75 would split into two fields. The
    // failing cases each spoil one field, such as month 13, so that the failure can be put down to
    // that field.
    const Case cases[] = {
        {"day/month/year", kDateTimes, "dd/MM/y", "HH:mm", 0, "A,24/10/2016,09:00,10:30", "2016-10-24 09:00:00",
         "2016-10-24 10:30:00"},
        {"month/day/two-digit year", kDateTimes, "M/d/yy", "HH:mm", 0, "A,10/24/16,09:00,10:30",
         "2016-10-24 09:00:00", "2016-10-24 10:30:00"},
        {"year/month/day", kDateTimes, "y/M/d", "HH:mm:ss", 0, "A,2016/10/24,16:05:09,17:00:00",
         "2016-10-24 16:05:09", "2016-10-24 17:00:00"},
        {"year-month-day", kDateTimes, "y-M-d", "HH:mm", 0, "A,2016-10-24,09:00,10:30", "2016-10-24 09:00:00",
         "2016-10-24 10:30:00"},
        {"short month name", kDateTimes, "d-MMM-yy", "HH:mm", 0, "A,24-Oct-16,09:00,10:30", "2016-10-24 09:00:00",
         "2016-10-24 10:30:00"},
        {"long month name", kDateTimes, "d-MMM-yy", "HH:mm", 0, "A,24-October-2016,09:00,10:30",
         "2016-10-24 09:00:00", "2016-10-24 10:30:00"},
        {"month 13", kDateTimes, "y-M-d", "HH:mm", 0, "A,2016-13-01,09:00,10:30", "", ""},
        {"day and month swapped", kDateTimes, "M/d/yy", "HH:mm", 0, "A,24/10/16,09:00,10:30", "", ""},
        {"text after the date", kDateTimes, "y-M-d", "HH:mm", 0, "A,2016-10-24 x,09:00,10:30", "", ""},
        {"p.m.", kDateTimes, "y-M-d", "h:mm a", 0, "A,2016-10-24,4:05 a.m.,4:05 p.m.", "2016-10-24 04:05:00",
         "2016-10-24 16:05:00"},
        {"pm", kDateTimes, "y-M-d", "h:mm a", 0, "A,2016-10-24,11:00 am,4:05 pm", "2016-10-24 11:00:00",
         "2016-10-24 16:05:00"},
        {"P.M. with seconds", kDateTimes, "y-M-d", "h:mm:ss a", 0, "A,2016-10-24,9:00:10 AM,4:05:09 P.M.",
         "2016-10-24 09:00:10", "2016-10-24 16:05:09"},
        {"a 24-hour time without marker", kDateTimes, "y-M-d", "h:mm a", 0, "A,2016-10-24,16:05,17:00", "", ""},
        {"an empty time", kDateTimes, "y-M-d", "HH:mm", 0, "A,2016-10-24,,10:30", "", ""},
        {"date first", twoDateTimes, "y-M-d", "HH:mm", 0, "A,2016-10-24 09:00,2016-10-24 10:30",
         "2016-10-24 09:00:00", "2016-10-24 10:30:00"},
        {"time first", twoDateTimes, "dd/MM/y", "h:mm a", 0, "A,9:00 am 24/10/2016,10:30 am 24/10/2016",
         "2016-10-24 09:00:00", "2016-10-24 10:30:00"},
        {"a summer night across the change of the clocks", twoDateTimes, "y-M-d", "HH:mm", 0,
         "A,2016-10-30 01:00,2016-10-30 04:00", "2016-10-30 01:00:00", "2016-10-30 04:00:00"},
        {"decimal hours", withDuration, "y-M-d", "HH:mm", 1, "A,2016-10-24 09:00,1.75", "2016-10-24 09:00:00",
         "2016-10-24 10:45:00"},
        {"decimal hours with a comma", withDuration, "y-M-d", "HH:mm", 2, "A,2016-10-24 09:00,\"1,75\"",
         "2016-10-24 09:00:00", "2016-10-24 10:45:00"},
        {"hours:minutes", withDuration, "y-M-d", "HH:mm", 10, "A,2016-10-24 09:00,1:45", "2016-10-24 09:00:00",
         "2016-10-24 10:45:00"},
        {"hours:minutes:seconds", withDuration, "y-M-d", "HH:mm", 11, "A,2016-10-24 09:00,1:45:30",
         "2016-10-24 09:00:00", "2016-10-24 10:45:30"},
        {"unit letters", withDuration, "y-M-d", "HH:mm", 20, "A,2016-10-24 09:00,1h 45m 30s", "2016-10-24 09:00:00",
         "2016-10-24 10:45:30"},
        {"decimal seconds", withDuration, "y-M-d", "HH:mm", 30, "A,2016-10-24 09:00,320.5", "2016-10-24 09:00:00",
         "2016-10-24 09:05:20"},
        {"decimal seconds with a comma", withDuration, "y-M-d", "HH:mm", 31, "A,2016-10-24 09:00,\"320,5\"",
         "2016-10-24 09:00:00", "2016-10-24 09:05:20"},
        {"zero duration", withDuration, "y-M-d", "HH:mm", 10, "A,2016-10-24 09:00,0:00", "2016-10-24 09:00:00",
         "2016-10-24 09:00:00"},
        {"a duration that does not fit", withDuration, "y-M-d", "HH:mm", 10, "A,2016-10-24 09:00,long", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvImportSettings settings =
            csvSettings(c.mapping, QString::fromUtf8(c.date), QString::fromUtf8(c.time), c.duration);
        // An empty expected start marks a row that must fail. The flag then sets both expectations
        // below: one good row and one timing, or none of either.
        const bool good = *c.start != '\0';
        const CsvImportValidation::Result validated = validateText(c.line, settings);
        EXPECT_EQ(validated.numberOfGoodRows, good ? 1 : 0);
        MemoryCsvImportTarget target;
        const Imported imported = importText(target, c.line, settings);
        // ASSERT rather than EXPECT, because the lines below index the first timing and must not
        // run on an empty list.
        ASSERT_EQ(target.timings.size(), good ? 1 : 0);
        if (good) {
            EXPECT_EQ(wallText(target.timings.at(0).start), QString::fromUtf8(c.start));
            EXPECT_EQ(wallText(target.timings.at(0).end), QString::fromUtf8(c.end));
            EXPECT_EQ(imported.counts.timingsImported, 1);
        }
    }
}

TEST(CsvImportPasses, TheFirstDateTimeThatReadsDecidesTheOrderForTheRun)
{
    const CsvImportSettings settings = csvSettings(csvMapping({"Task (top level)", "Start Date + Time", "Duration"}),
                                                   QStringLiteral("y-M-d"), QStringLiteral("HH:mm"), 10);
    const QString text = QStringLiteral("A,nonsense,1:00\n"   // reads neither way: decides nothing
                                        "A,09:00 2016-10-24,1:00\n"
                                        "A,2016-10-25 09:00,1:00\n"
                                        "A,10:00 2016-10-26,1:00\n"
                                        "A,11:00 2016-10-27,1:00\n"
                                        "A,12:00 2016-10-28,1:00\n");
    const CsvImportValidation::Result validated = validateText(text, settings);
    EXPECT_EQ(validated.numberOfGoodRows, 4);
    // A listed row is its line number, counted from 1, followed by its fields with three spaces
    // after each one, the last included. The trailing spaces are therefore part of the expected
    // text.
    EXPECT_EQ(validated.skippedRows,
              (QStringList{"Line 1: A   nonsense   1:00   ", "Line 3: A   2016-10-25 09:00   1:00   "}));
}

// The lower bound leaves out midnight of 1 January 1980 itself. The date column is judged by its
// own value, so that row is refused although its start time is 09:00, and 2 January is the first
// day in the table to pass.
TEST(CsvImportPasses, TheValidationTakesDatesFrom1980ToAYearFromNowTheImportAnyDate)
{
    struct Case
    {
        const char* what;
        // The zone matters at the edges, as it decides which moment the midnight of a date is. The
        // cases next to a bound use UTC so that the expected result does not depend on an offset.
        const char* zone;
        const char* line;
        bool validates;
    } const cases[] = {
        {"1 January 1980 in UTC stands for its midnight", "UTC", "A,1980-01-01,09:00,10:00", false},
        {"2 January 1980", "UTC", "A,1980-01-02,09:00,10:00", true},
        {"1 January 2020 (refused by the old upper bound)", "UTC", "A,2020-01-01,09:00,10:00", true},
        {"1 March 2021", "Europe/Berlin", "A,2021-03-01,09:00,10:00", true},
        {"a year from now", "UTC", "A,2027-12-13,09:00,10:00", true},
        {"past a year from now", "UTC", "A,2027-12-15,09:00,10:00", false},
        {"date-time before 1980", "UTC", "A,1979-06-01 09:00,1979-06-01 10:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A space in the line tells the two row shapes apart: just the date-time case holds one,
        // between its date and its time. That row has three columns and needs the other mapping,
        // while the rest use the shared four-column one.
        const bool dateTimes = QByteArray(c.line).contains(' ');
        const CsvImportSettings settings =
            dateTimes ? csvSettings(csvMapping({"Task (top level)", "Start Date + Time", "End Date + Time"}),
                                    QStringLiteral("y-M-d"), QStringLiteral("HH:mm"))
                      : csvSettings(kDateTimes, QStringLiteral("y-M-d"), QStringLiteral("HH:mm"));
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(validateText(line, settings, c.zone).numberOfGoodRows, c.validates ? 1 : 0);
        MemoryCsvImportTarget target;
        // The import is run even for rows the validation refused, and it must take them. The
        // bounds belong to the validation pass, so a caller that wants them has to validate first.
        EXPECT_EQ(importText(target, line, settings, c.zone).counts.timingsImported, 1) << "the import has no bounds";
    }
}

// Names are compared after trimming, so a level 1 field holding a single space counts as empty.
// With "Low" behind it at level 2 the row is skipped; it is not attached to "Top" directly.
TEST(CsvImportPasses, TaskColumnsAreTrimmedAndALevel2SubtaskNeedsALevel1Subtask)
{
    const CsvImportSettings settings =
        csvSettings(csvMapping({"Task (top level)", "Subtask (level 1)", "Subtask (level 2)", "Start Date + Time",
                                "Duration", "Notes"}),
                    QStringLiteral("y-M-d"), QStringLiteral("HH:mm"), 10);
    struct Case
    {
        const char* what;
        const char* line;
        // The expected path joins the task names from the top level down with slashes, so
        // "Top/Mid" also shows that an empty level 2 field makes no third task.
        const char* path; // empty: skipped
    } const cases[] = {
        {"three tiers", " Top , Mid , Low ,2016-10-24 09:00,1:00,n", "Top/Mid/Low"},
        {"two tiers", "Top,Mid,,2016-10-24 09:00,1:00,n", "Top/Mid"},
        {"level 2 without level 1", "Top, ,Low,2016-10-24 09:00,1:00,n", ""},
        {"an empty top-level name", "  ,Mid,,2016-10-24 09:00,1:00,n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString line = QString::fromUtf8(c.line);
        const bool good = *c.path != '\0';
        EXPECT_EQ(validateText(line, settings).numberOfGoodRows, good ? 1 : 0);
        MemoryCsvImportTarget target;
        importText(target, line, settings);
        ASSERT_EQ(target.timings.size(), good ? 1 : 0);
        if (good) {
            EXPECT_EQ(MemoryCsvImportTarget::pathOf(target.timings.at(0).task), QString::fromUtf8(c.path));
            EXPECT_EQ(target.timings.at(0).notes, QStringLiteral("n"));
        }
    }
}

// In these cases a file with skipped rows is taken when its good rows outnumber them by at least
// two: 1 skipped needs 3 good and 20 skipped need 22. From 21 skipped on, even 1000 good rows do
// not help.
TEST(CsvImportPasses, SkippedRowsAndBlankLinesDecideWhetherAFileIsTaken)
{
    // The good row, the bad row and the header end in a line break, so they can be repeated and
    // joined into files. The header has no readable date and is therefore skipped like a bad row.
    const QString good = QStringLiteral("A,2016-10-24,09:00,10:00\n");
    const QString bad = QStringLiteral("A,someday,09:00,10:00\n");
    const QString header = QStringLiteral("Task,Date,From,To\n");
    struct Case
    {
        const char* what;
        QString text;
        bool validates;
        // The count is given for refused files too, because refusing a file does not reset it: the
        // case with 21 skipped rows still reports 1000 good ones, and the one with the open quote
        // reports the row before it.
        qint64 goodRows;
    } const cases[] = {
        {"an empty file", QString(), true, 0},
        {"a header and one row", header + good, false, 1},
        {"a header and two rows", header + good.repeated(2), false, 2},
        {"a header and three rows", header + good.repeated(3), true, 3},
        {"20 skipped and 22 good", bad.repeated(20) + good.repeated(22), true, 22},
        {"20 skipped and 21 good", bad.repeated(20) + good.repeated(21), false, 21},
        {"21 skipped refuse any file", bad.repeated(21) + good.repeated(1000), false, 1000},
        {"blank lines and one good row", QStringLiteral("\n\n") + good + QStringLiteral("\n"), true, 1},
        {"blank lines only", QStringLiteral("\n\n\n"), true, 0},
        {"an unterminated quote", good + QStringLiteral("\"A,2016-10-24,09:00,10:00\n"), false, 1},
    };
    const CsvImportSettings settings = csvSettings(kDateTimes, QStringLiteral("y-M-d"), QStringLiteral("HH:mm"));
    // The top-level task is in column 0 here, so a blank line fills no required field. Such lines
    // do not add to the good rows and do not count against the file, which is why blank lines
    // alone still validate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvImportValidation::Result result = validateText(c.text, settings);
        EXPECT_EQ(result.validates, c.validates);
        EXPECT_EQ(result.numberOfGoodRows, c.goodRows);
    }
    const CsvImportValidation::Result withHeader = validateText(header + good.repeated(3), settings);
    EXPECT_EQ(withHeader.skippedRows, QStringList{"Line 1: Task   Date   From   To   "});
    // The quote opened before A is not closed by the end of the text. That is a failure of the
    // reader and not of a row, so it is reported as an error text for the whole file.
    const CsvImportValidation::Result broken = validateText(QStringLiteral("\"A,b"), settings);
    EXPECT_FALSE(broken.error.isEmpty());
}

TEST(CsvImportPasses, ABlankLineCountsAsGoodWhenItsFirstColumnMayBeEmpty)
{
    // Column 0 holds notes: a blank line parses, and gives no timing when imported.
    const CsvImportSettings settings = csvSettings(
        csvMapping({"Notes", "Task (top level)", "Start Date + Time", "Duration"}), QStringLiteral("y-M-d"),
        QStringLiteral("HH:mm"), 10);
    // The second of the three lines is blank. It reaches the field rules with an empty first
    // column, which Notes permits, where an empty task name in that place would not pass.
    const QString text = QStringLiteral("n,A,2016-10-24 09:00,1:00\n\nn,A,2016-10-25 09:00,1:00\n");
    // Good rows can therefore exceed the timings that an import makes: 3 here against 2 below.
    // Code that compares the two figures has to allow for this.
    EXPECT_EQ(validateText(text, settings).numberOfGoodRows, 3);
    MemoryCsvImportTarget target;
    const Imported imported = importText(target, text, settings);
    EXPECT_EQ(imported.counts.timingsImported, 2);
    EXPECT_EQ(imported.progress, 3) << "a row that passes the rules advances the progress";
}

TEST(CsvImportPasses, ASkippedRowIsListedWithItsLineAndEveryField)
{
    const CsvImportSettings settings = csvSettings(
        csvMapping({"Task (top level)", "Date", "Start Time", "Ignore"}), QStringLiteral("dd/MM/y"),
        QStringLiteral("h:mm a"));
    const QString good = QStringLiteral("Design,24/10/2016,9:00 am,x\n");
    const QString text = good.repeated(6) + QStringLiteral("Design,24/10/2016,9 o'clock\n") + good.repeated(6)
                         + QStringLiteral("Design,24/10/2016,4:05 p.m.,x\n");
    const CsvImportValidation::Result result = validateText(text, settings);
    EXPECT_EQ(result.skippedRows, QStringList{"Line 7: Design   24/10/2016   9 o'clock   "});
    // Six rows before the bad one, six after it and the last with "4:05 p.m." make 13. The mapping
    // has no end and no duration, and the rows still pass the validation.
    EXPECT_EQ(result.numberOfGoodRows, 13);
}

TEST(CsvImportPasses, TheImportFindsItsOwnTasksAndNeverHandMadeOnes)
{
    const CsvImportSettings settings =
        csvSettings(csvMapping({"Task (top level)", "Subtask (level 1)", "Start Date + Time", "Duration"}),
                    QStringLiteral("y-M-d"), QStringLiteral("HH:mm"), 10);
    MemoryCsvImportTarget target;
    // Put in before the import under the same name as a task in the file, so that a search by name
    // alone would wrongly find it.
    target.addHandMadeTask(QStringLiteral("Client"));
    const QString text = QStringLiteral("Client,Design,2016-10-24 09:00,1:00\n"
                                        "Client,Design,2016-10-25 09:00,1:00\n"
                                        "Other,Design,2016-10-25 11:00,1:00\n"
                                        "client,Design,2016-10-25 13:00,1:00\n");
    const Imported first = importText(target, text, settings);
    // The counts are tasks created, timings imported and rows ending before their start. The six
    // tasks are Client, Other and client, each with its own Design: the hand-made Client is not
    // reused, and names that differ in case are different tasks.
    EXPECT_EQ(first.counts, (CsvImportPass::Counts{6, 4, 0}));
    EXPECT_EQ(target.taskPaths(), (QStringList{"Client", "Client", "Client/Design", "Other", "Other/Design", "client",
                                               "client/Design"}));
    // Again: the tasks of the first import are found.
    const Imported second = importText(target, text, settings);
    EXPECT_EQ(second.counts, (CsvImportPass::Counts{0, 4, 0}));
    // One hand-made task and the six of the first import. The second run adds four more timings
    // but no task.
    EXPECT_EQ(target.tasks(), 7);
}

// Both times of a row fall on its one date, so 22:00 to 01:30 ends 20.5 hours before it starts and
// is not carried into the next day. Tasks are made after this check, or "Night" would be left
// without a timing.
TEST(CsvImportPasses, ARowEndingBeforeItStartsMakesNothingAndIsCountedApart)
{
    const CsvImportSettings settings = csvSettings(kDateTimes, QStringLiteral("dd/MM/y"), QStringLiteral("HH:mm"));
    MemoryCsvImportTarget target;
    const QString text = QStringLiteral("Night,24/10/2016,22:00,01:30\nDay,24/10/2016,09:00,10:00\n"
                                        "Short,24/10/2016\n");
    const Imported imported = importText(target, text, settings);
    // The third figure counts "Night" alone. "Short" has no times at all, so it gives neither a
    // timing nor an entry among the rows that end too early.
    EXPECT_EQ(imported.counts, (CsvImportPass::Counts{1, 1, 1}));
    EXPECT_EQ(target.taskPaths(), QStringList{"Day"}) << "no task for a row that gives no timing";
    // The three rows pass the field rules, so the progress reaches 3 although a single timing was
    // made.
    EXPECT_EQ(imported.progress, 3);
}

TEST(CsvImportPasses, AReaderFailureIsAFailedImport)
{
    const CsvImportSettings settings = csvSettings(kDateTimes, QStringLiteral("y-M-d"), QStringLiteral("HH:mm"));
    MemoryCsvImportTarget target;
    std::atomic<qint64> progress{0};
    CsvImportPass pass(target, settings, csvTestLocale(), csvTestCalendar(), &progress);
    QString error;
    EXPECT_FALSE(pass.run(QStringLiteral("A,2016-10-24,09:00,10:00\n\"B,2016-10-24,09:00,10:00\n"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Line 2"))) << error.toStdString();
}

// The rules keep what each date and time text read as for the rest of the run: a text met
// again, early or late, next to other texts or after more texts than are kept, reads as it
// does in a run of its own.
TEST(CsvImportPasses, ATextMetAgainReadsAsItDoesAlone)
{
    const CsvImportSettings settings = csvSettings(kDateTimes, QStringLiteral("y-M-d"), QStringLiteral("h:mm a"));
    // What a line gives in a run of its own: whether it validates, and the timing imported.
    struct Alone
    {
        // Kept apart from the times because the passes may differ: the 1979 line does not validate
        // but still gives a timing when imported.
        bool good = false;
        QString start, end;
    };
    // Uses a new validation and a new import for the single line, so nothing remembered from other
    // lines can affect the result. What it returns is the yardstick for the long file below.
    const auto alone = [&](const QString& line) {
        Alone a;
        a.good = validateText(line, settings).numberOfGoodRows == 1;
        MemoryCsvImportTarget target;
        importText(target, line, settings);
        if (!target.timings.empty()) {
            a.start = wallText(target.timings.at(0).start);
            a.end = wallText(target.timings.at(0).end);
        }
        return a;
    };
    const QStringList lines = {
        QStringLiteral("A,2016-10-24,4:05 a.m.,4:05 p.m."),
        QStringLiteral("A,2016-13-01,9:00 am,10:00 am"), // no such month
        QStringLiteral("A,2016-10-24,16:05,5:00 pm"),     // a 24-hour time for "h:mm a"
        QStringLiteral("A,1979-06-01,9:00 am,10:00 am"), // validated out of range, imported
        QStringLiteral("A,2016-10-30,1:00 am,4:00 am"),  // the night the clocks go back
        QStringLiteral("A,2016-03-27,2:30 am,3:30 am"),  // a skipped wall time
        QStringLiteral("A,2016-10-24,4:05 pm,4:05 PM"),
    };
    // The lines, each twice in a row, then in reverse between many other dates, then again.
    QStringList file;
    QList<Alone> expected;
    // Appends to the file and to the expectations together, so that entry n of one belongs to line
    // n of the other. Adding to just one of them would shift the comparisons that follow.
    const auto add = [&](const QString& line, const Alone& a) {
        file << line;
        expected << a;
    };
    QList<Alone> each;
    for (const QString& line : lines)
        each << alone(line);
    // Two copies side by side make the second one meet texts that were read a moment ago, for
    // texts that failed as well as for those that read well.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        add(lines[i], each[i]);
        add(lines[i], each[i]);
    }
    const QDate first(2000, 1, 1);
    // The 4500 days run from 1 January 2000 to 26 April 2012, so they share no date with the lines
    // under test. Being distinct, they push earlier texts out of what the rules keep.
    for (int d = 0; d < 4500; ++d) {
        const QDate day = first.addDays(d);
        if (d % 600 == 0) {
            // Picks one of the seven lines at every 600th day, from the last to the first: day 0
            // gives index 6, day 600 index 5 and day 3600 index 0. Day 4200 starts over with index
            // 6.
            const qsizetype i = lines.size() - 1 - (d / 600) % lines.size();
            add(lines[i], each[i]);
        }
        // The expected times are built from the day directly and not by a run, so these rows do
        // not take their expectation from the code under test.
        add(QStringLiteral("B,%1,9:00 am,10:00 am").arg(day.toString(Qt::ISODate)),
            {true, day.toString(Qt::ISODate) + QStringLiteral(" 09:00:00"),
             day.toString(Qt::ISODate) + QStringLiteral(" 10:00:00")});
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        add(lines[i], each[i]);
    const QString text = file.join(u'\n');

    qint64 good = 0;
    QStringList timings;
    for (const Alone& a : expected) {
        // Good rows and timings are gathered by separate tests. The 1979 line adds a timing
        // without adding a good row, so neither number can be derived from the other.
        good += a.good ? 1 : 0;
        if (!a.start.isEmpty())
            timings << a.start + QStringLiteral(" - ") + a.end;
    }
    EXPECT_EQ(validateText(text, settings).numberOfGoodRows, good);
    MemoryCsvImportTarget target;
    importText(target, text, settings);
    QStringList imported;
    for (const auto& timing : target.timings)
        imported << wallText(timing.start) + QStringLiteral(" - ") + wallText(timing.end);
    // Compares the whole list in file order, so a missing, doubled or misread row shows up at its
    // place and not just as a wrong total.
    EXPECT_EQ(imported, timings);

    // A skipped row lists a time read before its row failed with the markers rewritten, and
    // the fields after the failure as they stand, however often the texts were met.
    const CsvImportValidation::Result listed =
        validateText(QStringLiteral("A,2016-10-24,9:00 a.m.,13:00\n"
                                    "A,2016-13-01,9:00 a.m.,1:00 p.m.\n"
                                    "A,2016-10-24,9:00 a.m.,1:00 p.m.\n"
                                    "A,2016-10-24,9:00 a.m.,13:00\n"
                                    "A,2016-13-01,9:00 a.m.,1:00 p.m.\n"),
                     settings);
    EXPECT_EQ(listed.skippedRows, (QStringList{"Line 1: A   2016-10-24   9:00 AM   13:00   ",
                                               "Line 2: A   2016-13-01   9:00 a.m.   1:00 p.m.   ",
                                               "Line 4: A   2016-10-24   9:00 AM   13:00   ",
                                               "Line 5: A   2016-13-01   9:00 a.m.   1:00 p.m.   "}));
}

// A date-time text met again before and after the run has chosen the date-time order.
TEST(CsvImportPasses, ADateTimeMetAgainReadsInTheOrderTheRunChose)
{
    const CsvImportSettings settings = csvSettings(csvMapping({"Task (top level)", "Start Date + Time", "Duration"}),
                                                   QStringLiteral("y-M-d"), QStringLiteral("HH:mm"), 10);
    // The two "nonsense" rows fail before an order exists, and the last one after it was chosen. A
    // kept failure from the early rows must not fix the order, and a kept reading must not bring
    // in the other order later.
    const QString text = QStringLiteral("A,nonsense,1:00\n"
                                        "A,nonsense,1:00\n"
                                        "A,09:00 2016-10-24,1:00\n" // decides: time first
                                        "A,2016-10-25 09:00,1:00\n"
                                        "A,09:00 2016-10-24,1:00\n"
                                        "A,2016-10-25 09:00,1:00\n"
                                        "A,nonsense,1:00\n");
    const CsvImportValidation::Result validated = validateText(text, settings);
    EXPECT_EQ(validated.numberOfGoodRows, 2);
    EXPECT_EQ(validated.numberOfSkippedRows, 5);
    MemoryCsvImportTarget target;
    importText(target, text, settings);
    ASSERT_EQ(target.timings.size(), 2);
    for (const auto& timing : target.timings)
        EXPECT_EQ(wallText(timing.start), QStringLiteral("2016-10-24 09:00:00"));
}

// The moment of a row's day and time of day is worked out once and kept for the run: the
// same day and time met again, after more moments than are kept, or the same time on the
// neighbouring days of a clock change, gives the moment it gives alone.
TEST(CsvImportPasses, ADayAndTimeMetAgainGiveTheMomentTheyGiveAlone)
{
    const CsvImportSettings settings = csvSettings(kDateTimes, QStringLiteral("y-M-d"), QStringLiteral("HH:mm:ss"));
    // Compares in UTC because wall time is ambiguous on the night the clocks go back: 02:30 occurs
    // twice on 30 October 2016 and would look the same for both moments. Seconds are multiplied by
    // 1000 to give the milliseconds Qt expects.
    const auto utc = [](Date date) {
        return QDateTime::fromMSecsSinceEpoch(qint64(date.timeIntervalSince1970() * 1000.0), QTimeZone::utc())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    struct Case
    {
        const char* line;
        const char* start; // UTC; empty: as the line gives alone
        const char* end;
    };
    // On 30 October 02:30 is still summer time, UTC+2, giving 00:30, while 03:30 is UTC+1 and
    // gives 02:30, so the row lasts two hours. The same times on the 29th and 31st last one hour,
    // which shows a moment kept for the wrong day.
    const Case cases[] = {
        {"A,2016-10-30,02:30:00,03:30:00", "2016-10-30 00:30:00", "2016-10-30 02:30:00"}, // the first 02:30
        {"A,2016-10-29,02:30:00,03:30:00", "2016-10-29 00:30:00", "2016-10-29 01:30:00"},
        {"A,2016-10-31,02:30:00,03:30:00", "2016-10-31 01:30:00", "2016-10-31 02:30:00"},
        {"A,2016-03-27,02:30:00,03:30:00", "", ""}, // a skipped wall time
        {"A,2016-03-26,02:30:00,03:30:00", "2016-03-26 01:30:00", "2016-03-26 02:30:00"},
        {"A,2016-03-28,02:30:00,03:30:00", "2016-03-28 00:30:00", "2016-03-28 01:30:00"},
        {"A,2016-10-24,09:00:00,09:00:00", "2016-10-24 07:00:00", "2016-10-24 07:00:00"},
    };
    QStringList lines;
    QStringList each;
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        MemoryCsvImportTarget target;
        importText(target, line, settings);
        ASSERT_EQ(target.timings.size(), 1) << c.line;
        const QString alone = utc(target.timings.at(0).start) + QStringLiteral(" - ") + utc(target.timings.at(0).end);
        // The skipped wall time has no stated moment, so it is held just to what a run of its own
        // gives. The other cases are also checked against fixed UTC times, which keeps the
        // yardstick itself from being wrong.
        if (*c.start)
            EXPECT_EQ(alone, QString::fromUtf8(c.start) + QStringLiteral(" - ") + QString::fromUtf8(c.end)) << c.line;
        lines << line;
        each << alone;
    }

    // The lines twice, then 9,000 rows of distinct times (18,000 moments), the lines again
    // in reverse, then once more.
    QStringList file;
    QStringList expected;
    for (int round = 0; round < 2; ++round)
        for (qsizetype i = 0; i < lines.size(); ++i) {
            file << lines[i];
            expected << each[i];
        }
    // Midnight of a day without a clock change, so adding seconds to it moves the wall time by the
    // same amount.
    const QDateTime morning(QDate(2016, 10, 24), QTime(0, 0), QTimeZone(QByteArray("Europe/Berlin")));
    // Starts run from 00:00:00 to 02:29:59 and ends, ten hours later, from 10:00:00 to 12:29:59.
    // The ranges do not meet and neither contains 09:00:00, the time that the tested lines use on
    // this same day.
    for (int s = 0; s < 9000; ++s) {
        const QDateTime start = morning.addSecs(s);
        const QDateTime end = morning.addSecs(s + 36000);
        file << QStringLiteral("B,2016-10-24,%1,%2")
                    .arg(start.toString(QStringLiteral("HH:mm:ss")), end.toString(QStringLiteral("HH:mm:ss")));
        // The expected moments come from the QDateTime values and not from the import, so these
        // rows check the import independently.
        expected << utc(Date::fromQDateTime(start)) + QStringLiteral(" - ") + utc(Date::fromQDateTime(end));
    }
    // Going backwards puts the neighbouring days of a clock change next to each other in the
    // opposite order, so a moment carried over from the row before would show here if it did not
    // in the first rounds.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        file << lines[i];
        expected << each[i];
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        file << lines[i];
        expected << each[i];
    }
    MemoryCsvImportTarget target;
    importText(target, file.join(u'\n'), settings);
    QStringList imported;
    for (const auto& timing : target.timings)
        imported << utc(timing.start) + QStringLiteral(" - ") + utc(timing.end);
    // The list covers 9028 rows: two rounds of the seven lines, the 9000 distinct ones and two
    // more rounds. Comparing in order ties each moment to its own row.
    EXPECT_EQ(imported, expected);
}
