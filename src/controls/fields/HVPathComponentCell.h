// One component of a path control (a task's name in the path from the top task to the
// leaf): where it stands, where its text goes and where its separator is drawn. Every
// component but the last draws a separator at its right end: 12 pixels in from the end
// (the small one of the panel's light background 9 pixels in), with a fill beneath it
// that shows the drop highlight. Pure geometry; widths are measured with
// TextMeasurer::shared().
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
    static constexpr double kMinimumWidth = 24;

    QString title;
    QRectF frame;
    bool isLastItem = false;

    // The components of `names` side by side from x = 0 in a control `width` wide and
    // `height` high: each as wide as its text plus room for its separator (the last only
    // its text and a margin). When they do not fit, the components before the last give
    // up width first, down to a minimum each; then the last.
    static QList<HVPathComponentCell> layout(const QStringList& names, const QFont& font, double width, double height);
    // The text's part of the frame.
    QRectF textRect(bool smallSeparator) const;
    // Where the separator is drawn (nothing for the last component).
    QRectF separatorRect(bool smallSeparator) const;
    // The fill under the separator: 2 wider and 1 less high (the small one: as wide as it,
    // 2 less high).
    QRectF separatorFillRect(bool smallSeparator) const;
};
