// The column mapping of the CSV import: the token check (combinations, the order of its
// messages, the formats it asks for), the palette, the completion order, reading the
// stored mapping and formats, and the columns a mapping names.
#include "exchange/csvimport/CsvImportTokens.h"

#include <gtest/gtest.h>

using namespace CsvImportTokens;

namespace {

// The position of a literal in the list is its zero-based column, so the order of the arguments
// matters wherever the result goes to columnsOf.
QStringList mapping(std::initializer_list<const char*> tokens)
{
    QStringList list;
    for (const char* t : tokens)
        list << QString::fromUtf8(t);
    return list;
}

// Holds a date, a time and a duration code, in that order, so check has no format left to ask for
// and a case using it shows only the verdict on the token combination. The final 0 is the
// delimiter, which does not keep a mapping from being complete.
const Formats kAllFormats{QStringLiteral("dd/MM/y"), QStringLiteral("HH:mm"), 10, 0};

} // namespace

// Each row runs check once and compares its single message, so a row with several faults pins
// which one is reported first. The row with level 2 but no task, two notes, and both End Time and
// Duration must still name only the End Time and Duration conflict.
TEST(CsvImportTokens, TheCheckAcceptsTheFiveTimingCombinationsAndNamesTheFirstFault)
{
    struct Case
    {
        const char* what;
        QStringList tokens;
        Formats formats;
        const char* status; // empty: complete
    };
    // Used on their own, these two leave chosen formats out. With no formats the message asks for
    // Time; with only the time filled in, the same tokens move on to asking for Date.
    const QString time = QStringLiteral("HH:mm");
    const QString date = QStringLiteral("y-M-d");
    const Case cases[] = {
        {"first use", mapping({"Task (top level)"}), {}, "Selection of tokens not sufficient."},
        {"date, start, end", mapping({"Task (top level)", "Date", "Start Time", "End Time"}), kAllFormats, ""},
        {"date, start, end date-time", mapping({"Task (top level)", "Date", "Start Time", "End Date + Time"}), kAllFormats, ""},
        {"date, start, duration", mapping({"Task (top level)", "Date", "Start Time", "Duration"}), kAllFormats, ""},
        {"date-time and duration", mapping({"Duration", "Task (top level)", "Start Date + Time"}), kAllFormats, ""},
        {"two date-times", mapping({"Start Date + Time", "End Date + Time", "Task (top level)"}), kAllFormats, ""},
        {"three tiers, notes, ignores",
         mapping({"Ignore", "Task (top level)", "Subtask (level 1)", "Subtask (level 2)", "Ignore", "Notes",
                  "Start Date + Time", "End Date + Time"}),
         kAllFormats, ""},
        {"no formats: time first", mapping({"Task (top level)", "Date", "Start Time", "End Time"}), {},
         "Select a format for the \"Time\" token."},
        {"then the date", mapping({"Task (top level)", "Date", "Start Time", "End Time"}), {{}, time, 0, 0},
         "Select a format for the \"Date\" token."},
        {"a one-letter format is none", mapping({"Task (top level)", "Date", "Start Time", "End Time"}),
         {QStringLiteral("y"), time, 0, 0}, "Select a format for the \"Date\" token."},
        {"date-time with the date only", mapping({"Task (top level)", "Start Date + Time", "End Date + Time"}),
         {date, {}, 0, 0}, "Select a format for the \"Date + Time\" token."},
        {"duration code", mapping({"Task (top level)", "Start Date + Time", "Duration"}), {date, time, 0, 0},
         "Select a format for the \"Duration\" token."},
        {"date with two date-times",
         mapping({"Task (top level)", "Date", "Start Date + Time", "End Date + Time"}), kAllFormats,
         "Too many tokens. Remove the \"Date\" token."},
        {"end time and duration win over other faults",
         mapping({"Subtask (level 2)", "Date", "Start Time", "End Time", "Duration", "Notes", "Notes"}), kAllFormats,
         "Too many tokens. Remove either \"End Time\" or \"Duration\"."},
        {"end date-time and duration", mapping({"Task (top level)", "Start Date + Time", "End Date + Time", "Duration"}),
         kAllFormats, "Too many tokens. Remove either \"End Date + Time\" or \"Duration\"."},
        {"level 2 without level 1", mapping({"Task (top level)", "Subtask (level 2)", "Start Date + Time", "Duration"}),
         kAllFormats, "Invalid selection of task tokens."},
        {"subtask without a task", mapping({"Subtask (level 1)", "Start Date + Time", "Duration"}), kAllFormats,
         "Invalid selection of task tokens."},
        {"two top-level tasks", mapping({"Task (top level)", "Task (top level)", "Start Date + Time", "Duration"}),
         kAllFormats, "Selection of tokens not sufficient."},
        {"two notes", mapping({"Task (top level)", "Notes", "Notes", "Start Date + Time", "Duration"}), kAllFormats,
         "Selection of tokens not sufficient."},
        {"a start time twice", mapping({"Task (top level)", "Date", "Start Time", "Start Time", "End Time"}),
         kAllFormats, "Selection of tokens not sufficient."},
        {"texts that are no token count for nothing",
         mapping({"Task (top level)", "Colour", "Start Date + Time", "Duration"}), kAllFormats, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Check result = check(c.tokens, c.formats);
        EXPECT_EQ(result.status, QString::fromUtf8(c.status));
        // Completeness is derived from the expected text rather than kept in its own column, which
        // ties the two results together: a mapping is complete exactly when there is no message.
        EXPECT_EQ(result.complete, QString::fromUtf8(c.status).isEmpty());
    }
}

// Every row passes empty formats and a token list too short to be complete, so the three flags
// must depend on the tokens alone. A combined token such as Start Date + Time switches on both the
// date and the time.
TEST(CsvImportTokens, ThePopupsFollowTheTokensInUse)
{
    struct Case
    {
        QStringList tokens;
        bool date, time, duration;
    } const cases[] = {
        {mapping({"Task (top level)"}), false, false, false},
        {mapping({"Date"}), true, false, false},
        {mapping({"Start Time"}), false, true, false},
        {mapping({"End Time"}), false, true, false},
        {mapping({"Start Date + Time"}), true, true, false},
        {mapping({"End Date + Time"}), true, true, false},
        {mapping({"Duration"}), false, false, true},
    };
    for (const Case& c : cases) {
        // The rows have no description, so the joined tokens identify a failing one.
        SCOPED_TRACE(c.tokens.join(QLatin1Char(',')).toStdString());
        const Check result = check(c.tokens, {});
        EXPECT_EQ(result.dateEnabled, c.date);
        EXPECT_EQ(result.timeEnabled, c.time);
        EXPECT_EQ(result.durationEnabled, c.duration);
    }
}

TEST(CsvImportTokens, ThePaletteKeepsIgnoreAndTheTokenBeingTyped)
{
    const QStringList mapped = mapping({"Task (top level)", "Ignore", "Ignore", "Date"});
    // The expectation starts from allTokens and loses only the two used names, so the comparison
    // also checks that the palette keeps its order and that Ignore stays although it is mapped
    // twice.
    QStringList expected = allTokens();
    expected.removeOne(QStringLiteral("Task (top level)"));
    expected.removeOne(QStringLiteral("Date"));
    EXPECT_EQ(allowedTokens(mapped), expected);
    // Date is in use here, yet passing it as the second argument keeps it on offer; otherwise the
    // column being edited could not keep its own token.
    EXPECT_TRUE(allowedTokens(mapped, QStringLiteral("Date")).contains(QStringLiteral("Date")));
    // One use removes one: a token used twice is gone once.
    EXPECT_FALSE(allowedTokens(mapping({"Notes", "Notes"})).contains(QStringLiteral("Notes")));
}

TEST(CsvImportTokens, CompletionsOfferEveryAllowedTokenByWhereTheTextStands)
{
    // The match ignores case and ranks by where it begins: "time" is found at index 4 in End Time,
    // 6 in Start Time, 11 in End Date + Time and 13 in Start Date + Time. Tokens without a match
    // are not filtered out but follow.
    const QStringList offered = completions(allTokens(), QStringLiteral("time"));
    const QStringList expected{
        "End Time", "Start Time", "End Date + Time", "Start Date + Time",
        // then the others in string order
        "Date", "Duration", "Ignore", "Notes", "Subtask (level 1)", "Subtask (level 2)", "Task (top level)",
    };
    EXPECT_EQ(offered, expected);
    // "task" begins at 0 in the top-level token and at 3 in both subtasks; that tie leaves level 1
    // ahead of level 2, as in string order.
    EXPECT_EQ(completions(allTokens(), QStringLiteral("TASK")).mid(0, 3),
              (QStringList{"Task (top level)", "Subtask (level 1)", "Subtask (level 2)"}));
    // An empty text gives no position to rank by, so the result is plain string order, whatever
    // order came in.
    EXPECT_EQ(completions({"Notes", "Date"}, QString()), (QStringList{"Date", "Notes"}));
}

// Entries are judged one by one: a bad entry falls back to its default and is listed in dropped,
// while its good neighbours survive. Only a stored value that is not a map at all sets unreadable,
// and having nothing stored is no fault.
TEST(CsvImportTokens, StoredFormatsThatMatchNoChoiceAreDropped)
{
    struct Case
    {
        const char* what;
        QVariant stored;
        Formats formats;
        QStringList dropped;
        bool unreadable;
    };
    QVariantMap good{{"Date", "y-M-d"}, {"Time", "h:mm a"}, {"Duration", qint64(20)}, {"Delimiter", qint64(2)}};
    // A copied QVariantMap is independent once written to, so changing one entry here leaves good
    // intact for its own row.
    QVariantMap badTime = good;
    badTime["Time"] = "HH.mm";
    QVariantMap badDelimiter = good;
    badDelimiter["Delimiter"] = qint64(3);
    // Each value has a type or shape that is refused: a number for the date, the text "20"
    // although it could be converted, and 1.5, which is not whole. The expected dropped list is in
    // key order, the order in which a QVariantMap iterates.
    QVariantMap wrongTypes{{"Date", qint64(4)}, {"Duration", "20"}, {"Delimiter", 1.5}};
    // A double without a fraction passes as an integer, so 11.0 is read as 11 and 1.0 as 1.
    QVariantMap doubles{{"Duration", 11.0}, {"Delimiter", 1.0}};
    const Case cases[] = {
        {"all choices", good, {"y-M-d", "h:mm a", 20, 2}, {}, false},
        {"nothing stored", QVariant(), {}, {}, false},
        {"an unknown time", badTime, {"y-M-d", {}, 20, 2}, {"Time"}, false},
        {"a delimiter past tab", badDelimiter, {"y-M-d", "h:mm a", 20, 0}, {"Delimiter"}, false},
        {"wrong types", wrongTypes, {}, {"Date", "Delimiter", "Duration"}, false},
        {"whole doubles", doubles, {{}, {}, 11, 1}, {}, false},
        {"not a map", QVariant(QStringLiteral("y-M-d")), {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredFormats read = readFormats(c.stored);
        EXPECT_EQ(read.formats, c.formats);
        EXPECT_EQ(read.dropped, c.dropped);
        EXPECT_EQ(read.unreadable, c.unreadable);
        // A dropped key must also be gone from the returned map, not just be reset in the formats.
        for (const QString& key : c.dropped)
            EXPECT_FALSE(read.map.contains(key));
    }
    // Round trip: what mapOf writes, readFormats must accept unchanged, so the two have to agree
    // on keys and value types.
    EXPECT_EQ(readFormats(mapOf(Formats{"y-M-d", "h:mm a", 20, 2})).formats, (Formats{"y-M-d", "h:mm a", 20, 2}));
}

// Unlike the formats, a mapping is not repaired in part, since removing one token would shift the
// later ones to other columns. One unknown text therefore empties the whole list and sets
// unreadable, whereas check merely ignores such a text.
TEST(CsvImportTokens, AStoredMappingIsReadWholeOrNotAtAll)
{
    struct Case
    {
        const char* what;
        QVariant stored;
        QStringList tokens;
        // The two flags separate the outcomes: missing comes with a usable default of one
        // top-level task, unreadable with no tokens. No row expects both.
        bool missing, unreadable;
    } const cases[] = {
        {"missing", QVariant(), {"Task (top level)"}, true, false},
        {"empty", QVariant(QString()), {"Task (top level)"}, true, false},
        {"tokens", QVariant(QStringLiteral("Task (top level),Ignore,Date")), {"Task (top level)", "Ignore", "Date"},
         false, false},
        {"a text that is no token", QVariant(QStringLiteral("Task (top level),Colour")), {}, false, true},
        {"not a string", QVariant(qint64(3)), {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredMapping read = readMapping(c.stored);
        EXPECT_EQ(read.tokens, c.tokens);
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_EQ(read.unreadable, c.unreadable);
    }
}

// Ignore and the unknown text name no column but still take up a position, so the tokens after
// them keep their true index.
TEST(CsvImportTokens, EachTokenNamesItsColumnAndALaterPositionWins)
{
    const Columns c = columnsOf(mapping({"Ignore", "Task (top level)", "Subtask (level 1)", "Subtask (level 2)", "Date",
                                         "Start Time", "End Time", "Start Date + Time", "End Date + Time", "Duration",
                                         "Notes", "Nonsense", "Notes"}));
    EXPECT_EQ(c.tier1Task, 1);
    EXPECT_EQ(c.tier2Task, 2);
    EXPECT_EQ(c.tier3Task, 3);
    EXPECT_EQ(c.date, 4);
    EXPECT_EQ(c.startTime, 5);
    EXPECT_EQ(c.endTime, 6);
    EXPECT_EQ(c.startDateTime, 7);
    EXPECT_EQ(c.endDateTime, 8);
    EXPECT_EQ(c.duration, 9);
    // Notes stands at 10 and again at 12, and the later one is kept.
    EXPECT_EQ(c.notes, 12);
    // An unmapped column is -1, because 0 is a valid first column.
    EXPECT_EQ(columnsOf({}).date, -1);
}
