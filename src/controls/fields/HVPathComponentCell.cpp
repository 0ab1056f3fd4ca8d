/*
 * Lays out a path of names as cells side by side in a given width and tells where each cell's text
 * and separator go. layout() measures each name, drops ancestors from the top until the least
 * widths fit, takes the remaining excess from the ancestors still shown, and shortens their titles
 * with elided(). The rectangle methods then work from the finished frame. Text widths and frames
 * must use the same margins, or titles would no longer match their room.
 */
#include "controls/fields/HVPathComponentCell.h"

#include "platform/TextMeasurer.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kTextMargin = 4;
constexpr double kSeparatorRoom = 18;
const QString kEllipsis = QStringLiteral("\u2026");

double textWidth(const QString& text, const QFont& font)
{
    // Rounding up keeps a name from being given slightly less room than it needs.
    return std::ceil(TextMeasurer::shared().widthOfString(text, font));
}

double componentWidth(double text, bool last)
{
    // A text 50 wide needs 72 with a separator after it, or 58 as the last component.
    return text + kTextMargin + (last ? kTextMargin : kSeparatorRoom);
}

// Where the graphemes of `text` end, in order.
std::vector<qsizetype> graphemeEnds(const QString& text)
{
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 past the last boundary, which ends the loop. Entry k is the length of
    // the first k + 1 graphemes, so cutting there never splits a character.
    while (finder.toNextBoundary() > 0)
        ends.push_back(finder.position());
    return ends;
}

// One component to place: its name and whether it may be elided, with its whole and its
// least width.
struct Piece
{
    QString name;
    bool shrinkable = false;
    double whole = 0;
    // The narrowest this component may become; equal to `whole` when it must not be shortened.
    double least = 0;
};

} // namespace

// Returns text that fits unchanged, else a beginning plus "…". `shortest` takes priority over
// `width`: that many graphemes are kept without being measured, so the result can be wider than
// asked.
QString HVPathComponentCell::elided(const QString& text, const QFont& font, double width, int shortest)
{
    if (textWidth(text, font) <= width)
        return text;
    const std::vector<qsizetype> ends = graphemeEnds(text);
    // The longest beginning that fits with its "…", found by halving; at least `shortest`.
    qsizetype low = std::min<qsizetype>(std::max(shortest, 0), qsizetype(ends.size()));
    qsizetype high = qsizetype(ends.size());
    while (low < high) {
        // Rounding up makes the search end: with low 2 and high 3, mid is 3, whereas rounding down
        // would give 2 and repeat forever.
        const qsizetype mid = (low + high + 1) / 2;
        if (textWidth(text.left(ends[size_t(mid - 1)]) + kEllipsis, font) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // When no grapheme fits and none is demanded, the bare "…" remains.
    return (low > 0 ? text.left(ends[size_t(low - 1)]) : QString()) + kEllipsis;
}

QList<HVPathComponentCell> HVPathComponentCell::layout(const QStringList& names, const QFont& font, double width,
                                                       double height)
{
    QList<HVPathComponentCell> cells;
    if (names.isEmpty())
        return cells;
    const qsizetype n = names.size();
    // The ancestors' whole and least widths.
    std::vector<Piece> ancestors;
    // Stops before the last name, which is measured separately because it has no separator room.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        Piece piece{names.at(i), true, componentWidth(textWidth(names.at(i), font), false), 0};
        const std::vector<qsizetype> ends = graphemeEnds(piece.name);
        // A name only one grapheme longer than the minimum stays whole, since the cut would merely
        // trade that grapheme for "…". The min() covers a cut form that comes out wider than the
        // name.
        piece.least = qsizetype(ends.size()) > kShortestAncestor + 1
                          ? std::min(piece.whole, componentWidth(textWidth(piece.name.left(ends[kShortestAncestor - 1])
                                                                               + kEllipsis,
                                                                           font),
                                                                 false))
                          : piece.whole;
        ancestors.push_back(piece);
    }
    const QString& own = names.last();
    const double ownWidth = componentWidth(textWidth(own, font), true);
    const double ellipsisWidth = componentWidth(textWidth(kEllipsis, font), false);

    std::vector<Piece> chosen;
    // Ancestors from `first` on, those before it left out for one "…" component.
    for (qsizetype first = 0; first < n; ++first) {
        std::vector<Piece> pieces;
        if (first > 0)
            pieces.push_back(Piece{kEllipsis, false, ellipsisWidth, ellipsisWidth});
        for (qsizetype i = first; i + 1 < n; ++i)
            pieces.push_back(ancestors[size_t(i)]);
        pieces.push_back(Piece{own, false, ownWidth, ownWidth});
        double least = 0;
        for (const Piece& piece : pieces)
            least += piece.least;
        // Comparing least widths accepts the first try that can fit after shortening, so as few
        // ancestors as possible are left out.
        if (least <= width) {
            chosen = std::move(pieces);
            break;
        }
    }
    std::vector<double> widths;
    if (chosen.empty()) {
        // Not even the task's own name fits whole: it alone, elided.
        chosen.push_back(Piece{own, true, ownWidth, 0});
        // A negative width is treated as 0, so the frame never has a negative width.
        widths.push_back(std::min(ownWidth, std::max(0.0, width)));
    } else {
        // Starts below zero so that it ends as the total minus the width; at zero or less nothing
        // is shortened.
        double excess = -width;
        for (const Piece& piece : chosen) {
            widths.push_back(piece.whole);
            excess += piece.whole;
        }
        // The top ancestor gives way first, down to its least width.
        for (size_t i = 0; i < chosen.size() && excess > 0; ++i) {
            if (!chosen[i].shrinkable)
                continue;
            // Whole widths 100, 80 and 60 in 200 leave an excess of 40. If the first may shrink to
            // 70 it gives 30, the second gives 10, and the result is 70, 70, 60.
            const double give = std::min(excess, widths[i] - chosen[i].least);
            widths[i] -= give;
            excess -= give;
        }
    }

    double x = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
        HVPathComponentCell cell;
        cell.isLastItem = i + 1 == chosen.size();
        cell.frame = QRectF(x, 0, widths[i], height);
        // Undoes componentWidth(): what is left of the frame for the text alone.
        const double room = widths[i] - kTextMargin - (cell.isLastItem ? kTextMargin : kSeparatorRoom);
        // A component at its whole width keeps its name without another measurement.
        cell.title = chosen[i].shrinkable && widths[i] < chosen[i].whole
                         ? elided(chosen[i].name, font, room, cell.isLastItem ? 0 : kShortestAncestor)
                         : chosen[i].name;
        cells.append(cell);
        x += widths[i];
    }
    return cells;
}

QRectF HVPathComponentCell::textRect(bool smallSeparator) const
{
    // The small separator leaves the text 7 more pixels, but the frame and title stay as layout()
    // made them with the larger room.
    const double right = isLastItem ? kTextMargin : (smallSeparator ? 11 : kSeparatorRoom);
    return QRectF(frame.x() + kTextMargin, frame.y(), std::max(0.0, frame.width() - kTextMargin - right), frame.height());
}

QRectF HVPathComponentCell::separatorRect(bool smallSeparator) const
{
    // The last component has nothing after it; the null rectangle tells callers to draw no
    // separator.
    if (isLastItem)
        return QRectF();
    if (smallSeparator)
        return QRectF(frame.x() + frame.width() - 9, 0, kSmallSeparatorWidth, frame.height());
    // Placed from the right edge: a frame at x = 0 and 100 wide gives 88, or 91 for the small
    // separator.
    return QRectF(frame.x() + frame.width() - 12, 0, kSeparatorWidth, frame.height());
}

QRectF HVPathComponentCell::separatorFillRect(bool smallSeparator) const
{
    const QRectF r = separatorRect(smallSeparator);
    // Without this return the last cell's null rectangle would be resized below into one that is
    // no longer null.
    if (r.isNull())
        return r;
    if (smallSeparator)
        return QRectF(r.x(), r.y(), r.width(), r.height() - 2);
    // The large separator's fill is 2 wider and 1 lower in height than its rectangle; the small
    // one's keeps its width and loses 2 in height.
    return QRectF(r.x(), r.y(), r.width() + 2, r.height() - 1);
}
