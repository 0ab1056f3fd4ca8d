// Reads the text of a duration column (CSV import) in one of seven formats. Forgiving at
// the ends of a text (spaces, unit words and signs there are dropped), strict inside it.
#pragma once

#include <QString>

#include <optional>

class HVDurationFormatter
{
public:
    // Format codes.
    enum : qint64 {
        DecimalHoursPoint = 1,   // "1.75"
        DecimalHoursComma = 2,   // "1,75" (a point is accepted too)
        HoursMinutes = 10,       // "1:45"
        HoursMinutesSeconds = 11, // "1:45:30"
        UnitLetters = 20,        // "1h 45m", "1h 45m 30s", "2 hours"
        DecimalSecondsPoint = 30, // "320.5"
        DecimalSecondsComma = 31, // "320,5"
    };

    // A set of characters: every character except the decimal digits and `kept`.
    class CharacterSet
    {
    public:
        explicit CharacterSet(QString kept) : m_kept(std::move(kept)) {}
        bool contains(QChar c) const;

    private:
        QString m_kept;
    };

    HVDurationFormatter() = default;

    qint64 durationFormat() const { return m_durationFormat; }
    void setDurationFormat(qint64 format) { m_durationFormat = format; }

    // The duration in seconds (fractions kept), or -1.0 when the text does not fit the
    // present format. Codes not listed above (0 included) read nothing.
    double durationFromString(const QString& text);

    void constructDecimalHoursDotCharacterSet();
    void constructHoursMinutesCharacterSet();
    void constructHMSCharacterSet();

    const std::optional<CharacterSet>& decimalHoursDotCharacterSet() const { return m_decimalHoursDotCharacterSet; }
    const std::optional<CharacterSet>& hoursMinutesCharacterSet() const { return m_hoursMinutesCharacterSet; }
    const std::optional<CharacterSet>& hmsCharacterSet() const { return m_hmsCharacterSet; }

private:
    const CharacterSet& decimalSet();
    const CharacterSet& hoursMinutesSet();
    const CharacterSet& hmsSet();
    double decimal(QString text, double unit);
    double clock(const QString& text, int parts);
    double unitLetters(QString text);

    std::optional<CharacterSet> m_decimalHoursDotCharacterSet;
    std::optional<CharacterSet> m_hoursMinutesCharacterSet;
    std::optional<CharacterSet> m_hmsCharacterSet;
    qint64 m_durationFormat = 0;
};
