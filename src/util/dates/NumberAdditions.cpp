/*
 * Turns seconds or minutes into duration texts in two steps: the input becomes a whole count, then
 * a DurationText helper or a short pattern lays it out. The seconds functions that show minutes
 * come largely in pairs that differ only in using minutesNearest or minutesDown. Decimal hours are
 * the exception, worked out from the unrounded seconds. No state is kept between calls.
 */
#include "util/dates/NumberAdditions.h"

#include "util/dates/DurationText.h"

using namespace DurationText;

namespace {

// The cut to whole seconds comes before the rounding: 100 seconds are 1.67 minutes and give 2,
// while 89.9 counts as 89, or 1.48 minutes, and gives 1.
quint64 minutesNearest(double seconds)
{
    return nearest(double(toUnsigned(seconds)) / 60.0);
}

// Integer division drops the started minute: 119 seconds give 1.
quint64 minutesDown(double seconds)
{
    return toUnsigned(seconds) / 60;
}

// The minutes are dropped, not rounded, from the cap on: with a cap of 6000, both 6000 and 6059
// give "100h".
QString cappedHours(quint64 minutes, quint64 capInMinutes)
{
    return minutes < capInMinutes ? hm(minutes) : QStringLiteral("%1h").arg(minutes / 60);
}

} // namespace

namespace NumberAdditions {

// The rounding comes before the cap, so 359980 seconds (5999.67 minutes) already show as "100h"
// here, while the roundDown form still has 5999 minutes and shows hours and minutes.
QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(double seconds)
{
    return cappedHours(minutesNearest(seconds), 6000);
}

QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundDown(double seconds)
{
    return cappedHours(minutesDown(seconds), 6000);
}

QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundNearest(double seconds)
{
    return cappedHours(minutesNearest(seconds), 60000);
}

QString getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt1000_roundDown(double seconds)
{
    return cappedHours(minutesDown(seconds), 60000);
}

QString getStringRepresentationOfSecondsInDecimalHours_truncAt1000_roundNearest(double seconds, const QLocale& locale)
{
    const double hours = seconds / 3600.0;
    // Exactly 1000 hours still takes the decimal form; only more than that goes to whole hours.
    if (hours > 1000.0)
        return QStringLiteral("%1h").arg(nearest(hours));
    const QString twoDecimals = localizedFixed(hours, 2, locale) + QLatin1Char('h');
    // A last decimal of zero is dropped by formatting again with one decimal: 5400 seconds give
    // "1.50h", then "1.5h". At least one decimal stays, so 7200 seconds give "2.0h".
    if (twoDecimals.endsWith(QLatin1String(".00h")) || twoDecimals.endsWith(QLatin1String("0h")))
        return localizedFixed(hours, 1, locale) + QLatin1Char('h');
    return twoDecimals;
}

QString getStringRepresentationOfSeconds_hm_roundNearest(double seconds)
{
    return hm(minutesNearest(seconds));
}

QString getStringRepresentationOfSeconds_hm_roundDown(double seconds)
{
    return hm(minutesDown(seconds));
}

QString getStringRepresentationOfSeconds_hoursMinutes_roundNearest(double seconds)
{
    return hoursMinutes(minutesNearest(seconds));
}

QString getStringRepresentationOfSeconds_hoursMinutes_roundDown(double seconds)
{
    return hoursMinutes(minutesDown(seconds));
}

QString getStringRepresentationOfSeconds_hmm_roundNearest(double seconds)
{
    return hmm(minutesNearest(seconds));
}

QString getStringRepresentationOfSeconds_hmm_roundDown(double seconds)
{
    return hmm(minutesDown(seconds));
}

QString getStringRepresentationOfSeconds_hhmm_roundNearest(double seconds)
{
    return hhmm(minutesNearest(seconds));
}

QString getStringRepresentationOfSeconds_hhmm_roundDown(double seconds)
{
    return hhmm(minutesDown(seconds));
}

QString getStringRepresentationOfSeconds_hms(double seconds)
{
    return hms(toUnsigned(seconds));
}

QString getStringRepresentationOfSeconds_hoursMinutesSeconds(double seconds)
{
    return hoursMinutesSeconds(toUnsigned(seconds));
}

QString getStringRepresentationOfSeconds_hmmss(double seconds)
{
    return hmmss(toUnsigned(seconds));
}

QString getStringRepresentationOfSeconds_hms_truncAt10h(double seconds)
{
    const quint64 s = toUnsigned(seconds);
    if (s < 36000)
        return hms(s);
    // Half a minute stays down here: 36030 seconds give 600 minutes and 36031 give 601.
    const quint64 minutes = s / 60 + (s % 60 >= 31 ? 1 : 0);
    return hm(minutes);
}

QString getStringRepresentationOfSeconds_ms_roundDown(double seconds)
{
    const quint64 s = toUnsigned(std::floor(seconds));
    // Minutes do not carry into hours: 3725 seconds give "62m 5s".
    return QStringLiteral("%1m %2s").arg(s / 60).arg(s % 60);
}

QString getStringRepresentationOfSecondsForCounter(double seconds, qint32* kind)
{
    const quint64 s = toUnsigned(seconds);
    const quint64 minutesOfHour = (s / 60) % 60;
    qint32 k;
    QString text;
    // Both tests are needed, because minutesOfHour is also 0 at full hours such as 7200 seconds.
    // Together they mean less than a minute.
    if (s <= 3599 && minutesOfHour == 0) {
        k = 0;
        text = QStringLiteral("%1s").arg(s % 60);
    } else if (s > 3599) {
        k = 2;
        // Seconds are left out from one hour on: 3725 gives "1h 2m".
        text = QStringLiteral("%1h %2m").arg(s / 3600).arg(minutesOfHour);
    } else {
        k = 1;
        text = QStringLiteral("%1m %2s").arg(minutesOfHour).arg(s % 60);
    }
    // `kind` may be null when the caller wants the text alone.
    if (kind)
        *kind = k;
    return text;
}

QString getStringRepresentationOfMinutes_hm(double minutes)
{
    return hm(toUnsigned(minutes));
}

QString getStringRepresentationOfMinutes_hm2(double minutes)
{
    return hmOrMinutes(toUnsigned(minutes));
}

QString getStringRepresentationOfMinutes_hoursMinutes(double minutes)
{
    return hoursMinutes(toUnsigned(minutes));
}

QString getStringRepresentationOfMinutes_hmm(double minutes)
{
    return hmm(toUnsigned(minutes));
}

QString getStringRepresentationOfMinutes_hhmm(double minutes)
{
    return hhmm(toUnsigned(minutes));
}

quint64 convertSecondsToMinutes(double seconds)
{
    return minutesNearest(seconds);
}

// Only the seconds are rounded, the minutes are then added as a whole number: 100 seconds and 5
// minutes give 2 + 5 = 7.
quint64 convertSecondsToMinutesAndAddMinutes(double seconds, double minutes)
{
    return minutesNearest(seconds) + toUnsigned(minutes);
}

} // namespace NumberAdditions
