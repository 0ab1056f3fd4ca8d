// A moment in time: seconds since the reference date 2001-01-01 00:00:00 GMT, as the
// store keeps it. A running timing's end date is the reference date itself (0 s).
#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <compare>

class Date
{
public:
    // Seconds from 1970-01-01 00:00:00 GMT to the reference date.
    static constexpr double kReferenceDateSince1970 = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate) : m_seconds(secondsSinceReferenceDate) {}

    static constexpr Date referenceDate() { return Date(0.0); }
    static constexpr Date fromTimeIntervalSinceReferenceDate(double s) { return Date(s); }
    static constexpr Date fromTimeIntervalSince1970(double s) { return Date(s - kReferenceDateSince1970); }
    // Far past and far future, as the original platform's distant dates (year 1 and year 4001).
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }
    // A null QDateTime gives the reference date.
    static Date fromQDateTime(const QDateTime& dt);

    constexpr double timeIntervalSinceReferenceDate() const { return m_seconds; }
    constexpr double timeIntervalSince1970() const { return m_seconds + kReferenceDateSince1970; }
    constexpr double timeIntervalSinceDate(Date other) const { return m_seconds - other.m_seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    // The moment as a QDateTime in the given zone, to the millisecond (rounded to nearest).
    QDateTime toQDateTime(const QTimeZone& zone = QTimeZone::utc()) const;

    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;

private:
    double m_seconds = 0.0;
};

Q_DECLARE_METATYPE(Date)
