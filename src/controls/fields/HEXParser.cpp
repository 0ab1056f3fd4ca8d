/*
 * Filters first and adjusts the length afterwards, so the cut, doubling and padding all count hex
 * digits only.
 */
#include "controls/fields/HEXParser.h"

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

QString HEXParser::normalizeHexString(const QString& text)
{
    const QString s = text.startsWith(QLatin1Char('#')) ? text : QLatin1Char('#') + text;
    QString out = QStringLiteral("#");
    for (qsizetype i = 1; i < s.size(); ++i)
        if (isHexDigit(s.at(i)))
            out.append(s.at(i));
    if (out.size() > 7)
        out.truncate(7);
    // Size 4 is "#" plus three digits. Four digits are not a short form: "abcd" is padded to
    // "#ABCD00".
    if (out.size() == 4)
        out = QStringLiteral("#%1%1%2%2%3%3").arg(out.at(1)).arg(out.at(2)).arg(out.at(3));
    while (out.size() < 7)
        out.append(QLatin1Char('0'));
    return out.toUpper();
}
