// Where a month cell of the date picker's list puts its month and year labels: the month
// name in bold 13 points, one point smaller for each started 9 points by which it (plus 3)
// exceeds its room (77 points in a month whose cell has leading days and four week rows,
// 103 otherwise); the label's place by the month's week layout; the year only in January.
// Pure: the widths come from a TextMeasurer. Plain data of the month cell, kept with it.
//
// Where the origins are measured from: the month label's y upward from the line 130 points
// below the cell's top (the height of a five-week cell, the height the cell is made with),
// so that a month of four week rows, whose cell is 104 high, keeps its label below its
// first week row (that row starts with the previous month's days and wears its shade); the
// year label's y upward from the bottom of the cell's week rows. The month label is then
// kept within the month's own rows of the cell: below the first week row unless the month
// starts on the first weekday, and above the cell's last week row's bottom.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class TextMeasurer;

struct MonthCellLayout
{
    QString monthText;
    QFont monthFont;
    double monthLabelWidth = 0;
    // Label origins with y upward from the cell's bottom edge (the labels run upward).
    QPointF monthLabelOrigin;
    QString yearText;
    QPointF yearLabelOrigin;
    // The distribution with the odd months' +10 taken off (3, 4 or 5).
    int distribution = 4;
    bool oddMonth = false;

    // The layout of a month `name` (in `year`, January = month 1) with distribution `D`
    // (3, 4 or 5, plus 10 in odd months) that ends within its cell or not; `superviewWidth`
    // is the width of the month label's parent (a label as wide gets one point more).
    static MonthCellLayout make(const QString& name, int month, const QString& year, int D, bool endsWithin,
                                const TextMeasurer& measurer, double superviewWidth = 30);
    // The month label's box in the cell's coordinates (y down from the cell's top), turned:
    // 20 wide in the side strip (x 36 to 56), `monthLabelWidth` high, the text reading
    // upward from its bottom end. `weeksHeight` is the height of the cell's week rows.
    QRectF monthLabelRect(double weeksHeight) const;
    // The y range of the month's own rows in its cell (where the side strip wears the
    // month's shade): from 0 or 26 to `weeksHeight`.
    double ownRowsTop() const { return distribution == 3 ? 0 : 26; }
    // The year label's box, turned, in the label column (x 6 to 26); `width` is the year's
    // text width.
    QRectF yearLabelRect(double weeksHeight, double width) const;

    static constexpr double kLabelBaseline = 130;
    static constexpr double kLabelBreadth = 20;
    // The year label's origin x (its line's right edge less 3).
    static constexpr double kYearLabelX = 23;
    // The left edge of the year label's box in the cell.
    static constexpr double yearLabelLeft() { return kYearLabelX - kLabelBreadth + 3; }

    // The bold UI font of the month labels at `pointSize`.
    static QFont monthFontOfSize(int pointSize);
    // The regular UI font of the year label, 11 points.
    static QFont yearFont();
};
