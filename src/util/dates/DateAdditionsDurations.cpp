// Texts of a duration in seconds.
#include "util/dates/DateAdditions.h"

#include "util/dates/DurationText.h"

#include <charconv>
#include <cmath>

using namespace DurationText;

namespace DateAdditions {

// Rounding to whole seconds comes before the split, so a carry reaches the minutes: 59.6 becomes
// 60 and gives "0h 1m 0s".
QString getStringOfDuration_hms(double seconds)
{
    return hms(nearest(seconds));
}

QString getStringOfDuration_hoursMinutesSeconds(double seconds)
{
    return hoursMinutesSeconds(nearest(seconds));
}

QString getStringOfDuration_hhmmss(double seconds)
{
    return hmmss(nearest(seconds));
}

// Halves of a minute go up: 90 seconds are 1.5 minutes and give "0h 2m", where the round-down
// variant gives "0h 1m".
QString getStringOfDuration_hm_roundNearest(double seconds)
{
    return hm(getMinutesOfDuration_roundNearest(seconds));
}

QString getStringOfDuration_hoursMinutes_roundNearest(double seconds)
{
    return hoursMinutes(getMinutesOfDuration_roundNearest(seconds));
}

QString getStringOfDuration_hhmm_roundNearest(double seconds)
{
    return hhmm(getMinutesOfDuration_roundNearest(seconds));
}

QString getStringOfDuration_hmm_roundNearest(double seconds)
{
    return hmm(getMinutesOfDuration_roundNearest(seconds));
}

QString getStringOfDuration_hm_roundDown(double seconds)
{
    return hm(getMinutesOfDuration_roundDown(seconds));
}

QString getStringOfDuration_hoursMinutes_roundDown(double seconds)
{
    return hoursMinutes(getMinutesOfDuration_roundDown(seconds));
}

QString getStringOfDuration_hhmm_roundDown(double seconds)
{
    return hhmm(getMinutesOfDuration_roundDown(seconds));
}

QString getStringOfDuration_hmm_roundDown(double seconds)
{
    return hmm(getMinutesOfDuration_roundDown(seconds));
}

// Does not pass through toUnsigned, so a negative duration keeps its sign here. 5400 seconds give
// 1.50 with the locale's decimal separator.
QString getStringOfDuration_decimalHours(double seconds, const QLocale& locale)
{
    return localizedFixed(seconds / 3600.0, 2, locale);
}

QString getStringOfDuration_hm_ms(double seconds)
{
    // The test is made before rounding, so 3599.6 seconds give "60m 00s".
    if (seconds < 3600.0) {
        const quint64 s = nearest(seconds);
        const quint64 secondsOfMinute = s % 60;
        return QStringLiteral("%1m %2").arg(s / 60).arg(twoDigits(secondsOfMinute)) + QLatin1Char('s');
    }
    // From an hour on the seconds are rounded into the minutes: 3630 seconds are 60.5 minutes,
    // rounded to 61, and give "1h 01m". NaN fails the test above and ends here as "0h 00m".
    const quint64 m = getMinutesOfDuration_roundNearest(seconds);
    return QStringLiteral("%1h %2m").arg(m / 60).arg(twoDigits(m % 60));
}

// The choice of form follows the rounded minutes: 3570 seconds are 59.5 minutes, become 60 and
// give "1h 0m", not "60m".
QString getStringOfDuration_hm_m_trunc0(double seconds)
{
    return hmOrMinutes(getMinutesOfDuration_roundNearest(seconds));
}

quint64 getMinutesOfDuration_roundNearest(double seconds)
{
    return nearest(seconds / 60.0);
}

quint64 getMinutesOfDuration_roundDown(double seconds)
{
    return toUnsigned(std::trunc(seconds / 60.0));
}

double getHoursOfDuration_decimalHours(double seconds)
{
    // "%.2f" read back (both exact: the nearest two-decimal text, then its nearest double).
    const double hours = seconds / 3600.0;
    // The largest double has 309 digits before the point, so the sign and two decimals still fit.
    char digits[400];
    const auto written = std::isfinite(hours)
                             ? std::to_chars(digits, digits + sizeof digits, hours, std::chars_format::fixed, 2)
                             : std::to_chars_result{nullptr, std::errc::value_too_large};
    double value = 0.0;
    // Infinite and NaN hours carry an error code from above and take the printf route below.
    if (written.ec == std::errc() && std::from_chars(digits, written.ptr, value).ec == std::errc())
        return value;
    return QString::asprintf("%.2f", hours).toDouble();
}

} // namespace DateAdditions
