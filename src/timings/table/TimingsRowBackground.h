// The background of a timings table row as a drawing recipe: the day heading on the first
// row of each day (a fading line under the day's full date), the selection band of a
// selected row (a rounded band 19 points high, 25 points down in a heading row, 2 in any
// other) and, on a selected timing row, the highlight band of the marked control (a plain
// band over the date, start or end; over the duration the selection band's rounded end).
// The geometry follows the row content's column of at most 740 points, in the gutter and
// full-width layouts (TimingRowLayout). Coordinates are the row widget's, y downward.
//
// TimingsRowBackgroundInput is plain data of this class and stays with it. Main thread
// (the colour manager's text attributes).
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QRectF>
#include <QString>

struct TimingsRowBackgroundInput
{
    double w = 0;           // the row's width
    double s = 0;           // the scroll view's width
    bool firstOfDay = false;
    QString dayText;        // the day's full date (heading rows)
    bool selected = false;
    bool timingRow = false;
    int highlight = 0;      // 1 date, 2 start, 3 end, 4 duration
    // The marked control's frame in row coordinates (date, start or end picker; for 4 the
    // duration picker).
    QRectF highlightedControl;
};

class TimingsRowBackground
{
public:
    TimingsRowBackground() = delete;

    static RecipeList recipe(const TimingsRowBackgroundInput& input);

    // The heading's x; the selection band's rectangle (offset: 25 in a heading row, else 2).
    static double headingX(double w, double s);
    static QRectF selectionBand(double w, double s, double offset);

    static constexpr double kBandHeight = 19.0;
    static constexpr double kBandRadius = 8.0;
    static QColor selectionColor() { return QColor::fromRgbF(0, 0, 0, 0.19f); }
    static QColor highlightColor() { return QColor::fromRgbF(0.865f, 0.855f, 0.86f); }
};
