/*
 * Feeds texts to the duration formatter under each format number and checks the seconds it
 * returns, with -1 for a text it can't read. A shared helper sets the format once and then runs a
 * table of cases through the same formatter. Formats 1 and 2 read decimal hours, 30 and 31 decimal
 * seconds, 10 and 11 colon notation, and 20 numbers followed by units. The last test looks at the
 * character sets the formatter builds while reading.
 */
#include "util/dates/HVDurationFormatter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// The text is UTF-8 and the expected value is in seconds, or -1 for unreadable.
struct Case { const char* text; double expected; };

void expectAll(qint64 format, std::initializer_list<Case> cases)
{
    // One formatter reads the whole table, so a result must not depend on what an earlier text
    // left behind.
    HVDurationFormatter formatter;
    formatter.setDurationFormat(format);
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(formatter.durationFromString(QString::fromUtf8(c.text)), c.expected)
            << "format " << format << " text \"" << c.text << "\"";
}
} // namespace

TEST(HVDurationFormatter, DecimalHoursWithAPoint)
{
    // Foreign characters are dropped at the ends only, sign included: "-1.5" gives 1.5 * 3600 =
    // 5400, while the inner space of "1 .75" makes it unreadable. Reading stops at a second point,
    // so "1.2.3" counts as 1.2 hours.
    expectAll(1, {
        {"1.75", 6300}, {" 1.75 h", 6300}, {"-1.5", 5400}, {"1.2.3", 1.2 * 3600}, {"", -1}, {"abc", -1},
        {"1,75", -1}, {"1 .75", -1}, {".5", 1800}, {"2.", 7200}, {"0", 0}, {"+3", 10800},
        {"\u0661.5", -1}, // a decimal digit outside 0-9 passes the cleaning but reads as nothing
        {"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999",
         -1}, // infinite
    });
}

TEST(HVDurationFormatter, DecimalHoursWithAComma)
{
    // A point is accepted as well as a comma, but not both in one text.
    expectAll(2, {{"1,75", 6300}, {"1.75", 6300}, {"1.000,5", -1}, {"1,5 h", 5400}, {"", -1}});
}

TEST(HVDurationFormatter, DecimalSeconds)
{
    expectAll(30, {{"320.5", 320.5}, {"320,5", -1}, {"s 12 s", 12}});
    expectAll(31, {{"320,5", 320.5}, {"320.5", 320.5}, {"3.20,5", -1}});
}

TEST(HVDurationFormatter, HoursAndMinutes)
{
    // An empty side of the colon counts as zero, but minutes that are given need exactly two
    // digits and must be below 60. Hours must stay below 2147483647, the largest 32-bit int. The
    // last accepted value gives 7730941125600 seconds, far beyond that range.
    expectAll(10, {
        {"1:45", 6300}, {":45", 2700}, {"1:", 3600}, {":", 0}, {"1:5", -1}, {"1:60", -1}, {"1:59", 7140},
        {"1 0:45", -1}, {" 1:45 ", 6300}, {"h1:45m", 6300}, {"1:4 5", -1}, {"1:45:00", -1}, {"145", -1},
        {"-1:45", 6300}, {"2147483647:00", -1}, {"2147483646:00", 2147483646.0 * 3600}, {"99999999999:00", -1},
        {"1:045", -1},
    });
}

TEST(HVDurationFormatter, HoursMinutesAndSeconds)
{
    // Both colons are required, so "1:45" is unreadable here although format 10 takes it.
    expectAll(11, {
        {"1:45:30", 6330}, {"1:45:60", -1}, {"1:45:59", 6359}, {"1:45", -1}, {"::", 0}, {"1::", 3600},
        {"0:60:00", -1}, {"1:45:3", -1}, {" 2:00:01 s", 7201},
    });
}

TEST(HVDurationFormatter, UnitLetters)
{
    // Units may be left out but must come in the order h, m, s, each once. Minutes have no upper
    // limit, unlike in the colon formats: "1h 90m" is 3600 + 5400 = 9000. An empty text is 0, yet
    // a single space is unreadable.
    expectAll(20, {
        {"1h 45m 30s", 6330}, {"1 hours 45 minutes 30 seconds", 6330}, {"1 Hrs 45 Min 30 Sec", 6330},
        {"1 hour", 3600}, {"", 0}, {"45m 1h", -1}, {"1h 2h", -1}, {"12", -1}, {"1h 30m 15", 5400},
        {"1h45", -1}, {"1,5h", 5400}, {"1h 90m", 9000}, {"2h 30s", 7230}, {"30m 15s", 1815}, {"90s", 90},
        {"1.5 m", 90}, {"15s 3m", -1}, {"h 30m", -1}, {"1h x 30m", -1}, {"1 h 30", -1}, {"1h 30 m 10 s", 5410},
        {"30 minutes", 1800}, {" ", -1},
    });
}

TEST(HVDurationFormatter, UnknownFormatsReadNothing)
{
    // An unknown format gives -1 even for the empty text, which format 20 reads as 0.
    for (qint64 format : {0, 3, 12, 21, 32, -1})
        expectAll(format, {{"1.75", -1}, {"1:45", -1}, {"1h", -1}, {"", -1}});
}

TEST(HVDurationFormatter, BuildsItsCharacterSetsOnFirstNeed)
{
    HVDurationFormatter formatter;
    EXPECT_EQ(formatter.durationFormat(), 0);
    EXPECT_FALSE(formatter.decimalHoursDotCharacterSet());
    formatter.setDurationFormat(20);
    EXPECT_DOUBLE_EQ(formatter.durationFromString(QStringLiteral("2m")), 120);
    EXPECT_TRUE(formatter.hmsCharacterSet());
    // Reading in format 20 builds the decimal set too, while the set for hours and minutes stays
    // unbuilt.
    EXPECT_TRUE(formatter.decimalHoursDotCharacterSet());
    EXPECT_FALSE(formatter.hoursMinutesCharacterSet());
    // The set holds the characters foreign to the format, so 'x' is in it, and the unit letter and
    // the decimal digit are not.
    EXPECT_TRUE(formatter.hmsCharacterSet()->contains(QLatin1Char('x')));
    EXPECT_FALSE(formatter.hmsCharacterSet()->contains(QLatin1Char('h')));
    EXPECT_FALSE(formatter.hmsCharacterSet()->contains(QChar(0x0663))); // a decimal digit
}
