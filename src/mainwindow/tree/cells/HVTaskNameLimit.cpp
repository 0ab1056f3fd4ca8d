/*
 * Judges an edit from the texts before and after it. Measuring and character counting go straight
 * to TaskNameWidth; shouldChangeText builds its verdict on them and calls cutToFit for a paste. A
 * caller that has only the two whole texts runs difference first to recover the replacement.
 * Nothing is stored between calls.
 */
#include "mainwindow/tree/cells/HVTaskNameLimit.h"

QFont HVTaskNameLimit::measuringFont()
{
    return TaskNameWidth::measuringFont();
}

double HVTaskNameLimit::widthOf(const QString& text)
{
    return TaskNameWidth::widthOf(text);
}

int HVTaskNameLimit::characterCount(const QString& text)
{
    return TaskNameWidth::characterCount(text);
}

QString HVTaskNameLimit::withoutLastCharacter(const QString& text)
{
    return TaskNameWidth::withoutLastCharacter(text);
}

QString HVTaskNameLimit::cutToFit(const QString& changed)
{
    // One character goes before the first measurement, so a non-empty text is shortened at least
    // once.
    QString text = withoutLastCharacter(changed);
    while (widthOf(text) >= kMaximumWidth && characterCount(text) > kMinimumCharactersAfterCut)
        text = withoutLastCharacter(text);
    return text;
}

HVTaskNameLimit::Decision HVTaskNameLimit::shouldChangeText(const QString& current, const QString& proposed,
                                                            const QString& replacement)
{
    const double before = widthOf(current);
    const double after = widthOf(proposed);
    // Equal widths do not count as narrower: 530 to 520 points is allowed, 520 to 520 is not.
    if (after < kMaximumWidth || before > after)
        return {};
    if (characterCount(replacement) < 2)
        return {Verdict::Refuse, QString()};
    return {Verdict::Replace, cutToFit(proposed)};
}

HVTaskNameLimit::Change HVTaskNameLimit::difference(const QString& current, const QString& proposed)
{
    const qsizetype shorter = std::min(current.size(), proposed.size());
    qsizetype prefix = 0;
    while (prefix < shorter && current.at(prefix) == proposed.at(prefix))
        ++prefix;
    // The suffix may not reach into the prefix, or repeated letters would count twice: "aa" to
    // "aaa" gives prefix 2, suffix 0 and the replacement "a".
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           current.at(current.size() - 1 - suffix) == proposed.at(proposed.size() - 1 - suffix))
        ++suffix;
    Change change;
    change.start = prefix;
    change.removedLength = current.size() - prefix - suffix;
    change.replacement = proposed.mid(prefix, proposed.size() - prefix - suffix);
    return change;
}
