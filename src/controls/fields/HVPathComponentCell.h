// One component of a path control (a task's name in the path from the top task to the
// leaf): its title as shown, where it stands, where its text goes and where its separator
// is drawn. Every component but the last draws a separator at its right end: 12 pixels in
// from the end (the small one of the panel's light background 9 pixels in), with a fill
// beneath it that shows the drop highlight. Pure geometry; widths are measured with
// TextMeasurer::shared().
//
// Where the whole path does not fit, the task's own name (the last component) stays whole
// and its ancestors give way: the top one first, each elided with "…" down to its first few
// characters; where even that does not fit, the ancestors from the top are left out for
// one "…" component ("… > Parent > Task", then "… > Task"); only a width narrower than the
// task's own name elides that name (shown alone). No component is ever left empty.
#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class HVPathComponentCell
{
public:
    static constexpr double kSeparatorWidth = 7;      // "HVPathSeparator"
    static constexpr double kSmallSeparatorWidth = 5; // "HVPathSeparatorSmall"
    // An elided ancestor keeps at least this many characters (graphemes) before its "…".
    static constexpr int kShortestAncestor = 3;

    // As shown: the name, or its beginning and "…", or "…" alone where ancestors were left out.
    QString title;
    QRectF frame;
    bool isLastItem = false;

    // The components of `names` side by side from x = 0 in a control `width` wide and
    // `height` high: each as wide as its text plus room for its separator (the last only
    // its text and a margin), shortened as described above where they do not fit.
    static QList<HVPathComponentCell> layout(const QStringList& names, const QFont& font, double width, double height);
    // `text` cut at a character boundary and ended with "…" so that it is at most `width`
    // wide in `font`, keeping at least `shortest` characters; the text itself when it fits.
    static QString elided(const QString& text, const QFont& font, double width, int shortest = 1);
    // The text's part of the frame.
    QRectF textRect(bool smallSeparator) const;
    // Where the separator is drawn (nothing for the last component).
    QRectF separatorRect(bool smallSeparator) const;
    // The fill under the separator: 2 wider and 1 less high (the small one: as wide as it,
    // 2 less high).
    QRectF separatorFillRect(bool smallSeparator) const;
};
