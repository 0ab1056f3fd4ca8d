/*
 * Cuts a text to a number of UTF-16 units, backing up where the cut would split a character.
 */
#include "controls/fields/HVTextCut.h"

#include <QTextBoundaryFinder>

QString HVTextCut::leftAtCharacterBoundary(const QString& text, qsizetype maxUnits)
{
    if (maxUnits < 0 || text.size() <= maxUnits)
        return text;
    if (maxUnits == 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(maxUnits);
    qsizetype end = maxUnits;
    // A flag emoji of four units cut at 3 backs up to 0 and leaves an empty string.
    if (!finder.isAtBoundary())
        end = finder.toPreviousBoundary();
    return end > 0 ? text.left(end) : QString();
}
