/*
 * Checks how durations become text, from seconds as a double, from whole seconds and from minutes.
 * Most tests are tables of input and expected string, run through function pointers where many
 * formatters share a signature. The rows sit on the edges where rounding carries into the next
 * unit, where a format changes its shape, or where a cap takes effect. The formatters get all they
 * need as arguments, so no clock or calendar has to be set up.
 */
#include "util/dates/DateAdditions.h"
#include "util/dates/NumberAdditions.h"

#include <QLocale>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace DateAdditions;
using namespace NumberAdditions;

namespace {
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
constexpr double kHour = 3600.0;
} // namespace

// These functions take the fraction into account: 59.5 s rounds to 60 s and reads "0h 1m 0s", and
// 123:59:59.5 carries through all units to "124:00:00". Rounding to minutes sends a half up, so 29
// s gives 0 minutes and 30 s gives 1, while the roundDown variants drop the rest, so that 119.9 s
// is 1 minute.
TEST(DurationStrings, SecondsAsADouble)
{
    using Fn = QString (*)(double);
    // The name is there for the failure message, since a function pointer would not tell which
    // formatter broke.
    struct Case { const char* name; Fn fn; double x; const char* expected; };
    // Two formats choose their shape at different points. hm_ms decides by the unrounded value, so
    // 3599.6 s is still below an hour and reads "60m 00s". hm_m_trunc0 rounds to minutes first, so
    // 59 min 30 s becomes 60 minutes and reads "1h 0m". hhmm pads the hours to two digits where
    // hmm does not. The long forms keep the plural even for 1, and a negative duration counts as
    // zero.
    const Case cases[] = {
        {"hms", getStringOfDuration_hms, 0, "0h 0m 0s"},
        {"hms", getStringOfDuration_hms, 59.5, "0h 1m 0s"},
        {"hms", getStringOfDuration_hms, 2 * kHour + 5 * 60 + 9.4, "2h 5m 9s"},
        {"hoursMinutesSeconds", getStringOfDuration_hoursMinutesSeconds, 3661, "1 hours 1 minutes 1 seconds"},
        {"hhmmss", getStringOfDuration_hhmmss, 0, "0:00:00"},
        {"hhmmss", getStringOfDuration_hhmmss, 2 * kHour + 5 * 60 + 9, "2:05:09"},
        {"hhmmss", getStringOfDuration_hhmmss, 123 * kHour + 59 * 60 + 59.5, "124:00:00"},
        {"hm nearest", getStringOfDuration_hm_roundNearest, 0, "0h 0m"},
        {"hm nearest", getStringOfDuration_hm_roundNearest, 29, "0h 0m"},
        {"hm nearest", getStringOfDuration_hm_roundNearest, 30, "0h 1m"},
        {"hm nearest", getStringOfDuration_hm_roundNearest, 59.5, "0h 1m"},
        {"hm nearest", getStringOfDuration_hm_roundNearest, 99 * kHour + 59 * 60 + 30, "100h 0m"},
        {"hoursMinutes nearest", getStringOfDuration_hoursMinutes_roundNearest, 2 * kHour + 5 * 60, "2 hours 5 minutes"},
        {"hhmm nearest", getStringOfDuration_hhmm_roundNearest, 0, "00:00"},
        {"hhmm nearest", getStringOfDuration_hhmm_roundNearest, 9 * kHour + 5 * 60, "09:05"},
        {"hhmm nearest", getStringOfDuration_hhmm_roundNearest, 9 * kHour + 59 * 60 + 30, "10:00"},
        {"hhmm nearest", getStringOfDuration_hhmm_roundNearest, 10 * kHour + 5 * 60, "10:05"},
        {"hmm nearest", getStringOfDuration_hmm_roundNearest, 0, "0:00"},
        {"hmm nearest", getStringOfDuration_hmm_roundNearest, 9 * kHour + 5 * 60, "9:05"},
        {"hm down", getStringOfDuration_hm_roundDown, 59.5, "0h 0m"},
        {"hm down", getStringOfDuration_hm_roundDown, 99 * kHour + 59 * 60 + 59, "99h 59m"},
        {"hoursMinutes down", getStringOfDuration_hoursMinutes_roundDown, 119.9, "0 hours 1 minutes"},
        {"hhmm down", getStringOfDuration_hhmm_roundDown, 9 * kHour + 59 * 60 + 59, "09:59"},
        {"hmm down", getStringOfDuration_hmm_roundDown, 10 * kHour + 5 * 60 + 59, "10:05"},
        {"hm_ms", getStringOfDuration_hm_ms, 0, "0m 00s"},
        {"hm_ms", getStringOfDuration_hm_ms, 65, "1m 05s"},
        {"hm_ms", getStringOfDuration_hm_ms, 70, "1m 10s"},
        {"hm_ms", getStringOfDuration_hm_ms, 3599.6, "60m 00s"},
        {"hm_ms", getStringOfDuration_hm_ms, 3600, "1h 00m"},
        {"hm_ms", getStringOfDuration_hm_ms, 3600 + 9 * 60 + 29, "1h 09m"},
        {"hm_ms", getStringOfDuration_hm_ms, 3600 + 10 * 60, "1h 10m"},
        {"hm_m_trunc0", getStringOfDuration_hm_m_trunc0, 0, "0m"},
        {"hm_m_trunc0", getStringOfDuration_hm_m_trunc0, 59 * 60 + 29, "59m"},
        {"hm_m_trunc0", getStringOfDuration_hm_m_trunc0, 59 * 60 + 30, "1h 0m"},
        {"hm nearest negative", getStringOfDuration_hm_roundNearest, -90, "0h 0m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.x), QString::fromLatin1(c.expected)) << c.name << " of " << c.x;
}

TEST(DurationStrings, MinutesAndDecimalHoursOfADouble)
{
    // The same half-up rule as in the text forms: 29.9 s is still 0 minutes and 30 s is 1.
    EXPECT_EQ(getMinutesOfDuration_roundNearest(29.9), 0u);
    EXPECT_EQ(getMinutesOfDuration_roundNearest(30), 1u);
    EXPECT_EQ(getMinutesOfDuration_roundDown(119.9), 1u);
    EXPECT_EQ(getStringOfDuration_decimalHours(0, kUS), QStringLiteral("0.00"));
    // 6300 / 3600 = 1.75; the locale supplies the decimal separator.
    EXPECT_EQ(getStringOfDuration_decimalHours(6300, kUS), QStringLiteral("1.75"));
    EXPECT_EQ(getStringOfDuration_decimalHours(6300, kGerman), QStringLiteral("1,75"));
    // No thousands separator is inserted, even in a locale that normally groups digits.
    EXPECT_EQ(getStringOfDuration_decimalHours(3600 * 1234.5, kUS), QStringLiteral("1234.50"));
    // Decimal hours keep the sign, unlike the hour-and-minute forms, which stop at zero.
    EXPECT_EQ(getStringOfDuration_decimalHours(-1800, kUS), QStringLiteral("-0.50"));
    EXPECT_DOUBLE_EQ(getHoursOfDuration_decimalHours(6300), 1.75);
    // 1000 / 3600 = 0.2777..., so the number itself is rounded to two decimals, not just its text.
    EXPECT_DOUBLE_EQ(getHoursOfDuration_decimalHours(1000), 0.28);
}

TEST(DurationStrings, NumbersOfSeconds)
{
    using Fn = QString (*)(double);
    // In the truncAt formats the minutes disappear once the limit is reached: 150 h 45 min reads
    // "150h", without rounding up to 151. The limit is applied after rounding, so 99:59:30 becomes
    // "100h" with roundNearest but stays "99h 59m" with roundDown.
    struct Case { const char* name; Fn fn; double s; const char* expected; };
    // The 10-hour format shows seconds below its limit and rounded minutes from there on. Unlike
    // the other formats it sends an exact half down: 10 h 30 s gives "10h 0m" and 31 s gives "10h
    // 1m". In ms the minutes run past 60, as 3725 s is 62 * 60 + 5. Negative input reads as zero.
    const Case cases[] = {
        {"100 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest, 0, "0h 0m"},
        {"100 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest,
         99 * kHour + 59 * 60, "99h 59m"},
        {"100 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest,
         99 * kHour + 59 * 60 + 30, "100h"},
        {"100 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest, 100 * kHour, "100h"},
        {"100 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest,
         150 * kHour + 45 * 60, "150h"},
        {"100 down", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundDown,
         99 * kHour + 59 * 60 + 30, "99h 59m"},
        {"100 down", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundDown, 100 * kHour, "100h"},
        {"1000 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest, 100 * kHour,
         "100h 0m"},
        {"1000 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest,
         999 * kHour + 59 * 60 + 30, "1000h"},
        {"1000 nearest", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest, 1000 * kHour,
         "1000h"},
        {"1000 down", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundDown,
         999 * kHour + 59 * 60 + 59, "999h 59m"},
        {"1000 down", getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundDown, 1000 * kHour, "1000h"},
        // A number is cut to whole seconds first: 59.5 reads as 59.
        {"hms", getStringRepresentationOfSeconds_hms, 59.5, "0h 0m 59s"},
        {"hms", getStringRepresentationOfSeconds_hms, 0, "0h 0m 0s"},
        {"hm nearest", getStringRepresentationOfSeconds_hm_roundNearest, 59.5, "0h 1m"},
        {"hm nearest", getStringRepresentationOfSeconds_hm_roundNearest, 29, "0h 0m"},
        {"hm nearest", getStringRepresentationOfSeconds_hm_roundNearest, 30, "0h 1m"},
        {"hm down", getStringRepresentationOfSeconds_hm_roundDown, 59.5, "0h 0m"},
        {"hoursMinutes nearest", getStringRepresentationOfSeconds_hoursMinutes_roundNearest, 3630, "1 hours 1 minutes"},
        {"hoursMinutes down", getStringRepresentationOfSeconds_hoursMinutes_roundDown, 3659, "1 hours 0 minutes"},
        {"hmm nearest", getStringRepresentationOfSeconds_hmm_roundNearest, 9 * kHour + 5 * 60, "9:05"},
        {"hmm down", getStringRepresentationOfSeconds_hmm_roundDown, 0, "0:00"},
        {"hhmm nearest", getStringRepresentationOfSeconds_hhmm_roundNearest, 9 * kHour + 5 * 60, "09:05"},
        {"hhmm down", getStringRepresentationOfSeconds_hhmm_roundDown, 10 * kHour + 5 * 60 + 59, "10:05"},
        {"hoursMinutesSeconds", getStringRepresentationOfSeconds_hoursMinutesSeconds, 0, "0 hours 0 minutes 0 seconds"},
        {"hmmss", getStringRepresentationOfSeconds_hmmss, 2 * kHour + 5 * 60 + 9, "2:05:09"},
        {"hmmss", getStringRepresentationOfSeconds_hmmss, 0, "0:00:00"},
        {"10h", getStringRepresentationOfSeconds_hms_truncAt10h, 9 * kHour + 59 * 60 + 59, "9h 59m 59s"},
        {"10h", getStringRepresentationOfSeconds_hms_truncAt10h, 10 * kHour + 30, "10h 0m"},
        {"10h", getStringRepresentationOfSeconds_hms_truncAt10h, 10 * kHour + 31, "10h 1m"},
        {"10h", getStringRepresentationOfSeconds_hms_truncAt10h, 10 * kHour + 59 * 60 + 31, "11h 0m"},
        {"ms down", getStringRepresentationOfSeconds_ms_roundDown, 3725.9, "62m 5s"},
        {"ms down", getStringRepresentationOfSeconds_ms_roundDown, 0, "0m 0s"},
        {"negative", getStringRepresentationOfSeconds_hms, -5, "0h 0m 0s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.s), QString::fromLatin1(c.expected)) << c.name << " of " << c.s;
}

TEST(DurationStrings, DecimalHoursWithCaps)
{
    // Up to and including 1000 hours the text has one or two decimals: 1.75 needs both, while 2
    // keeps a single zero. Above 1000 it is rounded to whole hours, so 1000.5 gives "1001h" and
    // 1234.2 gives "1234h".
    struct Case { double hours; const char* us; const char* german; };
    const Case cases[] = {
        {0, "0.0h", "0,0h"}, {1.75, "1.75h", "1,75h"}, {1.5, "1.5h", "1,5h"}, {2, "2.0h", "2,0h"},
        {1.1, "1.1h", "1,1h"}, {10, "10.0h", "10,0h"}, {1000, "1000.0h", "1000,0h"}, {1000.5, "1001h", "1001h"},
        {1234.2, "1234h", "1234h"},
    };
    // The table is in hours but the function takes seconds, hence the factor.
    for (const Case& c : cases) {
        EXPECT_EQ(getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(c.hours * kHour, kUS),
                  QString::fromLatin1(c.us))
            << c.hours;
        EXPECT_EQ(getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(c.hours * kHour, kGerman),
                  QString::fromLatin1(c.german))
            << c.hours;
    }
}

TEST(DurationStrings, CounterKinds)
{
    // The kind tells which pair of units the text uses: 0 for seconds alone, 1 for minutes and
    // seconds, 2 for hours and minutes. It changes at exactly 60 and 3600 s. Hours don't wrap at
    // 24, and 25 h 1 min 1 s loses its last second.
    struct Case { double s; const char* text; qint32 kind; };
    const Case cases[] = {
        {0, "0s", 0}, {59, "59s", 0}, {60, "1m 0s", 1}, {3599, "59m 59s", 1}, {3600, "1h 0m", 2},
        {3600 * 25 + 61, "25h 1m", 2},
    };
    for (const Case& c : cases) {
        // Starts at a value that no row expects, so a call that fails to write the kind is
        // noticed.
        qint32 kind = -1;
        EXPECT_EQ(getStringRepresentationOfSecondsForCounter(c.s, &kind), QString::fromLatin1(c.text)) << c.s;
        EXPECT_EQ(kind, c.kind) << c.s;
    }
    // The kind is optional; a null pointer just skips it.
    EXPECT_EQ(getStringRepresentationOfSecondsForCounter(61, nullptr), QStringLiteral("1m 1s"));
}

TEST(DurationStrings, NumbersOfMinutes)
{
    EXPECT_EQ(getStringRepresentationOfMinutes_hm(125), QStringLiteral("2h 5m"));
    EXPECT_EQ(getStringRepresentationOfMinutes_hm(0), QStringLiteral("0h 0m"));
    // hm2 leaves the hours out while they are zero, where hm prints "0h".
    EXPECT_EQ(getStringRepresentationOfMinutes_hm2(0), QStringLiteral("0m"));
    EXPECT_EQ(getStringRepresentationOfMinutes_hm2(59), QStringLiteral("59m"));
    EXPECT_EQ(getStringRepresentationOfMinutes_hm2(60), QStringLiteral("1h 0m"));
    EXPECT_EQ(getStringRepresentationOfMinutes_hoursMinutes(61), QStringLiteral("1 hours 1 minutes"));
    // 545 = 9 * 60 + 5; the two forms differ only in padding the hour.
    EXPECT_EQ(getStringRepresentationOfMinutes_hmm(545), QStringLiteral("9:05"));
    EXPECT_EQ(getStringRepresentationOfMinutes_hhmm(545), QStringLiteral("09:05"));
    EXPECT_EQ(getStringRepresentationOfMinutes_hhmm(605), QStringLiteral("10:05"));
    // Rounds to the nearest minute with halves going up: 89 s gives 1 and 90 s gives 2.
    EXPECT_EQ(convertSecondsToMinutes(89), 1u);
    EXPECT_EQ(convertSecondsToMinutes(90), 2u);
    EXPECT_EQ(convertSecondsToMinutes(90.9), 2u);
    // The seconds are rounded before the addition: 90 s becomes 2, plus 10 makes 12.
    EXPECT_EQ(convertSecondsToMinutesAndAddMinutes(90, 10), 12u);
}
