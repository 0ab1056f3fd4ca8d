/*
 * Turns one cell of text into seconds by handing it to one of three readers, picked by the format
 * code: decimal for a single number, clock for fields between colons, unitLetters for numbers with
 * letters. Each reader trims its text with cleaned(), reads the digits with readNumber or
 * readInteger, lets usable() judge the value and only then scales it to seconds; a refusal at any
 * step ends the reading with kInvalid. The format must be set beforehand. The character sets are
 * built on first use and kept in the object, so even a read can change the formatter.
 */
#include "util/dates/HVDurationFormatter.h"

#include <QStringList>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// No duration can be mistaken for this mark, because usable() turns down negative decimals.
constexpr double kInvalid = -1.0;

// Drops the characters of `set` at both ends; nullopt when one is left inside.
std::optional<QString> cleaned(const QString& text, const HVDurationFormatter::CharacterSet& set)
{
    // The two ends move inward over characters of the set, so with the set that keeps the point, "
    // 1.75 h" gives "1.75" while "1 75" is refused for its inner space. A text made up wholly of
    // such characters gives an empty string and not nullopt, so the callers have to deal with
    // empty themselves.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && set.contains(text.at(begin)))
        ++begin;
    while (end > begin && set.contains(text.at(end - 1)))
        --end;
    const QString inner = text.mid(begin, end - begin);
    for (const QChar c : inner)
        if (set.contains(c))
            return std::nullopt;
    return inner;
}

qsizetype skipSpaceAndSign(const QString& text, bool& negative)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    return i;
}

// Narrower than QChar::isDigit, which CharacterSet::contains uses: digits of other scripts survive
// cleaned() but end a number here, so a text made only of those reads as no number. It also makes
// the narrowing to char in readNumber lossless.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The decimal number at the start of the text (after white space): digits with an optional
// point and decimals; whatever follows is ignored.
std::optional<double> readNumber(const QString& text)
{
    bool negative;
    qsizetype i = skipSpaceAndSign(text, negative);
    QByteArray digits;
    bool sawDigit = false;
    while (i < text.size() && isAsciiDigit(text.at(i))) {
        digits.append(char(text.at(i).unicode()));
        sawDigit = true;
        ++i;
    }
    // A point counts only when decimals follow: ".5" reads as 0.5, "5." as 5, and "." alone leaves
    // sawDigit false and reads as nothing.
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        QByteArray decimals;
        ++i;
        while (i < text.size() && isAsciiDigit(text.at(i))) {
            decimals.append(char(text.at(i).unicode()));
            ++i;
        }
        if (!decimals.isEmpty()) {
            digits += '.' + decimals;
            sawDigit = true;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    const double value = std::strtod(digits.constData(), nullptr);
    return negative ? -value : value;
}

// The 32-bit integer at the start of the text; too large a value reads as the largest
// (or smallest) 32-bit value.
std::optional<qint64> readInteger(const QString& text)
{
    bool negative;
    qsizetype i = skipSpaceAndSign(text, negative);
    if (i >= text.size() || !isAsciiDigit(text.at(i)))
        return std::nullopt;
    qint64 value = 0;
    while (i < text.size() && isAsciiDigit(text.at(i))) {
        // Capping in each round keeps value * 10 far inside 64 bits however many digits follow.
        // The cap is one above INT_MAX so that a negative number can still reach INT_MIN; the
        // returns below clamp to the 32-bit range.
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'), qint64(INT_MAX) + 1);
        ++i;
    }
    if (negative)
        return std::max<qint64>(-value, INT_MIN);
    return std::min<qint64>(value, INT_MAX);
}

// The finite test catches a digit string too long for a double, which strtod turns into infinity.
bool usable(const std::optional<double>& x)
{
    return x && std::isfinite(*x) && *x >= 0.0;
}

// The 32-bit limits are what readInteger gives for an overflow, so they count as unreadable; a
// typed 2147483647 is refused with them.
bool usable(const std::optional<qint64>& x)
{
    return x && *x != INT_MAX && *x != INT_MIN;
}

} // namespace

// The set is inverted: true means the character is to be dropped or refused, false that it belongs
// to the number. With "." kept, '5' and '.' give false and a space gives true.
bool HVDurationFormatter::CharacterSet::contains(QChar c) const
{
    return !(c.isDigit() || m_kept.contains(c));
}

void HVDurationFormatter::constructDecimalHoursDotCharacterSet()
{
    m_decimalHoursDotCharacterSet.emplace(QStringLiteral("."));
}

void HVDurationFormatter::constructHoursMinutesCharacterSet()
{
    m_hoursMinutesCharacterSet.emplace(QString());
}

// The letters are kept because unitLetters looks for them after cleaning, and the space because it
// may stand between two pieces, as in "1h 45m".
void HVDurationFormatter::constructHMSCharacterSet()
{
    m_hmsCharacterSet.emplace(QStringLiteral("hms. "));
}

// The readers go through this accessor and its two siblings because the optional is empty until
// its construct method has run, and dereferencing an empty one is undefined.
const HVDurationFormatter::CharacterSet& HVDurationFormatter::decimalSet()
{
    if (!m_decimalHoursDotCharacterSet)
        constructDecimalHoursDotCharacterSet();
    return *m_decimalHoursDotCharacterSet;
}

const HVDurationFormatter::CharacterSet& HVDurationFormatter::hoursMinutesSet()
{
    if (!m_hoursMinutesCharacterSet)
        constructHoursMinutesCharacterSet();
    return *m_hoursMinutesCharacterSet;
}

const HVDurationFormatter::CharacterSet& HVDurationFormatter::hmsSet()
{
    if (!m_hmsCharacterSet)
        constructHMSCharacterSet();
    return *m_hmsCharacterSet;
}

double HVDurationFormatter::durationFromString(const QString& text)
{
    switch (m_durationFormat) {
    case DecimalHoursPoint:
        return decimal(text, 3600.0);
    case DecimalSecondsPoint:
        return decimal(text, 1.0);
    case DecimalHoursComma:
    case DecimalSecondsComma: {
        // With both marks present, "1.234,5" would become "1.234.5" below, and readNumber would
        // stop at the second point and give 1.234.
        if (text.contains(QLatin1Char('.')) && text.contains(QLatin1Char(',')))
            return kInvalid;
        QString pointed = text;
        pointed.replace(QLatin1Char(','), QLatin1Char('.'));
        return decimal(pointed, m_durationFormat == DecimalHoursComma ? 3600.0 : 1.0);
    }
    case HoursMinutes:
        return clock(text, 2);
    case HoursMinutesSeconds:
        return clock(text, 3);
    case UnitLetters:
        return unitLetters(text);
    default:
        return kInvalid;
    }
}

// `unit` is the number of seconds in one unit of the text: "1.75" with 3600 gives 6300. A text
// that is empty after cleaning has no digit and is refused.
double HVDurationFormatter::decimal(QString text, double unit)
{
    const std::optional<QString> clean = cleaned(text, decimalSet());
    if (!clean)
        return kInvalid;
    const std::optional<double> x = readNumber(*clean);
    return usable(x) ? *x * unit : kInvalid;
}

// The text must have exactly `parts` fields: "1:45:30" with three gives 30 + 45 * 60 + 1 * 3600 =
// 6330, and "1:45" with three is refused.
double HVDurationFormatter::clock(const QString& text, int parts)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    if (pieces.size() != parts)
        return kInvalid;
    std::vector<qint64> values;
    for (int i = 0; i < parts; ++i) {
        std::optional<QString> piece = cleaned(pieces.at(i), hoursMinutesSet());
        if (!piece)
            return kInvalid;
        // A field left blank counts as zero, so "::30" is 30 seconds. The filler is "00" after the
        // first field because the length test below wants two digits there.
        if (piece->isEmpty())
            piece = i == 0 ? QStringLiteral("0") : QStringLiteral("00");
        // Hours may have any number of digits, later fields need two: "1:05" is read, "1:5" is
        // not.
        if (i > 0 && piece->size() != 2)
            return kInvalid;
        const std::optional<qint64> value = readInteger(*piece);
        if (!usable(value))
            return kInvalid;
        values.push_back(*value);
    }
    // values[2] exists only with three fields, so `parts` has to be tested before it, here and in
    // the sum.
    if (values[1] >= 60 || (parts == 3 && values[2] > 59))
        return kInvalid;
    const double seconds = parts == 3 ? double(values[2]) : 0.0;
    return seconds + double(values[1]) * 60.0 + double(values[0]) * 3600.0;
}

double HVDurationFormatter::unitLetters(QString text)
{
    text = text.toLower();
    // Longer words must come before their short forms: replacing "min" first would turn "minutes"
    // into "mutes". Singular forms need no entry at the end of a text, where "1 hour" keeps its h
    // and cleaned() drops the rest.
    static const std::pair<const char*, const char*> words[] = {
        {"hours", "h"}, {"minutes", "m"}, {"seconds", "s"}, {"hrs", "h"}, {"min", "m"}, {"sec", "s"},
    };
    for (const auto& [word, letter] : words)
        text.replace(QLatin1String(word), QLatin1String(letter));
    // Only a truly empty text means zero; one of spaces has no unit letter and is refused below.
    if (text.isEmpty())
        text = QStringLiteral("0m");
    const qsizetype hCount = text.count(QLatin1Char('h'));
    const qsizetype mCount = text.count(QLatin1Char('m'));
    const qsizetype sCount = text.count(QLatin1Char('s'));
    if (hCount > 1 || mCount > 1 || sCount > 1 || hCount + mCount + sCount == 0)
        return kInvalid;
    // This has to precede the cleaning, since hmsSet() does not keep the comma and "1,5h" would be
    // refused.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<QString> clean = cleaned(text, hmsSet());
    if (!clean)
        return kInvalid;
    const qsizetype h = clean->indexOf(QLatin1Char('h'));
    const qsizetype m = clean->indexOf(QLatin1Char('m'));
    const qsizetype s = clean->indexOf(QLatin1Char('s'));
    const auto piece = [&](qsizetype from, qsizetype to) { return readNumber(clean->mid(from, to - from)); };

    // Two or three letters: each piece stands before its letter, after the previous one.
    struct Unit { qsizetype at; double seconds; };
    // Filled in the fixed order hours, minutes, seconds, whatever the order in the text. It cannot
    // end up empty: at least one letter was counted above and cleaned() keeps all three.
    std::vector<Unit> units;
    if (h >= 0)
        units.push_back({h, 3600.0});
    if (m >= 0)
        units.push_back({m, 60.0});
    if (s >= 0)
        units.push_back({s, 1.0});
    // A lone letter may stand on either side of its number: the second cleaning drops it from the
    // ends, so "2 h" and "h 2" both give 7200. In "1h30" it stands inside and the text is refused.
    if (units.size() == 1) {
        const std::optional<QString> number = cleaned(*clean, decimalSet());
        if (!number)
            return kInvalid;
        const std::optional<double> x = readNumber(*number);
        return usable(x) ? *x * units.front().seconds : kInvalid;
    }
    double value[3] = {0.0, 0.0, 0.0}; // hours, minutes, seconds
    // `from` is the position just after the previous letter. In "1h 45m", h at 1 takes "1", then m
    // at 5 takes " 45" from position 2. In "45m 1h", h at 5 comes first and m at 2 lies before
    // `from`. Unlike clock, no piece has an upper limit of 60: "1h 90m" gives 9000.
    qsizetype from = 0;
    for (const Unit& unit : units) {
        if (unit.at < from)
            return kInvalid; // the letters stand out of order
        const std::optional<double> x = piece(from, unit.at);
        if (!usable(x))
            return kInvalid;
        value[unit.seconds == 3600.0 ? 0 : unit.seconds == 60.0 ? 1 : 2] = *x;
        from = unit.at + 1;
    }
    return value[2] + value[1] * 60.0 + value[0] * 3600.0;
}
