// The month arithmetic of the month list: the three day lists of a month, with Monday and
// with Sunday as the first weekday; the rows of a span and where its first and last day
// lie (including the first month's trailing days and the extra last row); and the
// calendar date's equality and hash, which look at the day number only.
#include "datepicker/calendar/CalendarLogic.h"

#include <gtest/gtest.h>

#include <QHash>

#include <unordered_set>

namespace {

constexpr int kSunday = 1;
constexpr int kMonday = 2;

CalendarLogic logicWith(int firstWeekday, QDate month = QDate(2017, 3, 1))
{
    return CalendarLogic(month, Calendar(QTimeZone::utc(), firstWeekday));
}

QString days(const QList<CalendarDate>& list)
{
    QStringList out;
    for (const CalendarDate& d : list)
        out.append(QStringLiteral("%1.%2").arg(d.day()).arg(d.month()));
    return out.join(u' ');
}

} // namespace

TEST(CalendarLogicTest, DayListsOfAMonth)
{
    struct Case
    {
        int firstWeekday;
        QDate month;
        const char* leading;
        int firstMonthDay, lastMonthDay;
        const char* following;
        qint64 weekRows;
        qint32 distribution;
        bool endsWithin;
    };
    const Case cases[] = {
        {kMonday, {2017, 3, 1}, "27.2 28.2", 1, 26, "1.4 2.4", 4, 14, false},
        {kMonday, {2017, 4, 1}, "27.3 28.3 29.3 30.3 31.3", 1, 30, "", 5, 5, true},
        {kMonday, {2017, 5, 1}, "", 1, 28, "1.6 2.6 3.6 4.6", 4, 13, false},
        // Sunday first: January 2017 starts on the week's first day, December 2016 ends on
        // its last.
        {kSunday, {2017, 1, 1}, "", 1, 28, "1.2 2.2 3.2 4.2", 4, 13, false},
        {kSunday, {2016, 12, 1}, "27.11 28.11 29.11 30.11", 1, 31, "", 5, 5, true},
        {kSunday, {2017, 3, 1}, "26.2 27.2 28.2", 1, 25, "1.4", 4, 14, false},
        // A leap February starting on Monday, with Monday first: four weeks, nothing left.
        {kMonday, {2016, 2, 1}, "", 1, 28, "1.3 2.3 3.3 4.3 5.3 6.3", 4, 3, false},
        {kMonday, {2010, 2, 1}, "", 1, 28, "", 4, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.month.toString(Qt::ISODate) + QStringLiteral(" first %1").arg(c.firstWeekday)));
        CalendarLogic logic = logicWith(c.firstWeekday, c.month);
        EXPECT_EQ(days(logic.daysInFinalWeekOfPreviousMonth()), QString::fromUtf8(c.leading));
        const QList<CalendarDate>& own = logic.daysInSelectedMonthNotIncludingTrailingDaysOfLastWeek();
        ASSERT_FALSE(own.isEmpty());
        EXPECT_EQ(own.first().day(), quint32(c.firstMonthDay));
        EXPECT_EQ(own.last().day(), quint32(c.lastMonthDay));
        EXPECT_EQ(days(logic.daysInFirstWeekOfFollowingMonth()), QString::fromUtf8(c.following));
        EXPECT_EQ(logic.numberOfRowsInCellOfSelectedMonth(), c.weekRows);
        EXPECT_EQ(logic.selectedMonthDarkLightDistribution(), c.distribution);
        EXPECT_EQ(logic.selectedMonthEndsWithinCalendarMonthView(), c.endsWithin);
        // The leading and own days run on without a gap and fill whole weeks; the following
        // days begin the day after the month's last.
        const QList<CalendarDate> cell = logic.daysInFinalWeekOfPreviousMonth() + own;
        EXPECT_EQ(cell.size() % 7, 0);
        for (qsizetype i = 1; i < cell.size(); ++i)
            EXPECT_EQ(cell[i].hvDate(), cell[i - 1].hvDate() + 1);
        EXPECT_EQ(cell.first().toQDate().addDays(cell.size() - 1), cell.last().toQDate());
        if (!logic.daysInFirstWeekOfFollowingMonth().isEmpty()) {
            EXPECT_EQ(logic.daysInFirstWeekOfFollowingMonth().first().toQDate(), c.month.addMonths(1));
        }
    }
}

TEST(CalendarLogicTest, RowsAndPlacesOfTheFirstAndLastDay)
{
    struct Case
    {
        const char* name;
        int firstWeekday;
        QDate earliest, latest;
        qint64 rows;
        bool extraRow;
        qint64 firstRow;
        qint32 firstTile;
        bool firstInLastWeek;
        qint64 lastRow;
        qint32 lastTile;
        bool lastInLastWeek;
    };
    const Case cases[] = {
        {"three months, May ending mid-week", kMonday, {2017, 3, 15}, {2017, 5, 10}, 4, true, 0, 16, false, 2, 9, false},
        {"first among March's trailing days, last among June's leading days", kMonday, {2017, 3, 29}, {2017, 5, 31},
         4, true, 1, 2, false, 3, 2, false},
        {"one day", kMonday, {2017, 4, 12}, {2017, 4, 12}, 1, false, 0, 16, false, 0, 16, false},
        // 24 March is column 4 of March's last week row (tiles 21 to 27): in it; 20 March,
        // column 0 of that week, counts as not in it for the first day, and a last day
        // there counts as in it.
        {"first day in the last week row", kMonday, {2017, 3, 24}, {2017, 4, 30}, 2, false, 0, 25, true, 1, 34, true},
        {"first day in column 0 of the last week row", kMonday, {2017, 3, 20}, {2017, 4, 3}, 2, false, 0, 21, false,
         1, 7, false},
        {"last day in column 0 of the last week row", kMonday, {2017, 2, 6}, {2017, 3, 20}, 3, true, 0, 7, false, 1,
         21, true},
        {"last day in the extra row", kSunday, {2017, 1, 1}, {2017, 1, 30}, 2, true, 0, 0, false, 1, 1, false},
        {"last before first", kMonday, {2017, 5, 1}, {2017, 4, 1}, 0, false, 0, 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarLogic logic = logicWith(c.firstWeekday);
        logic.setEarliestDate(c.earliest, c.latest);
        EXPECT_EQ(logic.numberOfRows(), c.rows);
        if (c.rows == 0)
            continue;
        EXPECT_EQ(logic.showOnlyFirstRowOfTilesInLastMonth(), c.extraRow);
        EXPECT_EQ(logic.rowNumberOfEarliestDate(), c.firstRow);
        EXPECT_EQ(logic.tileNumberOfEarliestDate(), c.firstTile);
        EXPECT_EQ(logic.earliestDateIsInLastWeekRowOfRow(), c.firstInLastWeek);
        EXPECT_EQ(logic.rowNumberOfLatestDate(), c.lastRow);
        EXPECT_EQ(logic.tileNumberOfLatestDate(), c.lastTile);
        EXPECT_EQ(logic.latestDateIsInLastWeekRowOfRow(), c.lastInLastWeek);

        // The tile a place names holds that day in the row's month.
        const auto dayAt = [&](qint64 row, qint32 tile) {
            logic.moveToNthMonthAfterEarliestMonth(row);
            const QList<CalendarDate> cell = logic.daysInFinalWeekOfPreviousMonth()
                                             + logic.daysInSelectedMonthNotIncludingTrailingDaysOfLastWeek();
            return tile < cell.size() ? cell[tile].toQDate() : QDate();
        };
        EXPECT_EQ(dayAt(c.firstRow, c.firstTile), c.earliest);
        EXPECT_EQ(dayAt(c.lastRow, c.lastTile), c.latest);
    }
}

TEST(CalendarLogicTest, AbsurdSpansCostRowsOnly)
{
    CalendarLogic logic = logicWith(kMonday);
    logic.setEarliestDate(QDate(1900, 1, 1), QDate(9999, 12, 31));
    EXPECT_EQ(logic.numberOfRows(), (9999 - 1900) * 12 + 12 + (logic.showOnlyFirstRowOfTilesInLastMonth() ? 1 : 0));
    logic.moveToNthMonthAfterEarliestMonth(logic.numberOfRows() - 1);
    EXPECT_TRUE(logic.baseDate().isValid());
    // A row number far outside the calendar leaves the base month as it was.
    const QDate before = logic.baseDate();
    logic.moveToNthMonthAfterEarliestMonth(std::numeric_limits<qint64>::max());
    EXPECT_EQ(logic.baseDate(), before);
}

TEST(CalendarLogicTest, TheFirstMonthChangesOnlyWhenItMoves)
{
    CalendarLogic logic = logicWith(kMonday);
    logic.setEarliestDate(QDate(2017, 3, 15), QDate(2017, 5, 10));
    EXPECT_TRUE(logic.earliestMonthChanged());
    logic.setEarliestDate(QDate(2017, 3, 2), QDate(2017, 6, 10));
    EXPECT_FALSE(logic.earliestMonthChanged());
    logic.setEarliestDate(QDate(2017, 2, 2), QDate(2017, 6, 10));
    EXPECT_TRUE(logic.earliestMonthChanged());
}

TEST(CalendarLogicTest, MonthAndYearTexts)
{
    CalendarLogic logic = logicWith(kMonday, QDate(2017, 3, 9));
    EXPECT_EQ(logic.selectedMonthString(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("March"));
    EXPECT_EQ(logic.selectedYearString(), QStringLiteral("2017"));
    logic.retreatToPreviousMonth();
    logic.retreatToPreviousMonth();
    logic.retreatToPreviousMonth();
    EXPECT_EQ(logic.selectedYearString(), QStringLiteral("2016"));
    EXPECT_EQ(logic.baseCalendarDate().toQDate(), QDate(2016, 12, 1));
}

TEST(CalendarDateTest, SameDayNumberIsTheSameDayForEqualityOrderAndHash)
{
    const CalendarDate a = CalendarDate::dateForDay(15, 3, 2017, 17240);
    const CalendarDate sameNumber = CalendarDate::dateForDay(2, 7, 1999, 17240);
    const CalendarDate sameFields = CalendarDate::dateForDay(15, 3, 2017, 17241);
    EXPECT_EQ(a, sameNumber);
    EXPECT_NE(a, sameFields);
    EXPECT_EQ(a.compare(sameNumber), 0);
    EXPECT_EQ(a.compare(sameFields), -1);
    EXPECT_EQ(sameFields.compareWithHVDate(17240), 1);
    EXPECT_EQ(qHash(a), qHash(sameNumber));
    EXPECT_EQ(std::hash<CalendarDate>()(a), std::hash<CalendarDate>()(sameNumber));

    QSet<CalendarDate> set{a, sameNumber, sameFields};
    EXPECT_EQ(set.size(), 2);
    std::unordered_set<CalendarDate> stdSet{a, sameNumber, sameFields};
    EXPECT_EQ(stdSet.size(), 2u);
}

TEST(CalendarDateTest, FieldsAreMaskedToTheirWidths)
{
    const CalendarDate d = CalendarDate::dateForDay(32 + 5, 16 + 3, 32768 + 2017, 1);
    EXPECT_EQ(d.day(), 5u);
    EXPECT_EQ(d.month(), 3u);
    EXPECT_EQ(d.year(), 2017u);
    EXPECT_EQ(CalendarDate::fromQDate(QDate(2017, 3, 15)).hvDate(), 17240);
    EXPECT_EQ(CalendarDate::fromQDate(QDate(1969, 12, 31)).hvDate(), -1);
    EXPECT_TRUE(CalendarDate::fromQDate(QDate()).isNull());
    EXPECT_EQ(d.description(), QStringLiteral("3/5/2017 - 1"));
}
