// Pieces shared by the duration texts of DateAdditions and NumberAdditions (internal).
#pragma once

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

namespace DurationText {

// A duration as the unsigned whole number the texts show: NaN and negative values give 0
// (durations are never negative where these texts are used), values beyond the range the
// largest number.
inline quint64 toUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 18446744073709551615.0)
        return std::numeric_limits<quint64>::max();
    return quint64(value);
}

// Rounded to the nearest whole number, halves away from zero.
inline quint64 nearest(double value)
{
    return toUnsigned(std::round(value));
}

// "0%lu" below 10, "%lu" otherwise.
inline QString twoDigits(quint64 value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

// printf's "%.*f" with the locale's decimal separator (no grouping).
inline QString localizedFixed(double value, int decimals, const QLocale& locale)
{
    QString text = QString::asprintf("%.*f", decimals, value);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

inline QString hm(quint64 minutes)
{
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}
// "%luh %lum" from an hour on, "%lum" below.
inline QString hmOrMinutes(quint64 minutes)
{
    return minutes > 59 ? hm(minutes) : QStringLiteral("%1m").arg(minutes);
}
inline QString hoursMinutes(quint64 minutes)
{
    return QStringLiteral("%1 hours %2 minutes").arg(minutes / 60).arg(minutes % 60);
}
inline QString hhmm(quint64 minutes)
{
    return twoDigits(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}
inline QString hmm(quint64 minutes)
{
    return QString::number(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}
inline QString hms(quint64 seconds)
{
    return QStringLiteral("%1h %2m %3s").arg(seconds / 3600).arg((seconds / 60) % 60).arg(seconds % 60);
}
inline QString hoursMinutesSeconds(quint64 seconds)
{
    return QStringLiteral("%1 hours %2 minutes %3 seconds")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60)
        .arg(seconds % 60);
}
inline QString hmmss(quint64 seconds)
{
    return QString::number(seconds / 3600) + QLatin1Char(':') + twoDigits((seconds / 60) % 60) + QLatin1Char(':') +
           twoDigits(seconds % 60);
}

} // namespace DurationText
