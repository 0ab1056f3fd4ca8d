// A task's description as the one line under its name in the panel: line breaks, tabs and
// runs of spaces become single spaces, leading blanks go, and at most the first 100 UTF-16
// units are kept, cut at a character boundary (never inside a surrogate pair or between a
// letter and its combining marks). Trailing spaces stay. A null text gives a null text.
//
// The panel's table delegate makes the one instance and fills every description field
// through it. Immutable once made; safe from any thread.
#pragma once

#include <QRegularExpression>
#include <QString>

class HVStringForTaskDescriptionTextFieldTransformer
{
public:
    static constexpr qsizetype kMaxLength = 100;

    // The split set (every newline character, space and tab) and the expression "  +".
    HVStringForTaskDescriptionTextFieldTransformer();

    QString transformedValue(const QString& value) const;

    // Whether `c` is in the split set.
    static bool splitsAt(QChar c);

private:
    QRegularExpression m_regex;
};
