// Pieces shared by the duration texts of DateAdditions and NumberAdditions (internal).
#pragma once

#include <QLocale>
#include <QString>

#include <charconv>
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

// The texts are built in a small buffer of UTF-16 units and made into a string once (they
// are written for every row of an export).
struct Units
{
    char16_t text[64];
    char16_t* end = text;

    Units& number(quint64 value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        for (const char* c = digits; c < result.ptr; ++c)
            *end++ = char16_t(*c);
        return *this;
    }
    // "0%lu" below 10, "%lu" otherwise.
    Units& twoDigits(quint64 value)
    {
        if (value < 10)
            *end++ = u'0';
        return number(value);
    }
    Units& unit(char16_t c)
    {
        *end++ = c;
        return *this;
    }
    QString string() const { return QString(reinterpret_cast<const QChar*>(text), end - text); }
};

inline QString twoDigits(quint64 value)
{
    return Units().twoDigits(value).string();
}

// printf's "%.*f" with the locale's decimal separator (no grouping).
inline QString localizedFixed(double value, int decimals, const QLocale& locale)
{
    char digits[400];
    const auto result =
        std::isfinite(value) ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals)
                             : std::to_chars_result{nullptr, std::errc::value_too_large};
    QString text = result.ec == std::errc() ? QString::fromLatin1(digits, result.ptr - digits)
                                            : QString::asprintf("%.*f", decimals, value);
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
    return Units().twoDigits(minutes / 60).unit(u':').twoDigits(minutes % 60).string();
}
inline QString hmm(quint64 minutes)
{
    return Units().number(minutes / 60).unit(u':').twoDigits(minutes % 60).string();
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
    return Units().number(seconds / 3600).unit(u':').twoDigits((seconds / 60) % 60).unit(u':').twoDigits(seconds % 60)
        .string();
}

} // namespace DurationText
