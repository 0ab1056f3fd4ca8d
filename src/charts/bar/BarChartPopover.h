// The decisions of the bar chart's hover popover apart from the widgets: which task and
// seconds a highlighted segment shows, the text after its path, and where the popover's
// window goes as it follows the pointer.
#pragma once

#include "charts/data/BarChartData.h"
#include "charts/engine/ChartTypes.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

struct BarChartSegmentTask
{
    QString taskID;
    QColor color;
    double seconds = 0;
    bool operator==(const BarChartSegmentTask&) const = default;
};

namespace BarChartPopover {

// The task and seconds of `highlight` in `data`: stack j of its column, or with j < 0 the
// column's total and the first task. None when the column or the stack is not in the data
// (no task uuids, a stack beyond the column's values), so no popover is shown.
std::optional<BarChartSegmentTask> segmentTask(const BarChartData& data, const ChartHighlight& highlight);
// ", " and the seconds rounded to the nearest minute in hours and minutes (", 2h 5m").
QString durationText(double seconds);
// The top-left corner of the popover's window following a pointer at `pointer` (screen
// coordinates, y down): its bottom edge 27 points below the pointer; to the left of the
// pointer (direction 2) its right edge 2 points right of it.
QPointF followingTopLeft(QPointF pointer, QSizeF windowSize, unsigned arrowDirection);

} // namespace BarChartPopover
