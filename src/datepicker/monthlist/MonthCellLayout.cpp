/*
 * Measures the month name once at 13 points and derives everything else from that width: the font,
 * the label's length and its place. make() fills the plain struct, and the two rect methods later
 * turn its origins, whose y runs upward, into boxes whose y runs downward, once the height of the
 * week rows is known.
 */
#include "datepicker/monthlist/MonthCellLayout.h"

#include "platform/TextMeasurer.h"

#include <QGuiApplication>

#include <cmath>

QFont MonthCellLayout::monthFontOfSize(int pointSize)
{
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPointSizeF(pointSize);
    return font;
}

QFont MonthCellLayout::yearFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(11);
    return font;
}

QRectF MonthCellLayout::monthLabelRect(double weeksHeight) const
{
    const double length = monthLabelWidth;
    // A four-row month with origin y 24 gives 130 - 24 = 106, which the next step cuts to a
    // weeksHeight of 104.
    double bottom = kLabelBaseline - monthLabelOrigin.y();
    // Within the month's own rows; the room the font was fitted to is never longer.
    bottom = std::min(bottom, weeksHeight);
    bottom = std::max(bottom, std::min(ownRowsTop() + length, weeksHeight));
    return QRectF(56 - kLabelBreadth, bottom - length, kLabelBreadth, length);
}

QRectF MonthCellLayout::yearLabelRect(double weeksHeight, double width) const
{
    const double bottom = weeksHeight - yearLabelOrigin.y();
    return QRectF(yearLabelOrigin.x() - kLabelBreadth + 3, bottom - width, kLabelBreadth, width);
}

MonthCellLayout MonthCellLayout::make(const QString& name, int month, const QString& year, int D, bool endsWithin,
                                      const TextMeasurer& measurer, double superviewWidth)
{
    MonthCellLayout layout;
    layout.monthText = name;
    const double w0 = measurer.widthOfString(name, monthFontOfSize(13));
    const double w = w0 + 3;
    const double room = D % 10 == 4 ? 77 : 103;
    if (w > room) {
        // With a room of 103, w = 120 is 17 over, so s = 2 and the font has 11 points. The name is
        // not measured again: the label simply takes the whole room.
        const int s = int(std::ceil((w - room) / 9));
        layout.monthFont = monthFontOfSize(std::max(1, 13 - s));
        layout.monthLabelWidth = room;
    } else {
        layout.monthFont = monthFontOfSize(13);
        layout.monthLabelWidth = std::ceil(w);
    }
    if (layout.monthLabelWidth == superviewWidth)
        layout.monthLabelWidth += 1;

    layout.oddMonth = D >= 11;
    const int d = layout.oddMonth ? D - 10 : D;
    layout.distribution = d;
    double y = 0;
    double yearY = 5;
    switch (d) {
    case 3:
        y = endsWithin ? std::trunc((104 - w0) / 2 + 25) : std::max(24.0, std::trunc((130 - w0) / 2));
        yearY = 31;
        break;
    case 4:
        y = std::max(24.0, std::trunc((104 - w0) / 2));
        break;
    default:
        // The - 27 belongs to the second branch alone: w0 = 60 gives 20 with endsWithin and 34 -
        // 27 = 7 without.
        y = endsWithin ? std::max(1.0, std::trunc((103 - w0) / 2 - 1)) : std::max(27.0, std::trunc((129 - w0) / 2)) - 27;
        break;
    }
    layout.monthLabelOrigin = QPointF(56, y);
    if (month == 1) {
        layout.yearText = year;
        layout.yearLabelOrigin = QPointF(kYearLabelX, yearY);
    }
    return layout;
}
