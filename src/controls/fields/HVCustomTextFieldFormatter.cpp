/*
 * Limits text length through one test, isPartialStringValid(), which both validate() and fixup()
 * ask, so they agree on what is too long.
 */
#include "controls/fields/HVCustomTextFieldFormatter.h"

#include "controls/fields/HVTextCut.h"

HVCustomTextFieldFormatter::HVCustomTextFieldFormatter(qint32 maxLength, QObject* parent)
    : QValidator(parent), m_maxLength(maxLength)
{
}

void HVCustomTextFieldFormatter::setMaxLength(qint32 maxLength)
{
    if (m_maxLength == maxLength)
        return;
    m_maxLength = maxLength;
    // Tells the line edit that the validity of its present text may have changed.
    emit changed();
}

bool HVCustomTextFieldFormatter::isPartialStringValid(const QString& partial) const
{
    // The limit is widened to 64 bits and compared unsigned: a negative limit allows any length.
    return quint64(partial.size()) <= quint64(qint64(m_maxLength));
}

QValidator::State HVCustomTextFieldFormatter::validate(QString& input, int& /*pos*/) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

void HVCustomTextFieldFormatter::fixup(QString& input) const
{
    // A negative limit never reaches the cut: -1 compares as the largest 64-bit value.
    if (!isPartialStringValid(input))
        input = HVTextCut::leftAtCharacterBoundary(input, m_maxLength);
}
