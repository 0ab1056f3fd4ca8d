/*
 * Checks the calendar and the day numbers built on it, where day 0 is 1 January 1970 in the zone
 * concerned. The calendar turns wall times into moments and back by the zone's offsets; day
 * numbers, packed year-month-day values and day spans rest on that. Several functions shift the
 * start of a day by a new-day offset, given in hours in some and in seconds in others. Functions
 * called without a calendar use the working calendar, and those about today use the current clock,
 * so tests pin both. Spans and calendars are kept per thread, which is why many questions are
 * asked again in a different order.
 */
#include "util/dates/DateAdditions.h"
#include "platform/testing/ManualClock.h"
#include "DateTestSupport.h"
#include "platform/ScopedClock.h"

#include <algorithm>
#include <vector>

using namespace DateAdditions;

TEST(Calendar, ResolvesSkippedAndRepeatedWallTimes)
{
    // Berlin: 2024-03-31 02:00 CET jumps to 03:00 CEST; 2024-10-27 03:00 CEST falls back to 02:00 CET.
    EXPECT_EQ(wallTime("Europe/Berlin", 2024, 3, 31, 2, 30), utc(2024, 3, 31, 1, 30)); // read as 03:30 CEST
    EXPECT_EQ(wallTime("Europe/Berlin", 2024, 10, 27, 2, 30), utc(2024, 10, 27, 0, 30)); // first occurrence
    // 03:00 occurs once that night, after the change, so it is CET and one hour behind UTC.
    EXPECT_EQ(wallTime("Europe/Berlin", 2024, 10, 27, 3, 0), utc(2024, 10, 27, 2, 0));
    // Fields carry: day 32, 7200 seconds, month 13, month 0.
    const Calendar gmt;
    EXPECT_EQ(gmt.dateFromComponents(2024, 1, 32), utc(2024, 2, 1));
    EXPECT_EQ(gmt.dateFromComponents(2024, 1, 1, 0, 0, 7200), utc(2024, 1, 1, 2));
    EXPECT_EQ(gmt.dateFromComponents(2024, 13, 1), utc(2025, 1, 1));
    EXPECT_EQ(gmt.dateFromComponents(2024, 0, 1), utc(2023, 12, 1));
    // February has no 31st, so the day is held at the month's last and the time of day is kept.
    EXPECT_EQ(gmt.dateByAddingMonths(utc(2024, 1, 31, 10), 1), utc(2024, 2, 29, 10));
    // Half a second before 1970 lies at -0.5 s. The fields must be rounded down, not toward zero,
    // or the second would come out as 0 of the next day.
    const DateComponents before1970 = gmt.components(utc(1969, 12, 31, 23, 59, 59, 0.5));
    EXPECT_EQ(before1970.year, 1969);
    EXPECT_EQ(before1970.day, 31);
    EXPECT_EQ(before1970.second, 59);
    EXPECT_EQ(before1970.weekday, 4); // a Wednesday
}

TEST(Calendar, TimeZoneNamesInEveryStoredForm)
{
    struct Case { const char* name; int offsetInJanuary; };
    // Signs and digits are read as hours and minutes: "GMT+05:45" is 5 × 3600 + 45 × 60 = 20700.
    // Forms that don't fit, such as "GMT+1:3" or "GMT+123", and unknown names fall back to offset
    // 0 instead of failing.
    const Case cases[] = {
        {"Europe/Berlin", 3600}, {"America/New_York", -18000}, {"UTC", 0}, {"GMT", 0},
        {"UTC+01:00", 3600}, {"GMT+0100", 3600}, {"GMT+01:00", 3600}, {"GMT-5", -18000},
        {"GMT+05:45", 20700}, {"GMT+5:30", 19800}, {"UTC-0930", -34200}, {"GMT+", 0}, {"GMT+1:3", 0},
        {"GMTX", 0}, {"GMT+123", 0}, {"No/SuchZone", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        const Calendar calendar(Calendar::timeZoneWithName(QString::fromLatin1(c.name)));
        // Mid-January keeps Berlin and New York on winter time, which the expected offsets assume.
        EXPECT_EQ(calendar.offsetFromGMT(utc(2024, 1, 15)), c.offsetInJanuary) << c.name;
    }
}

TEST(Calendar, OffsetsAroundEveryTransitionAreTheZonesOwn)
{
    // Each thread keeps the spans between a zone's transitions it met: the answers on both
    // sides of every transition (the second before, at and after it, and the middle of the
    // span that follows), asked across zones in turn, forwards, backwards and again, are
    // the zone's own. Zones with half-hour and negative summer times, a skipped day, summer
    // time given up, offsets in odd seconds before 1940.
    const char* const names[] = {"Europe/Berlin",     "America/New_York", "Australia/Lord_Howe", "Europe/Dublin",
                                 "Pacific/Apia",      "America/Sao_Paulo", "Asia/Kathmandu",     "Africa/Casablanca",
                                 "Europe/Amsterdam", "America/St_Johns"};
    struct Question
    {
        const char* zone;
        qint64 second;
    };
    std::vector<Question> questions;
    const QDateTime from = QDateTime::fromSecsSinceEpoch(utc(1900, 1, 1).timeIntervalSince1970(), Qt::UTC);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(utc(2045, 1, 1).timeIntervalSince1970(), Qt::UTC);
    for (const char* name : names) {
        const QTimeZone zone(name);
        ASSERT_TRUE(zone.isValid()) << name;
        const QTimeZone::OffsetDataList transitions = zone.transitions(from, to);
        // A zone with hardly any transitions would leave the questions below almost empty.
        ASSERT_GT(transitions.size(), 2) << name;
        for (qsizetype i = 0; i < transitions.size(); ++i) {
            // The new offset holds from this second on, so the second before is the last with the
            // old one.
            const qint64 at = transitions[i].atUtc.toSecsSinceEpoch();
            for (const qint64 second : {at - 1, at, at + 1})
                questions.push_back({name, second});
            // The last transition has no following one to take a middle with.
            if (i + 1 < transitions.size())
                questions.push_back({name, (at + transitions[i + 1].atUtc.toSecsSinceEpoch()) / 2});
        }
    }
    // Each question makes a new calendar, so only what is kept outside the object can carry over
    // from one to the next. The expected offset comes straight from QTimeZone.
    const auto ask = [](const Question& q) {
        const Calendar calendar(Calendar::timeZoneWithName(QString::fromLatin1(q.zone)));
        const int expected = QTimeZone(q.zone).offsetFromUtc(QDateTime::fromSecsSinceEpoch(q.second, Qt::UTC));
        EXPECT_EQ(calendar.offsetAtSecondsSince1970(q.second), expected)
            << q.zone << " " << QDateTime::fromSecsSinceEpoch(q.second, Qt::UTC).toString(Qt::ISODate).toStdString();
    };
    // Sorted by second, the zones take turns; then backwards; then each zone's own run.
    std::vector<Question> byTime = questions;
    // The stable sort leaves questions about the same second in the order of the zone list, so the
    // sequence is the same on each run.
    std::stable_sort(byTime.begin(), byTime.end(), [](const Question& a, const Question& b) { return a.second < b.second; });
    for (const Question& q : byTime)
        ask(q);
    for (auto it = byTime.rbegin(); it != byTime.rend(); ++it)
        ask(*it);
    for (const Question& q : questions)
        ask(q);
}

// A zone without transitions after some date (summer time given up, or never kept) or
// before its first is kept as one span reaching the limit on that side: the answers there,
// asked first and then again from the kept spans, are the zone's own, also far from now.
TEST(Calendar, OffsetsBeforeTheFirstAndAfterTheLastTransitionAreTheZonesOwn)
{
    const char* const names[] = {"Etc/UTC", "Asia/Tokyo", "Asia/Kolkata", "America/Sao_Paulo", "Europe/Berlin",
                                 "Pacific/Kiritimati"};
    for (const char* name : names) {
        const QTimeZone zone(name);
        ASSERT_TRUE(zone.isValid()) << name;
        // Years from long before the first transition to far beyond the last, all in July, so that
        // zones with summer time are asked in a season where it can apply.
        std::vector<qint64> seconds;
        for (const int year : {1700, 1850, 1899, 1950, 2000, 2030, 2100, 2500, 9000})
            seconds.push_back(qint64(utc(year, 7, 1).timeIntervalSince1970()));
        const QTimeZone::OffsetData last = zone.previousTransition(QDateTime::fromSecsSinceEpoch(seconds.back(), Qt::UTC));
        // A zone that has had no transition gives an invalid date here, and is then asked about
        // the fixed years only.
        if (last.atUtc.isValid()) {
            const qint64 at = last.atUtc.toSecsSinceEpoch();
            // Both sides of the last transition, a day after it, and 50 years of 365 days after
            // it.
            for (const qint64 s : {at - 1, at, at + 1, at + 86400, at + 50 * 365 * 86400LL})
                seconds.push_back(s);
        }
        const Calendar calendar(Calendar::timeZoneWithName(QString::fromLatin1(name)));
        // The second round runs in reverse order, so spans found from one end are then met from
        // the other.
        for (int round = 0; round < 2; ++round) {
            for (const qint64 s : seconds)
                EXPECT_EQ(calendar.offsetAtSecondsSince1970(s), zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(s, Qt::UTC)))
                    << name << " " << QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(Qt::ISODate).toStdString()
                    << " round " << round;
            std::reverse(seconds.begin(), seconds.end());
        }
    }
}

// Weekdays count from Sunday as 1. The second number is how many days of the new year a week needs
// in order to be its week 1.
TEST(Calendar, WeekOfYearFollowsTheWeekRule)
{
    const Calendar us(QTimeZone::utc(), 1, 1);  // Sunday, week 1 holds 1 January
    const Calendar iso(QTimeZone::utc(), 2, 4); // Monday, week 1 holds four days
    // This Sunday starts the week that holds 1 January 2025, which is enough for week 1.
    EXPECT_EQ(us.weekOfYear(utc(2024, 12, 29)), 1);
    EXPECT_EQ(us.weekOfYear(utc(2024, 1, 1)), 1);
    // 1 January 2021 is a Friday, so its week has only three days in 2021 and stays week 53 of
    // 2020.
    EXPECT_EQ(iso.weekOfYear(utc(2021, 1, 1)), 53);
    // This Monday's week has five days in 2025, so it is already week 1.
    EXPECT_EQ(iso.weekOfYear(utc(2024, 12, 30)), 1);
    EXPECT_EQ(iso.weekOfYear(utc(2024, 6, 12)), 24);
    const Calendar de = Calendar::forLocale(QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc());
    EXPECT_EQ(de.firstWeekday(), 2);
    EXPECT_EQ(de.minimumDaysInFirstWeek(), 4);
}

// The expected numbers are local seconds since 1970 divided by 86400, with the fraction dropped.
// Noon on 30 December 1969 is -129600 s, or -1.5 days, and gives -1. Day 0 therefore takes in
// nearly two calendar days, from one second after midnight on 31 December 1969 to the end of 1
// January.
TEST(DayNumber, TruncatesTowardZeroInTheZone)
{
    struct Case { const char* zone; Date moment; HVDate expected; };
    const Case cases[] = {
        {"UTC", utc(1970, 1, 1, 12), 0},
        {"Pacific/Kiritimati", wallTime("Pacific/Kiritimati", 1970, 1, 1, 12), 0},
        {"America/Los_Angeles", wallTime("America/Los_Angeles", 1970, 1, 1, 12), 0},
        {"GMT+02:00", wallTime("GMT+02:00", 2024, 5, 10, 23, 30), 19853},
        {"GMT+02:00", wallTime("GMT+02:00", 2024, 5, 11, 0, 30), 19854},
        {"Asia/Kathmandu", wallTime("Asia/Kathmandu", 2024, 5, 11, 0, 0), 19854},
        {"Asia/Kathmandu", wallTime("Asia/Kathmandu", 2024, 5, 10, 23, 59, 59), 19853},
        // Before 1970 the quotient is truncated toward zero: 1969-12-31 belongs to day 0.
        {"UTC", utc(1969, 12, 31, 0, 0, 1), 0},
        {"UTC", utc(1969, 12, 31, 0, 0, 0), -1},
        {"UTC", utc(1969, 12, 30, 12), -1},
        {"UTC", utc(1969, 12, 31, 23, 59, 59, 0.9), 0},
        {"UTC", utc(1900, 1, 1, 12), -25566},
        {"Europe/Berlin", wallTime("Europe/Berlin", 2024, 3, 31, 0, 30), 19813},
        {"Europe/Berlin", wallTime("Europe/Berlin", 2024, 3, 31, 23, 59), 19813},
        {"Europe/Berlin", wallTime("Europe/Berlin", 2024, 10, 27, 2, 30), 20023},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hvDate(c.moment, Calendar(zone(c.zone))), c.expected) << c.zone << " " << describe(c.moment);
        EXPECT_EQ(hvDateInTimeZone(c.moment, zone(c.zone)), c.expected) << c.zone;
    }
    // No moment gives 0, which is also the number of 1 January 1970, so a caller that must tell
    // them apart has to check for the moment first.
    EXPECT_EQ(hvDate(std::nullopt), 0);
    EXPECT_EQ(hvDateInTimeZone(std::nullopt, zone("Europe/Berlin")), 0);
}

TEST(DayNumber, TimingRuleComparesSecondsOfDayWithTheStoredOffset)
{
    // Day 19854 is 2024-05-11.
    struct Case { int h, mi, s; double frac; qint32 offset; bool preferPrevious; HVDate expected; };
    // A moment earlier in its day than the offset belongs to the day before. preferPrevious
    // matters only on the boundary itself, which it gives to the day before. Fractions are dropped
    // first: with offset 14400, 04:00:00.5 still counts as the boundary, and 04:00:01 is past it.
    const Case cases[] = {
        {3, 59, 59, 0.0, 14400, false, 19853},
        {4, 0, 0, 0.0, 14400, false, 19854},
        {4, 0, 0, 0.0, 14400, true, 19853},
        {4, 0, 0, 0.5, 14400, true, 19853},
        {4, 0, 1, 0.0, 14400, true, 19854},
        {0, 0, 0, 0.0, 0, false, 19854},
        {0, 0, 0, 0.0, 0, true, 19853},
        {0, 0, 0, 0.5, 0, true, 19853},
        {0, 0, 1, 0.0, 0, true, 19854},
        {23, 59, 59, 0.0, 0, true, 19854},
        {12, 0, 0, 0.0, 7200, false, 19854},
    };
    for (const char* zoneName : {"Europe/Berlin", "Asia/Kathmandu", "UTC", "America/St_Johns"}) {
        // None of these zones changes its offset on 11 May 2024, so the one taken at noon holds
        // for each case, and the fixed-offset function must agree with the one that takes a name.
        const int offset = Calendar(zone(zoneName)).offsetFromGMT(wallTime(zoneName, 2024, 5, 11, 12));
        for (const Case& c : cases) {
            const Date moment = wallTime(zoneName, 2024, 5, 11, c.h, c.mi, c.s, c.frac);
            EXPECT_EQ(hvDateWithTimeZoneName(moment, QString::fromLatin1(zoneName), c.offset, c.preferPrevious),
                      c.expected)
                << zoneName << " " << c.h << ":" << c.mi << ":" << c.s << "+" << c.frac << " offset " << c.offset
                << " p " << c.preferPrevious;
            EXPECT_EQ(hvDateWithTimeZoneOffset(moment, offset, c.offset, c.preferPrevious), c.expected)
                << zoneName << " fixed " << c.h << ":" << c.mi << ":" << c.s;
        }
    }
    EXPECT_EQ(hvDateWithTimeZoneName(std::nullopt, QStringLiteral("UTC"), 0, true), 0);
    EXPECT_EQ(hvDateWithTimeZoneOffset(std::nullopt, 0, 3600, false), 0);
}

TEST(DayNumber, TimingRuleAcrossDaylightSavingChanges)
{
    // New York, 2024-03-10 02:00 EST jumps to 03:00 EDT; new-day offset 2:30.
    const QString ny = QStringLiteral("America/New_York");
    // 01:59 is second 7140 of the day, below 9000, so it belongs to the day before.
    EXPECT_EQ(hvDateWithTimeZoneName(wallTime("America/New_York", 2024, 3, 10, 1, 59), ny, 9000, false), 19791);
    // 03:00 EDT comes only 7200 real seconds after midnight, but the clock reading of 10800 is
    // what is compared with 9000.
    EXPECT_EQ(hvDateWithTimeZoneName(wallTime("America/New_York", 2024, 3, 10, 3, 0), ny, 9000, false), 19792);
    // The first 01:30 of the fall-back night (EDT) and the second (EST), offset 1:00: both after it.
    const Date firstOneThirty = utc(2024, 11, 3, 5, 30);
    const Date secondOneThirty = utc(2024, 11, 3, 6, 30);
    EXPECT_EQ(hvDateWithTimeZoneName(firstOneThirty, ny, 3600, false), 20030);
    EXPECT_EQ(hvDateWithTimeZoneName(secondOneThirty, ny, 3600, false), 20030);
    // 01:30 reads as second 5400, which is below 7200, so the moment falls to the day before.
    EXPECT_EQ(hvDateWithTimeZoneName(utc(2024, 11, 3, 5, 30), ny, 7200, false), 20029);
}

TEST(DayNumber, YearMonthDayConversions)
{
    struct Case { HVYearMonthDay ymd; qint32 day; };
    // The table crosses both century rules: 2000 has a 29 February and 2100 has none, so 1 March
    // 2100 is 59 days after 1 January.
    const Case inverse[] = {
        {19700101, 0}, {19700102, 1}, {20180305, 17595}, {20000229, 11016}, {20241231, 20088}, {21000301, 47541},
    };
    for (const Case& c : inverse) {
        EXPECT_EQ(hvDateFromHVYearMonthDay(c.ymd), c.day) << c.ymd;
        EXPECT_EQ(hvYearMonthDayFromHVDate(c.day), c.ymd) << c.day;
    }
    // Before 1970 the day difference is counted toward zero.
    EXPECT_EQ(hvDateFromHVYearMonthDay(19691231), 0);
    EXPECT_EQ(hvDateFromHVYearMonthDay(19691230), -1);
    // The way back counts real calendar days, so the two conversions are not inverses before 1970:
    // -1 gives 19691231, which converts to 0.
    EXPECT_EQ(hvYearMonthDayFromHVDate(-1), 19691231);
    // Out-of-range fields carry as the calendar carries them.
    EXPECT_EQ(hvDateFromHVYearMonthDay(20240230), hvDateFromHVYearMonthDay(20240301));
    // Every day from 1970 on converts both ways and matches the day of its local noon.
    const Calendar berlin(zone("Europe/Berlin"));
    // Steps of seven days sample the range up to day 39998, in 2079.
    for (qint32 d = 0; d < 40000; d += 7) {
        const HVYearMonthDay ymd = hvYearMonthDayFromHVDate(d);
        ASSERT_EQ(hvDateFromHVYearMonthDay(ymd), d);
        // Noon is far from both midnights, so a clock change in the night can't move the moment
        // into a neighbouring day.
        ASSERT_EQ(hvDate(noonOfDayFromHVYearMonthDay(ymd, berlin), berlin), d) << ymd;
    }
}

TEST(DayNumber, AddNumberOfDaysToAYearMonthDay)
{
    // Whole calendar days are added, not spans of 24 hours, so the day of a clock change counts as
    // one like the others. Going back from 1 January 1970 gives 31 December 1969, without the
    // doubled day 0 of the day numbers.
    struct Case { qint64 n; HVYearMonthDay from, to; };
    const Case cases[] = {
        {1, 20181231, 20190101}, {1, 20160228, 20160229}, {-1, 20180301, 20180228},
        {365, 20230101, 20240101}, {0, 20240331, 20240331}, {1, 20240330, 20240331}, {-1, 19700101, 19691231},
    };
    for (const char* zoneName : {"Europe/Berlin", "Pacific/Kiritimati", "America/Los_Angeles"})
        for (const Case& c : cases)
            EXPECT_EQ(addNumberOfDays_toHVYearMonthDay(c.n, c.from, Calendar(zone(zoneName))), c.to)
                << zoneName << " " << c.from << " + " << c.n;
}

TEST(DayNumber, NoonOfADayNumberFindsLocalNoonWhateverTodaysOffset)
{
    const Calendar berlin(zone("Europe/Berlin"));
    // Berlin is one hour ahead of UTC at the first moment and two at the second. The noon found
    // must not depend on which of the two is current.
    for (const Date now : {utc(2024, 1, 15, 12), utc(2024, 7, 15, 12)}) {
        ManualClock clock(now);
        // Puts the manual clock in force until the end of the loop body. It is declared after the
        // clock so that it is destroyed first.
        ScopedClock scoped(clock);
        struct Case { HVDate day; int y, m, d; };
        const Case cases[] = {
            {19813, 2024, 3, 31}, {20023, 2024, 10, 27}, {19812, 2024, 3, 30}, {19854, 2024, 5, 11},
            {0, 1970, 1, 1}, {-1, 1969, 12, 31}, {-365, 1969, 1, 1},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(noonOfDayFromHVDate(c.day, berlin), wallTime("Europe/Berlin", c.y, c.m, c.d, 12))
                << c.day << " now " << describe(now);
        }
        // A zone whose offset today is far from the offset then: Samoa skipped 2011-12-30.
        const Calendar apia(zone("Pacific/Apia"));
        // 15337 and 15339 are the days on either side of 15338, the one that Samoa left out.
        EXPECT_EQ(noonOfDayFromHVDate(15337, apia), wallTime("Pacific/Apia", 2011, 12, 29, 12));
        EXPECT_EQ(noonOfDayFromHVDate(15339, apia), wallTime("Pacific/Apia", 2011, 12, 31, 12));
    }
}

TEST(DayNumber, NoonOfAYearMonthDayInOtherZones)
{
    // The clocks have already gone forward by noon, so Berlin is two hours ahead of UTC.
    EXPECT_EQ(noonOfDayFromHVYearMonthDay(20240331, Calendar(zone("Europe/Berlin"))), utc(2024, 3, 31, 10));
    // The offset is in seconds east of UTC: ten hours behind puts local noon at 22:00 UTC.
    EXPECT_EQ(noonFromHVYearMonthDay_usingTimezoneOffset(20240331, -36000), utc(2024, 3, 31, 22));
    EXPECT_EQ(noonFromHVYearMonthDay_usingTimezoneName(20240101, QStringLiteral("Asia/Kathmandu")),
              utc(2024, 1, 1, 6, 15));
}

TEST(DayNumber, TodayAndDayBoundariesWithTheNewDayHour)
{
    const Calendar berlin(zone("Europe/Berlin"));
    // cutoff is in whole hours. today, begin and end describe the same day: at 03:59 with a cutoff
    // of 4 it is still 10 May, which runs from 04:00 that day to 04:00 on the 11th.
    struct Case { int h, mi; qint64 cutoff; HVDate today; Date begin, end; };
    const Case cases[] = {
        {3, 59, 4, 19853, wallTime("Europe/Berlin", 2024, 5, 10, 4), wallTime("Europe/Berlin", 2024, 5, 11, 4)},
        {4, 0, 4, 19854, wallTime("Europe/Berlin", 2024, 5, 11, 4), wallTime("Europe/Berlin", 2024, 5, 12, 4)},
        {23, 59, 4, 19854, wallTime("Europe/Berlin", 2024, 5, 11, 4), wallTime("Europe/Berlin", 2024, 5, 12, 4)},
        {0, 0, 0, 19854, wallTime("Europe/Berlin", 2024, 5, 11), wallTime("Europe/Berlin", 2024, 5, 12)},
        {23, 59, 0, 19854, wallTime("Europe/Berlin", 2024, 5, 11), wallTime("Europe/Berlin", 2024, 5, 12)},
    };
    for (const Case& c : cases) {
        const Date now = wallTime("Europe/Berlin", 2024, 5, 11, c.h, c.mi);
        // Fixes both the current moment and the working calendar, since the calls below that name
        // no zone depend on them.
        PinnedTime pinned(now, berlin);
        EXPECT_EQ(hvDateTodayWithHourCutoff(c.cutoff), c.today) << c.h << ":" << c.mi;
        EXPECT_EQ(beginningOfDayWithHourCutoff(now, c.cutoff), c.begin) << c.h << ":" << c.mi;
        EXPECT_EQ(endOfDayWithHourCutoff(now, c.cutoff), c.end) << c.h << ":" << c.mi;
        EXPECT_EQ(beginningOfDayWithHourCutoff_andTimeZoneName(now, c.cutoff, QStringLiteral("Europe/Berlin")),
                  c.begin);
        EXPECT_EQ(endOfDayWithHourCutoff_andTimeZoneName(now, c.cutoff, QStringLiteral("Europe/Berlin")), c.end);
    }
    // A day that is 23 hours long ends at the new-day hour of the next calendar day.
    const Date springForward = wallTime("Europe/Berlin", 2024, 3, 31, 12);
    // From 01:00 CET to 01:00 CEST the next day. Adding 24 hours to the beginning would end the
    // day an hour late.
    EXPECT_EQ(endOfDayWithHourCutoff(springForward, 1, berlin).timeIntervalSinceDate(
                  beginningOfDayWithHourCutoff(springForward, 1, berlin)),
              23 * 3600.0);
    // The hour starting a day that the zone skips becomes the first hour after the gap.
    EXPECT_EQ(beginningOfDayWithHourCutoff(springForward, 2, berlin), utc(2024, 3, 31, 1));
}

TEST(DayNumber, DaySpanOfATimingsDay)
{
    const QString berlin = QStringLiteral("Europe/Berlin");
    // The last argument is in seconds after midnight, unlike the hour cutoffs above.
    EXPECT_EQ(beginningOfDayForHVDate(19854, berlin, 7200), wallTime("Europe/Berlin", 2024, 5, 11, 2));
    EXPECT_EQ(endOfDayForHVDate(19854, berlin, 7200), wallTime("Europe/Berlin", 2024, 5, 12, 2));
    EXPECT_EQ(beginningOfDayForHVDate(19854, berlin, 0), wallTime("Europe/Berlin", 2024, 5, 11));
    EXPECT_EQ(beginningOfDayForHVDate(19854, berlin, 5400), wallTime("Europe/Berlin", 2024, 5, 11, 1, 30));
    // 02:00 does not exist on 2024-03-31 in Berlin: the day starts at 03:00 CEST.
    EXPECT_EQ(beginningOfDayForHVDate(19813, berlin, 7200), utc(2024, 3, 31, 1));
    // The end of one day is the beginning of the next, also where the new-day time falls into the
    // gap.
    EXPECT_EQ(endOfDayForHVDate(19812, berlin, 7200), utc(2024, 3, 31, 1));
    EXPECT_EQ(beginningOfDayForHVDate(20023, berlin, 0), wallTime("Europe/Berlin", 2024, 10, 27));
    // 01:00 on 1 January at five hours behind UTC is 06:00 UTC.
    EXPECT_EQ(beginningOfDayForHVDate(0, QStringLiteral("GMT-5"), 3600), utc(1970, 1, 1, 6));
    // The span is the inverse of the timing rule.
    for (HVDate d : {19813, 19854, 20023}) {
        const Date begin = beginningOfDayForHVDate(d, berlin, 14400);
        const Date end = endOfDayForHVDate(d, berlin, 14400);
        // The beginning belongs to the day, while the end is already the next day's first moment.
        // Only preferPrevious gives the end back to the day it closes, as a timing that stops
        // exactly there needs.
        EXPECT_EQ(hvDateWithTimeZoneName(begin, berlin, 14400, false), d);
        EXPECT_EQ(hvDateWithTimeZoneName(end, berlin, 14400, true), d);
        EXPECT_EQ(hvDateWithTimeZoneName(end, berlin, 14400, false), d + 1);
    }
}

// Spans asked for again, in turns of zones, new-day offsets and times of year of "now",
// give the same answers as the first time (the answers are kept per thread).
TEST(DayNumber, DaySpansAskedAgainAcrossZonesOffsetsAndTimesOfYear)
{
    // y, m, d is the calendar day on which the span begins, and y2, m2, d2 the one on which it
    // ends.
    struct Case { const char* zone; HVDate day; qint32 offset; int y, m, d, y2, m2, d2; };
    const Case cases[] = {
        {"Europe/Berlin", 19813, 0, 2024, 3, 31, 2024, 4, 1},
        {"Europe/Berlin", 19813, 3600, 2024, 3, 31, 2024, 4, 1},
        {"Europe/Berlin", 20023, 0, 2024, 10, 27, 2024, 10, 28},
        {"America/Los_Angeles", 19813, 0, 2024, 3, 31, 2024, 4, 1},
        {"America/Los_Angeles", 19794, 3600, 2024, 3, 12, 2024, 3, 13},
        {"Asia/Kolkata", 19854, 1800, 2024, 5, 11, 2024, 5, 12},
        {"Australia/Lord_Howe", 19999, 0, 2024, 10, 3, 2024, 10, 4},
        {"Pacific/Apia", 15339, 0, 2011, 12, 31, 2012, 1, 1},
    };
    for (const Date now : {utc(2024, 1, 15, 12), utc(2024, 7, 15, 12)}) {
        ManualClock clock(now);
        ScopedClock scoped(clock);
        for (int pass = 0; pass < 2; ++pass)
            for (const Case& c : cases) {
                const QString zone = QString::fromLatin1(c.zone);
                // The offset is added to midnight as elapsed time, which equals the clock time
                // only if no change lies between the two. A new case has to keep to that: 10800 on
                // 31 March in Berlin would land on 04:00, not 03:00.
                const double shift = double(c.offset);
                EXPECT_EQ(beginningOfDayForHVDate(c.day, zone, c.offset),
                          wallTime(c.zone, c.y, c.m, c.d).addingTimeInterval(shift))
                    << c.zone << " " << c.day << " pass " << pass << " now " << describe(now);
                EXPECT_EQ(endOfDayForHVDate(c.day, zone, c.offset),
                          wallTime(c.zone, c.y2, c.m2, c.d2).addingTimeInterval(shift))
                    << c.zone << " " << c.day << " pass " << pass << " now " << describe(now);
            }
    }
}

TEST(DayNumber, DaysByZoneNameAskedInTurnAcrossManyZones)
{
    // More zone names than a thread keeps calendars for, asked in turn and in reverse: each
    // answer is the one of a calendar made afresh for that name.
    const char* const names[] = {"Europe/Berlin", "America/Los_Angeles", "Asia/Kathmandu", "Pacific/Kiritimati",
                                 "GMT+05:45", " Europe/Berlin ", "No/SuchZone", "", "Australia/Lord_Howe"};
    // Chosen near edges: half an hour before Berlin's spring change, the last second of 30 March
    // there, the instant of its autumn change, and one moment before 1970.
    const Date moments[] = {utc(2024, 3, 31, 0, 30), utc(2024, 3, 30, 22, 59, 59), utc(2024, 10, 27, 1, 0),
                            utc(2011, 12, 30, 10), utc(1969, 12, 31, 20)};
    const auto ask = [&](const char* name) {
        const QString zoneName = QString::fromLatin1(name);
        // Made from the same name by the same lookup, so padded or unknown names need no expected
        // zone of their own; both sides have to resolve them alike.
        const Calendar fresh(Calendar::timeZoneWithName(zoneName));
        for (const Date moment : moments) {
            // With offset 0 and no preference for the previous day, the timing rule has to give
            // the plain day number.
            EXPECT_EQ(hvDateWithTimeZoneName(moment, zoneName, 0, false), hvDate(moment, fresh))
                << name << " " << describe(moment);
            EXPECT_EQ(beginningOfDayWithHourCutoff_andTimeZoneName(moment, 4, zoneName),
                      beginningOfDayWithHourCutoff(moment, 4, fresh))
                << name << " " << describe(moment);
        }
    };
    // The second pass asks for names whose calendars may have been replaced by others in the
    // meantime.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* name : names)
            ask(name);
        for (auto it = std::rbegin(names); it != std::rend(names); ++it)
            ask(*it);
    }
}

TEST(DayNumber, CalendarDayMidnightsAndHours)
{
    const Calendar ny(zone("America/New_York"));
    const Date moment = wallTime("America/New_York", 2024, 11, 3, 15, 20);
    EXPECT_EQ(beginningOfDayIgnoringHVNewDay(moment, ny), wallTime("America/New_York", 2024, 11, 3));
    EXPECT_EQ(endOfDayIgnoringHVNewDay(moment, ny), wallTime("America/New_York", 2024, 11, 4));
    // The clocks go back on this day, so it lasts 25 hours from midnight to midnight.
    EXPECT_EQ(endOfDayIgnoringHVNewDay(moment, ny).timeIntervalSinceDate(beginningOfDayIgnoringHVNewDay(moment, ny)),
              25 * 3600.0);
    // 23:00 UTC is midnight at one hour ahead, and a midnight is the beginning of its own day.
    EXPECT_EQ(beginningOfDayIgnoringHVNewDayUsingTimezoneOffset(utc(2024, 1, 1, 23), 3600), utc(2024, 1, 1, 23));
    // One minute earlier it is 23:59 local time, and that day ends at the same midnight.
    EXPECT_EQ(endOfDayIgnoringHVNewDayUsingTimezoneOffset(utc(2024, 1, 1, 22, 59), 3600), utc(2024, 1, 1, 23));
    EXPECT_EQ(getHourComponentUsingCalendar(moment, ny), 15);
    // 15:20 EST is 20:20 UTC.
    EXPECT_EQ(getHourComponentInTimeZone(moment, zone("UTC")), 20);
}

TEST(WorkingCalendar, FollowsTheLocaleAndCanBePinned)
{
    // The default locale is shared by the whole process, so it is kept here and put back below for
    // the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(HVCalendar::hvCalendar().firstWeekday(), 1);
    EXPECT_EQ(HVCalendar::hvCalendar().timeZone(), QTimeZone::systemTimeZone());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(HVCalendar::hvCalendar().firstWeekday(), 2);
    EXPECT_EQ(HVCalendar::hvCalendar().minimumDaysInFirstWeek(), 4);
    QLocale::setDefault(saved);

    // Already 08:30 on 12 May in Tokyo but still 16:30 on 11 May in Los Angeles, so the day number
    // shows which calendar is in force.
    const Date lateEvening = utc(2024, 5, 11, 23, 30);
    {
        ScopedWorkingCalendar outer(Calendar(zone("Asia/Tokyo")));
        EXPECT_EQ(hvDate(lateEvening), 19855);
        {
            ScopedWorkingCalendar inner(Calendar(zone("America/Los_Angeles")));
            EXPECT_EQ(hvDate(lateEvening), 19854);
        }
        // The end of the inner scope brings back the outer pinned calendar, not the system's.
        EXPECT_EQ(hvDate(lateEvening), 19855);
    }
    EXPECT_EQ(HVCalendar::hvCalendar().timeZone(), QTimeZone::systemTimeZone());
}
