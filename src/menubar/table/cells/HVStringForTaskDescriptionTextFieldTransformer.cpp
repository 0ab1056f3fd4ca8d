#include "menubar/table/cells/HVStringForTaskDescriptionTextFieldTransformer.h"

#include <QTextBoundaryFinder>

HVStringForTaskDescriptionTextFieldTransformer::HVStringForTaskDescriptionTextFieldTransformer()
    : m_regex(QStringLiteral("  +"), QRegularExpression::CaseInsensitiveOption)
{
}

bool HVStringForTaskDescriptionTextFieldTransformer::splitsAt(QChar c)
{
    switch (c.unicode()) {
    // The newline characters: line feed, vertical tab, form feed, carriage return, next
    // line, line and paragraph separators.
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
    case 0x0020:
    case 0x0009:
        return true;
    default:
        return false;
    }
}

QString HVStringForTaskDescriptionTextFieldTransformer::transformedValue(const QString& value) const
{
    if (value.isNull())
        return QString();
    // 1. Every character of the set becomes one space (the pieces joined by single spaces).
    QString text = value;
    for (QChar& c : text)
        if (splitsAt(c))
            c = QLatin1Char(' ');
    // 2. Runs of spaces shrink to one.
    text.replace(m_regex, QStringLiteral(" "));
    // 3. Leading blanks go.
    qsizetype start = 0;
    while (start < text.size() && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')))
        ++start;
    // 4. At most the first 100 units, cut where a character ends.
    const qsizetype available = text.size() - start;
    if (available <= kMaxLength)
        return text.mid(start);
    QStringView rest = QStringView(text).mid(start);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, rest.data(), rest.size());
    boundaries.setPosition(kMaxLength);
    qsizetype cut = kMaxLength;
    if (!boundaries.isAtBoundary())
        cut = boundaries.toPreviousBoundary();
    if (cut < 0)
        cut = 0;
    return rest.left(cut).toString();
}
