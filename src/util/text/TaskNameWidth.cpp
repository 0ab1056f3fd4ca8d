/*
 * Measures task names against the width limit and cuts those that are too wide. All measuring goes
 * through widthOf() with one font, so fits() and fitted() agree. Characters are counted and cut at
 * grapheme boundaries.
 */
#include "util/text/TaskNameWidth.h"

#include "platform/TextMeasurer.h"
#include "util/colours/HVColorManager.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace TaskNameWidth {

QFont measuringFont()
{
    return HVColorManager::uiFont(13);
}

double widthOf(const QString& text)
{
    return TextMeasurer::shared().widthOfString(text, measuringFont());
}

bool fits(const QString& text)
{
    // Strictly less: a name exactly 517 wide does not fit.
    return widthOf(text) < kMaximumWidth;
}

int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString withoutLastCharacter(const QString& text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // toPreviousBoundary() gives -1 when there is no earlier boundary, hence the clamp to 0 below.
    const qsizetype previous = finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, previous));
}

QString fitted(const QString& text)
{
    if (fits(text))
        return text;
    // The ends of the characters, then the longest beginning that fits, by halving.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        ends.append(end);
    // A too wide text of four or fewer characters makes low exceed high, so the loop is skipped
    // and the text comes back whole.
    qsizetype low = std::min<qsizetype>(kMinimumCharactersAfterCut, ends.size()); // characters kept for sure
    qsizetype high = ends.size() - 1;                                           // the whole text does not fit
    while (low < high) {
        // Rounded up so that low = middle always advances: with low 4 and high 5, rounding down
        // would test 4 forever.
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(ends[middle - 1])))
            low = middle;
        else
            high = middle - 1;
    }
    return low == 0 ? QString() : text.left(ends[low - 1]);
}

} // namespace TaskNameWidth
