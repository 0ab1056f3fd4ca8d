/*
 * Checks the text that the date helpers produce for clock times, relative days, AM/PM markers and
 * weekday names. Zone, calendar and locale are passed in explicitly, so the results don't depend
 * on the machine's settings. Where an answer depends on the current moment, a PinnedTime fixes the
 * clock and the working calendar until the end of its scope. The expected strings are exact, so
 * they also depend on the locale data of the Qt in use.
 */
#include "util/dates/DateAdditions.h"
#include "DateTestSupport.h"

using namespace DateAdditions;

namespace {
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
// Built on the first call and then shared, so the returned reference stays valid for the tests
// that use it.
const Calendar& berlinCalendar()
{
    static const Calendar c(zone("Europe/Berlin"), 2, 4);
    return c;
}
Date inBerlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return wallTime("Europe/Berlin", y, mo, d, h, mi, s);
}
// 2024-05-11 (a Saturday) is day 19854.
constexpr qint32 kSaturday = 19854;
} // namespace

TEST(DateStrings, ClockTimesInAZone)
{
    // One instant read in several zones: 22:07:09 UTC is 00:07 the next day in Berlin (+2:00 in
    // summer), 03:52 in Kathmandu (+5:45) and 19:37:09 in St. John's (-2:30). The fractional-hour
    // offsets would expose code that shifts by whole hours.
    const Date moment = utc(2024, 5, 11, 22, 7, 9);
    EXPECT_EQ(getTimeStringHoursAndMinutesInTimeZone(moment, zone("Europe/Berlin"), kUS), QStringLiteral("00:07"));
    EXPECT_EQ(getTimeStringHoursAndMinutesInTimeZone(moment, zone("Asia/Kathmandu"), kUS), QStringLiteral("03:52"));
    EXPECT_EQ(getTimeStringHoursAndMinutesAndSecondsInTimeZone(moment, zone("America/St_Johns"), kUS),
              QStringLiteral("19:37:09"));
    // Here the zone comes from the calendar argument instead of a zone argument.
    EXPECT_EQ(getTimeStringHoursAndMinutesInCurrentLocaleAndTimezone(moment, berlinCalendar(), kGerman),
              QStringLiteral("00:07"));
    // A zone with a historical offset that differs from today's.
    EXPECT_EQ(getTimeStringHoursAndMinutesInTimeZone(utc(1950, 1, 1, 12), zone("Asia/Kolkata"), kUS),
              QStringLiteral("17:30"));
}

TEST(DateStrings, FullDateWithRelativeWords)
{
    // Half past midnight separates calendar days from elapsed time: May 10 ended 30 minutes ago
    // and is already "Yesterday".
    PinnedTime pinned(inBerlin(2024, 5, 11, 0, 30), berlinCalendar());
    // The day is a decimal yyyymmdd number, so 20240511 is May 11, 2024.
    struct Case { HVYearMonthDay day; QLocale locale; const char* expected; };
    // German has words for two days away in both directions. English has none, so the same May 9
    // reads as a full date in one locale and as "Vorgestern" in the other.
    const Case cases[] = {
        {20240511, kUS, "Today"},
        {20240510, kUS, "Yesterday"},
        {20240512, kUS, "Tomorrow"},
        {20240509, kUS, "Thursday, May 9, 2024"},
        {20240509, kGerman, "Vorgestern"},
        {20240513, kGerman, "Übermorgen"},
        {20240501, kGerman, "Mittwoch, 1. Mai 2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getFullDateStringOfHVYearMonthDay(c.day, berlinCalendar(), c.locale), QString::fromUtf8(c.expected))
            << c.day;
}

TEST(DateStrings, SpecialDatesHonourTheNewDayHour)
{
    // The cutoff is the hour at which a new day starts. At 2 o'clock with cutoff 4 it still counts
    // as Friday, so Saturday gets its date, not "Today"; at exactly 4 Saturday has begun.
    struct Case { int hour; qint64 cutoff; qint32 day; const char* full; const char* medium; const char* shortText; };
    // Going back 366 days lands on May 11, 2023, because February 29, 2024 lies between. The full
    // form then shows the year in place of the weekday, while the medium form leaves the year out.
    const Case cases[] = {
        {2, 4, kSaturday, "Saturday, May 11", "May 11", "5/11/24"},
        {4, 4, kSaturday, "Today", "Today", "Today"},
        {4, 4, kSaturday - 1, "Yesterday", "Yesterday", "Yesterday"},
        {12, 0, kSaturday - 3, "Wednesday, May 8", "May 8", "5/8/24"},
        {12, 0, kSaturday - 366, "May 11, 2023", "May 11", "5/11/23"},
        {12, 0, kSaturday + 5, "Thursday, May 16", "May 16", "5/16/24"},
    };
    for (const Case& c : cases) {
        // Pinned anew in each pass, because the hour is part of the case.
        PinnedTime pinned(inBerlin(2024, 5, 11, c.hour), berlinCalendar());
        EXPECT_EQ(getSpecialDateStringOfHVDate(c.day, c.cutoff, berlinCalendar(), kUS), QString::fromUtf8(c.full))
            << c.day << " at " << c.hour;
        EXPECT_EQ(getSpecialMediumDateStringOfHVDate(c.day, c.cutoff, berlinCalendar(), kUS),
                  QString::fromUtf8(c.medium))
            << c.day << " at " << c.hour;
        EXPECT_EQ(getSpecialShortDateStringOfHVDate(c.day, c.cutoff, berlinCalendar(), kUS),
                  QString::fromUtf8(c.shortText))
            << c.day << " at " << c.hour;
    }
    PinnedTime pinned(inBerlin(2024, 5, 11, 12), berlinCalendar());
    EXPECT_EQ(getSpecialDateStringOfHVDate(kSaturday - 3, 0, berlinCalendar(), kGerman),
              QStringLiteral("Mittwoch, 8. Mai"));
}

TEST(DateStrings, AmPmMarkers)
{
    struct Case { const char* in; const char* capital; const char* system; };
    // Only the marker is rewritten: text without one comes back unchanged, and "15:04 P.M." keeps
    // its hour.
    const Case cases[] = {
        {"5/11/24 3:04 p.m.", "5/11/24 3:04 PM", "5/11/24 3:04 PM"},
        {"3:04 pm", "3:04 PM", "3:04 PM"},
        {"3:04 a.m.", "3:04 AM", "3:04 AM"},
        {"3:04 A.M.", "3:04 AM", "3:04 AM"},
        {"15:04", "15:04", "15:04"},
        {"15:04 P.M.", "15:04 PM", "15:04 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convertDateTimeStringToCapitalLetterAMPMFormet(QString::fromUtf8(c.in)), QString::fromUtf8(c.capital));
        EXPECT_EQ(convertDateTimeStringToAMPMFormatSetInSystemPrefs(QString::fromUtf8(c.in), kUS),
                  QString::fromUtf8(c.system));
    }
    // A locale with other symbols gets its own.
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    EXPECT_EQ(convertDateTimeStringToAMPMFormatSetInSystemPrefs(QStringLiteral("3:04 pm"), korean),
              QStringLiteral("3:04 오후"));
}

TEST(DateStrings, TwentyFourHourClock)
{
    PinnedTime pinned(inBerlin(2024, 5, 11, 15), berlinCalendar());
    EXPECT_FALSE(timeIs24HourFormat(kUS, berlinCalendar()));
    EXPECT_TRUE(timeIs24HourFormat(kGerman, berlinCalendar()));
    EXPECT_TRUE(timeIs24HourFormat(QLocale(QLocale::English, QLocale::UnitedKingdom), berlinCalendar()));
    // Pinned on top of the afternoon clock, to show that the answer for the US locale is the same
    // before and after noon.
    PinnedTime morning(inBerlin(2024, 5, 11, 9), berlinCalendar());
    EXPECT_FALSE(timeIs24HourFormat(kUS, berlinCalendar()));
}

TEST(DateStrings, WeekdayNames)
{
    using namespace HVCalendar;
    // Weekdays count from 1 for Sunday to 7 for Saturday; 0 and 8 probe just outside both ends.
    EXPECT_EQ(getEnglishWeekdayStringFromInteger(1), QStringLiteral("Sunday"));
    EXPECT_EQ(getEnglishWeekdayStringFromInteger(4), QStringLiteral("Wednesday"));
    EXPECT_EQ(getEnglishWeekdayStringFromInteger(7), QStringLiteral("Saturday"));
    EXPECT_EQ(getEnglishWeekdayStringFromInteger(0), QStringLiteral(""));
    EXPECT_EQ(getEnglishWeekdayStringFromInteger(8), QStringLiteral(""));
    EXPECT_EQ(fullLocalizedWeekdayStringForWeekday(2, kGerman), QStringLiteral("Montag"));
    EXPECT_EQ(shortLocalizedWeekdayStringForWeekday(2, kUS), QStringLiteral("Mon"));
    EXPECT_EQ(veryShortLocalizedWeekdayStringForWeekday(1, kUS), QStringLiteral("S"));
    EXPECT_EQ(fullLocalizedWeekdayStringForWeekday(0, kUS), QStringLiteral(""));
    EXPECT_EQ(shortLocalizedWeekdayStringForWeekday(8, kUS), QStringLiteral(""));
}
