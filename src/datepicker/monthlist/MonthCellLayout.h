// Where a month cell of the date picker's list puts its month and year labels: the month
// name in bold 13 points, one point smaller for each started 9 points by which it (plus 3)
// exceeds its room (77 points in a month whose cell has leading days and four week rows,
// 103 otherwise); the label's place by the month's week layout; the year only in January.
// Pure: the widths come from a TextMeasurer. Plain data of the month cell, kept with it.
#pragma once

#include <QFont>
#include <QPointF>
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
    // The bold UI font of the month labels at `pointSize`.
    static QFont monthFontOfSize(int pointSize);
};
