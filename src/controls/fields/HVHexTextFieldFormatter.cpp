/*
 * Screens hex input character by character, then by length.
 */
#include "controls/fields/HVHexTextFieldFormatter.h"

HVHexTextFieldFormatter::HVHexTextFieldFormatter(QObject* parent) : QValidator(parent) {}

QValidator::State HVHexTextFieldFormatter::validate(QString& input, int&) const
{
    static const QString allowed = QStringLiteral("0123456789ABCDEFabcdef#");
    for (const QChar c : std::as_const(input))
        if (!allowed.contains(c))
            return Invalid;
    // With a limit of 6, "#AABBCC" passes and "AABBCCD" does not; a further "#" uses up a digit's
    // place.
    const int limit = m_maxLength + (input.startsWith(QLatin1Char('#')) ? 1 : 0);
    if (input.size() > limit)
        return Invalid;
    input = input.toUpper();
    return Acceptable;
}
