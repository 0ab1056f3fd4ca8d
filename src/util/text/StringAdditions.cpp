/*
 * Searches, shortens and measures text, and makes digests of it. Both shortening functions work by
 * trial: they measure with the shared TextMeasurer, take a character off and measure again until
 * the text fits or nothing more can go. newStringByTruncatingToWidth cuts the end of one text,
 * while compactTaskNameComponents shortens the parts of a path and returns it with attribute runs
 * for drawing.
 */
#include "util/text/StringAdditions.h"

#include "util/colours/HVColorManager.h"
#include "platform/TextMeasurer.h"

#include <QCryptographicHash>

namespace {

// shortened() relies on this being three characters long: it takes four off and puts three back.
const QString kEllipsis = QStringLiteral("...");

// Brings text and substring to one form, so that an accented letter matches whether it is stored
// as one character or as a letter plus a mark. LiteralSearch turns this off, unless
// DiacriticInsensitiveSearch is set too, which wins: it splits the letters, drops the marks and
// joins what is left.
QString searchable(const QString& text, unsigned options)
{
    if (options & StringAdditions::LiteralSearch && !(options & StringAdditions::DiacriticInsensitiveSearch))
        return text;
    if (!(options & StringAdditions::DiacriticInsensitiveSearch))
        return text.normalized(QString::NormalizationForm_C);
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.normalized(QString::NormalizationForm_C);
}

// Removes the last character, keeping surrogate pairs whole.
void chopCharacter(QString& text)
{
    if (text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate())
        text.chop(2);
    else
        text.chop(1);
}

// The component loses its last four characters to "...": one character shorter.
QString shortened(const QString& component)
{
    // Needs at least four characters. Dots from an earlier round are among the four taken off, so
    // they do not pile up: "Marketing" becomes "Marke...", then "Mark...".
    return component.left(component.size() - 4) + kEllipsis;
}

QString taskPath(const QStringList& c, bool isPrefix)
{
    // The prefix form also ends in a separator, with a space before it and none after.
    const QString sep = QStringLiteral(" ") + QChar(StringAdditions::kTaskPathSeparator) + QStringLiteral(" ");
    if (isPrefix)
        return c.join(sep) + QStringLiteral(" ") + QChar(StringAdditions::kTaskPathSeparator);
    return c.join(sep);
}

} // namespace

namespace StringAdditions {

QString removeNewlineCharacters(const QString& text)
{
    QString result = text;
    // One character replaces one, so the length and all positions stay the same.
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

quint64 occurencesOfSubstring(const QString& text, const QString& substring, unsigned options)
{
    if (text.isEmpty() || substring.isEmpty())
        return 0;
    const QString haystack = searchable(text, options);
    const QString needle = searchable(substring, options);
    const Qt::CaseSensitivity cs = options & CaseInsensitiveSearch ? Qt::CaseInsensitive : Qt::CaseSensitive;
    quint64 count = 0;
    // The search goes on after the end of each match, so matches do not overlap: "aa" is found
    // twice in "aaaa".
    for (qsizetype at = haystack.indexOf(needle, 0, cs); at >= 0; at = haystack.indexOf(needle, at + needle.size(), cs))
        ++count;
    return count;
}

QString newStringByTruncatingToWidth(const QString& text, double width, const TextAttributes& attributes)
{
    const QFont font = attributes.font();
    const TextMeasurer& measurer = TextMeasurer::shared();
    const double ellipsisWidth = measurer.widthOfString(kEllipsis, font);
    QString copy = text;
    // The whole text is tried first, as it needs no room for the dots.
    if (measurer.widthOfString(copy, font) <= width)
        return copy;
    while (!copy.isEmpty() && measurer.widthOfString(copy, font) > width - ellipsisWidth)
        chopCharacter(copy);
    // One more character goes after the text fits. If each character and each dot is 10 wide,
    // twelve characters at width 100 are cut to seven (70), then to six, and the result is 90
    // wide. When nothing is left, the dots are returned even if they are wider than `width`.
    if (!copy.isEmpty())
        chopCharacter(copy);
    return copy + kEllipsis;
}

bool isAllDigits(const QString& text)
{
    // Whole code points are tested, so digits stored as surrogate pairs count too. An empty text
    // gives true.
    for (const char32_t c : text.toUcs4())
        if (!QChar::isDigit(c))
            return false;
    return true;
}

QString MD5String(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const quint32 count = quint32(text.size());
    const QByteArray digest =
        QCryptographicHash::hash(utf8.left(qsizetype(std::min<quint64>(count, quint64(utf8.size())))),
                                 QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

float heightForStringDrawingWithFont(const QString& text, const QFont& font, float width)
{
    return float(TextMeasurer::shared().sizeOfString(text, font, double(width)).height());
}

float heightForStringDrawingWithAttributes(const QString& text, const TextAttributes& attributes, float width)
{
    // Only the font of the attributes affects the height.
    return heightForStringDrawingWithFont(text, attributes.font(), width);
}

std::optional<AttributedString> compactTaskNameComponents(const QStringList& components, double width,
                                                          const TextAttributes& attributes, bool isPrefix)
{
    const QFont font = attributes.font();
    const qsizetype count = components.size();
    // A prefix may have two components and a full path three; no components, or more than that,
    // give nullopt.
    if (count < 1 || count > (isPrefix ? 2 : 3))
        return std::nullopt;
    QStringList parts = components;
    const TextMeasurer& measurer = TextMeasurer::shared();
    QString text = taskPath(parts, isPrefix);
    while (measurer.widthOfString(text, font) > width - 2.0) {
        // The longest component (the first of equally long ones) gives up a character.
        qsizetype longest = 0;
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts.at(i).size() > parts.at(longest).size())
                longest = i;
        if (parts.at(longest).size() < 4)
            break; // nothing left to shorten: the path stays wider than the width
        // Each round makes the path one character shorter, so the loop ends at the latest when the
        // longest component is down to three.
        parts[longest] = shortened(parts.at(longest));
        text = taskPath(parts, isPrefix);
    }

    QFont separatorFont = font;
    separatorFont.setFamilies({HVColorManager::hvFontFamily()});
    TextAttributes separatorAttributes = attributes;
    separatorAttributes.charFormat.setFont(separatorFont, QTextCharFormat::FontPropertiesAll);
    AttributedString result{text, {}};
    qsizetype runStart = 0;
    // The loop runs one step past the text to close the last stretch, which is why text.at(i) is
    // guarded. A path of five characters with its separator at 2 gives the runs 0-1, 2 and 3-4. A
    // prefix ends in its separator, and the test against runStart keeps an empty run from
    // following it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QChar(kTaskPathSeparator))
            continue;
        if (i > runStart)
            result.runs.append({runStart, i - runStart, attributes});
        if (i < text.size())
            result.runs.append({i, 1, separatorAttributes});
        runStart = i + 1;
    }
    return result;
}

} // namespace StringAdditions
