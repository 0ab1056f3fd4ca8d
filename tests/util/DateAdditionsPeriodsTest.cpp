/*
 * Exercises the date helpers in Berlin wall time: starts of weeks, months and years, calendar
 * moves, day arithmetic and same-day or earlier-than comparisons. Many cases turn on a new-day
 * hour: a moment before that hour still belongs to the previous calendar day, and a period then
 * starts at that hour instead of midnight. Most tests pass the calendar in explicitly, while the
 * helpers for the current period and for day numbers receive none and run under a PinnedTime that
 * fixes the moment and the calendar. Tables hold the boundary cases, and each failure message
 * names the row's input.
 */
#include "util/dates/DateAdditions.h"
#include "DateTestSupport.h"

using namespace DateAdditions;

namespace {
// First weekday 2 is Monday, as weekdays count from Sunday as 1, and a week needs 4 days in the
// new year to be its week 1. The function-local static is built once and outlives each test, so
// callers may keep the reference.
const Calendar& mondayBerlin()
{
    static const Calendar c(zone("Europe/Berlin"), 2, 4);
    return c;
}
// Takes local clock time, so an expected value needs no offset worked out by hand: 25 March 2024
// is midnight at UTC+1 and 1 April is midnight at UTC+2. Leaving out the time gives midnight.
Date berlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return wallTime("Europe/Berlin", y, mo, d, h, mi, s);
}
} // namespace

TEST(Periods, BeginningOfWeekWithTheNewDayHour)
{
    // 2024-05-13 is a Monday.
    struct Case { Date moment; qint64 cutoff; int firstWeekday; Date expected; };
    // With cutoff 4, Monday 13 May 03:00 still counts as Sunday 12 May, so its Monday-based week
    // began on 6 May at 04:00; two hours later the answer jumps to 13 May 04:00. With Sunday as
    // first day (1), 12 May 03:00 counts as Saturday and goes back to 5 May.
    const Case cases[] = {
        {berlin(2024, 5, 19, 23), 0, 2, berlin(2024, 5, 13)},
        {berlin(2024, 5, 13, 0), 0, 2, berlin(2024, 5, 13)},
        {berlin(2024, 5, 13, 3), 4, 2, berlin(2024, 5, 6, 4)},
        {berlin(2024, 5, 13, 5), 4, 2, berlin(2024, 5, 13, 4)},
        {berlin(2024, 5, 13, 5), 4, 1, berlin(2024, 5, 12, 4)},
        {berlin(2024, 5, 12, 3), 4, 1, berlin(2024, 5, 5, 4)},
        {berlin(2024, 5, 18, 23), 0, 7, berlin(2024, 5, 18)},
        {berlin(2024, 4, 2, 12), 0, 2, berlin(2024, 4, 1)},   // across the spring-forward week
        {berlin(2024, 3, 31, 23), 0, 2, berlin(2024, 3, 25)},
    };
    for (const Case& c : cases) {
        // The calendar is rebuilt for each row because the first weekday is part of the input.
        const Calendar calendar(zone("Europe/Berlin"), c.firstWeekday);
        EXPECT_EQ(beginningOfWeekWithHourCutoff(c.moment, c.cutoff, calendar), c.expected)
            << describe(c.moment, "Europe/Berlin") << " h " << c.cutoff << " first " << c.firstWeekday;
    }
}

TEST(Periods, BeginningOfMonthAndYearWithTheNewDayHour)
{
    // At 02:00 on 1 March the day is still 29 February, so the month is February. At exactly 04:00
    // the new day, and with it March, has begun: the cutoff itself belongs to the later period.
    EXPECT_EQ(beginningOfMonthWithHourCutoff(berlin(2024, 3, 1, 2), 4, mondayBerlin()), berlin(2024, 2, 1, 4));
    EXPECT_EQ(beginningOfMonthWithHourCutoff(berlin(2024, 3, 1, 4), 4, mondayBerlin()), berlin(2024, 3, 1, 4));
    EXPECT_EQ(beginningOfYearWithHourCutoff(berlin(2024, 1, 1, 3), 4, mondayBerlin()), berlin(2023, 1, 1, 4));
    EXPECT_EQ(beginningOfYearWithHourCutoff(berlin(2024, 7, 1), 0, mondayBerlin()), berlin(2024, 1, 1));
}

TEST(Periods, CurrentPeriodsAsDayNumbers)
{
    struct Case {
        Date now; qint64 cutoff;
        HVYearMonthDay weekStart, monthStart, yearStart, yearEnd; quint64 daysInMonth;
    };
    // Dates are written as year * 10000 + month * 100 + day. In the third row, 1 January 2024 at
    // 02:00 with cutoff 4 is still Sunday 31 December 2023, so week, month and year all come from
    // 2023.
    const Case cases[] = {
        {berlin(2024, 3, 1, 2), 4, 20240226, 20240201, 20240101, 20241231, 29},
        {berlin(2024, 3, 1, 4), 4, 20240226, 20240301, 20240101, 20241231, 31},
        {berlin(2024, 1, 1, 2), 4, 20231225, 20231201, 20230101, 20231231, 31},
        {berlin(2023, 2, 15, 12), 0, 20230213, 20230201, 20230101, 20231231, 28},
        {berlin(1969, 7, 20, 12), 0, 19690714, 19690701, 19690101, 19691231, 31},
    };
    for (const Case& c : cases) {
        // The helpers below are given only the cutoff, so the current moment and calendar have to
        // be pinned before they are called. The pin is scoped to one loop pass, and each row sets
        // its own.
        PinnedTime pinned(c.now, mondayBerlin());
        const auto ymd = [](HVDate d) { return hvYearMonthDayFromHVDate(qint32(d)); };
        const std::string when = describe(c.now, "Europe/Berlin");
        if (c.weekStart >= 19700101) { // before 1970 day numbers are truncated toward zero
            EXPECT_EQ(ymd(hvDateFirstDayOfCurrentWeekWithHourCutoff(c.cutoff)), c.weekStart) << when;
            EXPECT_EQ(ymd(hvDateFirstDayOfCurrentMonthWithHourCutoff(c.cutoff)), c.monthStart) << when;
            EXPECT_EQ(ymd(hvDateFirstDayOfCurrentYearWithHourCutoff(c.cutoff)), c.yearStart) << when;
            EXPECT_EQ(ymd(hvDateLastDayOfCurrentYearWithHourCutoff(c.cutoff)), c.yearEnd) << when;
        } else {
            // Day 0 is 1 January 1970. From Monday 14 July 1969 there are 18 + 31 + 30 + 31 + 30 +
            // 31 = 171 days to it, hence -171, and 31 December 1969 is -1.
            EXPECT_EQ(hvDateFirstDayOfCurrentWeekWithHourCutoff(c.cutoff), -171) << when; // a midnight: exact
            EXPECT_EQ(hvDateLastDayOfCurrentYearWithHourCutoff(c.cutoff), -1) << when;
        }
        EXPECT_EQ(numberOfDaysInCurrentMonthWithHourCutoff(c.cutoff), c.daysInMonth) << when;
    }
}

TEST(Periods, PeriodsOfADayNumber)
{
    struct Case { HVYearMonthDay day, weekStart, monthStart, yearStart, yearEnd; quint64 daysInMonth; };
    // The last two rows begin on a New Year's Day whose week started in the previous year: Sunday
    // 1 January 2023 goes back to 26 December 2022, while month and year stay in 2023.
    const Case cases[] = {
        {20240511, 20240506, 20240501, 20240101, 20241231, 31},
        {20240229, 20240226, 20240201, 20240101, 20241231, 29},
        {20240331, 20240325, 20240301, 20240101, 20241231, 31},
        {20230101, 20221226, 20230101, 20230101, 20231231, 31},
        {19700101, 19691229, 19700101, 19700101, 19701231, 31},
    };
    for (const Case& c : cases) {
        // No row has a day in July 2024, so a week or month start computed from the pinned moment
        // instead of from the day number would fail.
        PinnedTime pinned(berlin(2024, 7, 1, 12), mondayBerlin());
        const HVDate d = hvDateFromHVYearMonthDay(c.day);
        const auto ymd = [](HVDate x) { return hvYearMonthDayFromHVDate(qint32(x)); };
        if (c.weekStart >= 19700101)
            EXPECT_EQ(ymd(hvDateFirstDayOfWeekWithHVDate(d)), c.weekStart) << c.day;
        else
            EXPECT_EQ(hvDateFirstDayOfWeekWithHVDate(d), -3) << c.day; // midnight of 1969-12-29
        EXPECT_EQ(ymd(hvDateFirstDayOfMonthWithHVDate(d)), c.monthStart) << c.day;
        EXPECT_EQ(ymd(hvDateFirstDayOfYearWithHVDate(d)), c.yearStart) << c.day;
        EXPECT_EQ(ymd(hvDateLastDayOfYearWithHVDate(d)), c.yearEnd) << c.day;
        EXPECT_EQ(numberOfDaysInMonthWithHVDate(d), c.daysInMonth) << c.day;
    }
}

TEST(Periods, CalendarMoves)
{
    const Calendar& cal = mondayBerlin();
    // The 31st is a hard starting day, since February and April have no 31st: a month step has to
    // land on the 1st of the neighbouring month without spilling into the one after. It is also
    // the day the clocks go forward.
    const Date x = berlin(2024, 3, 31, 15, 42, 7);
    EXPECT_EQ(cc_dateByMovingToBeginningOfYear(x, cal), berlin(2024, 1, 1));
    EXPECT_EQ(cc_dateByMovingToBeginningOfTheFollowingYear(x, cal), berlin(2025, 1, 1));
    EXPECT_EQ(cc_dateByMovingToBeginningOfThePreviousYear(x, cal), berlin(2023, 1, 1));
    EXPECT_EQ(cc_dateByMovingToFirstDayOfTheMonth(x, cal), berlin(2024, 3, 1));
    EXPECT_EQ(cc_dateByMovingToFirstDayOfThePreviousMonth(x, cal), berlin(2024, 2, 1));
    EXPECT_EQ(cc_dateByMovingToFirstDayOfTheFollowingMonth(x, cal), berlin(2024, 4, 1));
    // Offsets may cross years in both directions: March 2024 plus 11 months is February 2025, and
    // minus 14 is January 2023.
    EXPECT_EQ(dateByMovingToFirstDayOfTheNthMonthAfter(x, 11, cal), berlin(2025, 2, 1));
    EXPECT_EQ(dateByMovingToFirstDayOfTheNthMonthAfter(x, -14, cal), berlin(2023, 1, 1));
    EXPECT_EQ(cc_dateByMovingToFirstDayOfTheWeek(x, cal), berlin(2024, 3, 25));
    // The next full hour is strictly later, so a moment exactly on 10:00 moves on to 11:00.
    EXPECT_EQ(dateByMovingToNextFullHour(berlin(2024, 5, 1, 10), cal), berlin(2024, 5, 1, 11));
    EXPECT_EQ(dateByMovingToNextFullHour(berlin(2024, 5, 1, 10, 59), cal), berlin(2024, 5, 1, 11));
    EXPECT_EQ(dateByMovingToNextFullHour(berlin(2024, 12, 31, 23, 30), cal), berlin(2025, 1, 1));
    const DateComponents c = cc_componentsForMonthDayAndYear(x, cal);
    EXPECT_EQ(c.year * 10000 + c.month * 100 + c.day, 20240331);
    // 15:42 in Berlin is 22:42 in Tokyo, still the 31st. Below, 08:00 in Berlin is 20:00 on the
    // 30th in Honolulu, which shows that the given zone decides the day.
    const DateComponents tokyo = componentsForMonthDayAndYearInTimeZone(x, zone("Asia/Tokyo"));
    EXPECT_EQ(tokyo.year * 10000 + tokyo.month * 100 + tokyo.day, 20240331);
    const DateComponents honolulu = componentsForMonthDayAndYearInTimeZone(berlin(2024, 3, 31, 8), zone("Pacific/Honolulu"));
    EXPECT_EQ(honolulu.day, 30);
    EXPECT_EQ(componentsForWeek(x, cal), 13);
    // The week from Sunday 29 December 2024 contains 1 January 2025, so it already counts as week
    // 1 of the new year.
    EXPECT_EQ(componentsForWeek(berlin(2024, 12, 29), Calendar(zone("Europe/Berlin"), 1, 1)), 1);
}

TEST(Periods, WeekdaysAndMonthLengths)
{
    const Date monday = berlin(2024, 5, 13, 9);
    const Calendar sundayFirst(zone("Europe/Berlin"), 1);
    // cc_weekday counts from the calendar's first weekday, so the same Monday is 2 in a
    // Sunday-first week and 1 in a Monday-first week. cc_weekdayIndependent gives 2 for both.
    EXPECT_EQ(cc_weekday(monday, sundayFirst), 2u);
    EXPECT_EQ(cc_weekday(monday, mondayBerlin()), 1u);
    EXPECT_EQ(cc_weekday(berlin(2024, 5, 12, 9), mondayBerlin()), 7u);
    EXPECT_EQ(cc_weekdayIndependent(monday, sundayFirst), 2u);
    EXPECT_EQ(cc_weekdayIndependent(monday, mondayBerlin()), 2u);
    EXPECT_EQ(cc_numberOfDaysInMonth(berlin(2024, 2, 10), mondayBerlin()), 29u);
    // 2100 is divisible by 100 but not by 400, so it is not a leap year.
    EXPECT_EQ(cc_numberOfDaysInMonth(berlin(2100, 2, 10), mondayBerlin()), 28u);
    EXPECT_EQ(cc_numberOfDaysInMonth(berlin(2024, 4, 10), mondayBerlin()), 30u);
}

TEST(Periods, TimeOfDayAndDayArithmetic)
{
    const Calendar& cal = mondayBerlin();
    EXPECT_EQ(setMinutesSecondsToZero(berlin(2024, 5, 1, 10, 42, 7), cal), berlin(2024, 5, 1, 10));
    EXPECT_EQ(setSecondsToZero(Date(125.9)), Date(120.0));
    // Rounding goes down, not toward zero: half a second before the reference moment becomes -60,
    // the start of the minute containing it. Truncation would give 0, a later moment.
    EXPECT_EQ(setSecondsToZero(Date(-0.5)), Date(-60.0));
    EXPECT_EQ(setMillisecondsToZero(Date(125.9)), Date(125.0));
    EXPECT_EQ(setMillisecondsToZero(Date(-0.5)), Date(-1.0));
    // Midnight plus 43200 seconds: 13:00 on the spring-forward day, 12:00 otherwise.
    EXPECT_EQ(setToMiddleOfDay(berlin(2024, 3, 31, 20), cal), berlin(2024, 3, 31, 13));
    EXPECT_EQ(setToMiddleOfDay(berlin(2024, 5, 1, 1), cal), berlin(2024, 5, 1, 12));
    EXPECT_EQ(setToHourOfCurrentDayIgnoringHVNewDay(berlin(2024, 5, 1, 1, 5), 17, cal), berlin(2024, 5, 1, 17));
    // The day comes from the calendar, 1 May, although at one hour behind UTC the moment is still
    // 30 April 22:05. The hour is read in the given offset, so 17:00 there is 18:00 UTC.
    EXPECT_EQ(setToHourOfCurrentDayIgnoringHVNewDay_usingTimeZoneOffset(berlin(2024, 5, 1, 1, 5), 17, -3600, cal),
              utc(2024, 5, 1, 18));
    // Same clock time on the new day, across a change of offset.
    EXPECT_EQ(addNumberOfDays(berlin(2024, 3, 30, 10, 15), 1, cal), berlin(2024, 3, 31, 10, 15));
    EXPECT_EQ(addNumberOfDays(berlin(2024, 3, 31, 10, 15), -400, cal), berlin(2023, 2, 25, 10, 15));
    EXPECT_EQ(addNumberOfDaysDate(berlin(2024, 10, 26, 23), 1, cal), berlin(2024, 10, 27, 23));
    // Hours are added as elapsed time, unlike days: 02:00 does not exist on this date, so one hour
    // after 01:00 the clock reads 03:00.
    EXPECT_EQ(addNumberOfHours(berlin(2024, 3, 31, 1), 1), berlin(2024, 3, 31, 3));
    // The clock time comes from the first argument and the day from the second.
    EXPECT_EQ(dateWithYearMonthDayOfNSDate(berlin(2024, 5, 1, 8, 30, 15), berlin(2019, 12, 24, 22), cal),
              berlin(2019, 12, 24, 8, 30, 15));
    EXPECT_EQ(dateWithYearMonthDayOfHVYearMonthDay(berlin(2024, 5, 1, 8, 30), 20240131, cal),
              berlin(2024, 1, 31, 8, 30));
    EXPECT_EQ(dateWithYearMonthDayOfHVYearMonthDay(berlin(2024, 5, 1, 8, 30), 20240131, 1, cal),
              berlin(2024, 2, 1, 8, 30));
    // The extra days carry over month and year ends: 31 days reach 31 January, 59 reach 28
    // February and 62 reach 3 March 2025.
    EXPECT_EQ(dateWithYearMonthDayOfHVYearMonthDay(berlin(2024, 5, 1, 8, 30), 20241231, 62, cal),
              berlin(2025, 3, 3, 8, 30));
    // Counts calendar days crossed, not 24-hour spans: two minutes across midnight make 1, and the
    // sign follows the order of the arguments. A missing date on either side gives 0.
    EXPECT_EQ(daysWithinEraFromDate(berlin(2024, 5, 1, 23, 59), berlin(2024, 5, 2, 0, 1), cal), 1);
    EXPECT_EQ(daysWithinEraFromDate(berlin(2024, 5, 2, 0, 1), berlin(2024, 5, 1, 23, 59), cal), -1);
    EXPECT_EQ(daysWithinEraFromDate(berlin(1969, 12, 31, 12), berlin(1970, 1, 1, 12), cal), 1);
    EXPECT_EQ(daysWithinEraFromDate(std::nullopt, berlin(2024, 5, 2), cal), 0);
    EXPECT_EQ(daysWithinEraFromDate(berlin(2024, 5, 2), std::nullopt, cal), 0);
}

TEST(DateTests, BetweenAndDayIndex)
{
    const Date a = utc(2024, 5, 1, 10);
    const Date b = utc(2024, 5, 4, 10);
    struct Case { Date x; bool between; qint64 dayIndex; };
    // Both ends are inside the range. The index counts whole 86400-second spans since the start,
    // so 86399.9 seconds is still day 0, and anything outside gives -1, even a millisecond before
    // the start.
    const Case cases[] = {
        {a, true, 0}, {b, true, 3}, {a.addingTimeInterval(86399.9), true, 0}, {a.addingTimeInterval(86400), true, 1},
        {a.addingTimeInterval(-0.001), false, -1}, {b.addingTimeInterval(1), false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBetweenDate(c.x, a, b), c.between) << describe(c.x);
        EXPECT_EQ(isOnDayXBetweenDate(c.x, a, b), c.dayIndex) << describe(c.x);
    }
}

TEST(DateTests, SameDayWithTheNewDayHourIncludesBothEnds)
{
    const Calendar& cal = mondayBerlin();
    const Date x = berlin(2024, 5, 11, 3, 59); // belongs to 10 May when days begin at 04:00
    struct Case { Date other; bool sameDay; bool earlier; };
    // With cutoff 4, the day of x runs from 10 May 04:00 to 11 May 04:00 with both ends included;
    // one second past the end no longer matches. 10 May 03:59:59 belongs to 9 May and is therefore
    // earlier.
    const Case cases[] = {
        {berlin(2024, 5, 10, 4), true, false},
        {berlin(2024, 5, 11, 4), true, false},
        {berlin(2024, 5, 11, 4, 0, 1), false, false},
        {berlin(2024, 5, 10, 3, 59, 59), false, true},
        {berlin(2024, 5, 10, 23), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameDayAs_withHourCutoff(x, c.other, 4, cal), c.sameDay) << describe(c.other, "Europe/Berlin");
        EXPECT_EQ(isOnAnEarlierDayAs(c.other, x, 4, cal), c.earlier) << describe(c.other, "Europe/Berlin");
    }
    // A timing's own zone and offset decide, not the working calendar.
    const Date tokyoEvening = wallTime("Asia/Tokyo", 2024, 5, 11, 23);
    // Here the new-day offset is in seconds, 14400 being 04:00, whereas the calls above take
    // hours.
    EXPECT_TRUE(isSameDayAs_forTiming(tokyoEvening, wallTime("Asia/Tokyo", 2024, 5, 12, 3, 59), 14400,
                                      QStringLiteral("Asia/Tokyo")));
    EXPECT_FALSE(isSameDayAs_forTiming(tokyoEvening, wallTime("Asia/Tokyo", 2024, 5, 12, 4, 1), 14400,
                                       QStringLiteral("Asia/Tokyo")));
    EXPECT_TRUE(isSameDayAs_forTiming(tokyoEvening, wallTime("Asia/Tokyo", 2024, 5, 12, 4, 59), 18000 + 3599,
                                      QStringLiteral("Asia/Tokyo")));
    EXPECT_FALSE(isSameDayAsIgnoringHVNewDay(tokyoEvening, wallTime("Asia/Tokyo", 2024, 5, 12, 0, 30),
                                             zone("Asia/Tokyo")));
    // In Berlin the two moments are 16:00 and 17:30 on 11 May, so the same pair that spans
    // midnight in Tokyo falls on one day.
    EXPECT_TRUE(isSameDayAsIgnoringHVNewDay(tokyoEvening, wallTime("Asia/Tokyo", 2024, 5, 12, 0, 30),
                                            zone("Europe/Berlin")));
}

TEST(DateTests, EarlierWeekMonthYear)
{
    const Calendar& cal = mondayBerlin();
    const Date monday = berlin(2024, 5, 13, 4);
    EXPECT_FALSE(isInAnEarlierWeekAs(monday, berlin(2024, 5, 19, 23), 4, cal));
    // Monday 04:00 is the first moment of the week, so one second less drops into the week of 6
    // May.
    EXPECT_TRUE(isInAnEarlierWeekAs(monday.addingTimeInterval(-1), berlin(2024, 5, 19, 23), 4, cal));
    EXPECT_TRUE(isInAnEarlierMonthAs(berlin(2024, 5, 1, 3, 59), berlin(2024, 5, 1, 4), 4, cal));
    EXPECT_FALSE(isInAnEarlierMonthAs(berlin(2024, 5, 1, 4), berlin(2024, 5, 1, 4), 4, cal));
    // Both moments lie before 04:00 on 1 May and so still belong to April; neither month is
    // earlier. The last year check works the same way, with both moments in 2023.
    EXPECT_FALSE(isInAnEarlierMonthAs(berlin(2024, 5, 1, 3), berlin(2024, 5, 1, 3, 30), 4, cal));
    EXPECT_TRUE(isInAnEarlierYearAs(berlin(2023, 12, 31, 23), berlin(2024, 1, 1, 4), 4, cal));
    EXPECT_FALSE(isInAnEarlierYearAs(berlin(2023, 12, 31, 23), berlin(2024, 1, 1, 3), 4, cal));
}

TEST(DateTests, SameMonthYearAndCloseness)
{
    const Calendar& cal = mondayBerlin();
    struct Case { Date a, b; bool sameMonth, sameYear; qint32 closeness; };
    // Closeness falls from 3 for the same day to 2 for the same month, 1 for the same year and 0
    // otherwise. The last row has equal day and month numbers but different years, so the month
    // must be compared together with its year.
    const Case cases[] = {
        {berlin(2024, 5, 11, 1), berlin(2024, 5, 11, 23), true, true, 3},
        {berlin(2024, 5, 11), berlin(2024, 5, 12), true, true, 2},
        {berlin(2024, 5, 11), berlin(2024, 6, 11), false, true, 1},
        {berlin(2024, 5, 11), berlin(2023, 5, 11), false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameMonthAs(c.a, c.b, cal), c.sameMonth);
        EXPECT_EQ(isSameYearAs(c.a, c.b, cal), c.sameYear);
        EXPECT_EQ(isSameXAs(c.a, c.b, cal), c.closeness);
    }
}
