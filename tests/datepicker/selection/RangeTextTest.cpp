// The range as one line of text, in English (United States) and German (Germany).
#include "datepicker/selection/RangeText.h"

#include "datepicker/calendar/CalendarDate.h"

#include "util/dates/DateAdditions.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

HVDate day(int y, int m, int d) { return CalendarDate::hvDateOf(QDate(y, m, d)); }

const Calendar kUtc(QTimeZone::utc(), 1);

Date at(int y, int m, int d, int h) { return Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc())); }

struct Case
{
    const char* locale;
    HVDate start;
    HVDate end;
    const char* text;
};

} // namespace

TEST(RangeTextTest, LinesByDistance)
{
    const Date now = at(2024, 5, 10, 15);
    const Case cases[] = {
        {"en_US", 0, 99999999, "all time"},
        {"en_US", 0, day(2024, 5, 3), "January 1, 1970  -  May 3, 2024"},
        {"en_US", day(2024, 3, 3), day(2024, 5, 4), "March 3 - May 4, 2024"},
        {"en_US", day(2024, 3, 3), day(2024, 3, 14), "March 3-14, 2024"},
        {"en_US", day(2024, 5, 10), day(2024, 5, 10), "today"},
        {"en_US", day(2024, 5, 9), day(2024, 5, 9), "May 9, 2024"},
        {"en_US", day(2023, 1, 3), day(2024, 5, 4), "January 3, 2023  -  May 4, 2024"},
        {"en_US", day(2023, 9, 30), day(2024, 9, 30), "Sep 30, 2023  -  Sep 30, 2024"},
        {"de_DE", day(2024, 3, 3), day(2024, 3, 14), "3.-14. März 2024"},
        {"de_DE", day(2024, 3, 3), day(2024, 5, 4), "3. März - 4. Mai 2024"},
        {"de_DE", day(2023, 1, 3), day(2024, 5, 4), "3. Januar 2023  -  4. Mai 2024"},
        {"de_DE", day(2024, 5, 10), day(2024, 5, 10), "today"},
    };
    FixedWidthTextMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.text);
        const RangeText text(QLocale(QString::fromLatin1(c.locale)), kUtc);
        EXPECT_EQ(text.line(c.start, c.end, now, 0, measurer, QFont()).text, QString::fromUtf8(c.text));
    }
}

TEST(RangeTextTest, TodayFollowsTheNewDayHour)
{
    const RangeText text(QLocale(QStringLiteral("en_US")), kUtc);
    FixedWidthTextMeasurer measurer;
    const HVDate may10 = day(2024, 5, 10);
    // At 02:00 on 11 May with days starting at 04:00, it is still 10 May.
    EXPECT_EQ(text.line(may10, may10, at(2024, 5, 11, 2), 4, measurer, QFont()).text, QStringLiteral("today"));
    EXPECT_EQ(text.line(may10, may10, at(2024, 5, 11, 2), 0, measurer, QFont()).text, QStringLiteral("May 10, 2024"));
    EXPECT_EQ(text.line(may10, may10, at(2024, 5, 10, 3), 4, measurer, QFont()).text, QStringLiteral("May 10, 2024"));
}

TEST(RangeTextTest, WideLinesTakeTheSmallType)
{
    const RangeText text(QLocale(QStringLiteral("en_US")), kUtc);
    FixedWidthTextMeasurer measurer; // each character half the font's size wide: 6 points at 12
    QFont regular;
    regular.setPointSizeF(RangeText::kRegularPointSize);
    const Date now = at(2024, 5, 10, 15);
    // 31 characters, 186 points: regular.
    const RangeText::Line fits = text.line(day(2023, 1, 3), day(2024, 5, 4), now, 0, measurer, regular);
    EXPECT_FALSE(fits.small) << fits.text.toStdString();
    // 39 characters, 234 points: small.
    const RangeText::Line wide = text.line(day(2023, 9, 3), day(2024, 11, 24), now, 0, measurer, regular);
    EXPECT_EQ(wide.text, QStringLiteral("September 3, 2023  -  November 24, 2024"));
    EXPECT_TRUE(wide.small);
    // The next shorter text and all time return to the regular type.
    EXPECT_FALSE(text.line(day(2024, 3, 3), day(2024, 3, 14), now, 0, measurer, regular).small);
    EXPECT_FALSE(text.line(0, 99999999, now, 0, measurer, regular).small);
}

// Wider than the room beside it: the small type, then short month names, then smaller type
// down to the smallest; the regular type wherever it fits.
TEST(RangeTextTest, ALineWiderThanItsRoomTakesSmallerTypeAndShortMonths)
{
    const RangeText text(QLocale(QStringLiteral("en_US")), kUtc);
    FixedWidthTextMeasurer measurer; // each character half the font's size wide
    QFont regular;
    regular.setPointSizeF(RangeText::kRegularPointSize);
    const Date now = at(2026, 12, 16, 15);
    struct Fit
    {
        double room;
        const char* text;
        double size;
    };
    const Fit fits[] = {
        {1000, "July 1 - December 16, 2026", 12}, // 26 characters: 156 at 12
        {156, "July 1 - December 16, 2026", 12},
        {150, "July 1 - December 16, 2026", 11}, // 143 at 11
        {120, "Jul 1 - Dec 16, 2026", 11},       // 110 at 11
        {90, "Jul 1 - Dec 16, 2026", 9},
        {50, "Jul 1 - Dec 16, 2026", 8}, // the smallest type
    };
    for (const Fit& f : fits) {
        const RangeText::Line line = text.line(day(2026, 7, 1), day(2026, 12, 16), now, 0, measurer, regular, f.room);
        EXPECT_EQ(line.text, QString::fromUtf8(f.text)) << f.room;
        EXPECT_DOUBLE_EQ(line.size, f.size) << f.room;
        EXPECT_EQ(line.small, f.size < 12) << f.room;
    }
    // The same month and one day shorten the same way.
    EXPECT_EQ(text.line(day(2026, 3, 3), day(2026, 3, 14), now, 0, measurer, regular, 60).text,
              QStringLiteral("Mar 3-14, 2026"));
    EXPECT_EQ(text.line(day(2026, 9, 30), day(2026, 9, 30), now, 0, measurer, regular, 60).text,
              QStringLiteral("Sep 30, 2026"));
    // All time and today have no shorter form.
    EXPECT_EQ(text.line(0, 99999999, now, 0, measurer, regular, 10).text, QStringLiteral("all time"));
}
