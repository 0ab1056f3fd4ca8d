/*
 * Pure lookups and arithmetic turn a hit on a stacked column into the task to name, the text after
 * it and a window position, with no state kept between calls.
 */
#include "charts/bar/BarChartPopover.h"

#include "util/dates/NumberAdditions.h"

namespace BarChartPopover {

std::optional<BarChartSegmentTask> segmentTask(const BarChartData& data, const ChartHighlight& highlight)
{
    const qsizetype column = highlight.entry;
    if (column < 0 || column >= data.numberOfColumns() || data.taskUUIDs.isEmpty())
        return std::nullopt;
    const qsizetype j = highlight.stack;
    if (j < 0)
        return BarChartSegmentTask{data.taskUUIDs.first(), data.taskColors.value(0, Qt::black), data.y(column)};
    if (j >= data.taskUUIDs.size() || j >= data.stackCount(column))
        return std::nullopt;
    // The entries are searched by their stack number, not indexed by j, as a column may leave
    // stacks out; a stack with no entry gives 0 seconds.
    double seconds = 0;
    for (const BarChartStackValue& value : data.stackEntries(column))
        if (value.stack == j)
            seconds = value.seconds;
    return BarChartSegmentTask{data.taskUUIDs.at(j), data.taskColors.value(j, Qt::black), seconds};
}

QString durationText(double seconds)
{
    return QStringLiteral(", ") + NumberAdditions::getStringRepresentationOfSeconds_hm_roundNearest(seconds);
}

QPointF followingTopLeft(QPointF pointer, QSizeF windowSize, unsigned arrowDirection)
{
    // With the pointer at (500, 300) and a window of 200 by 80, direction 2 gives x = 302 and y =
    // 247, so the right edge is at 502 and the bottom edge at 327.
    double x = pointer.x();
    if (arrowDirection == 2)
        x -= windowSize.width() - 2.0;
    return {x, pointer.y() + 27.0 - windowSize.height()};
}

} // namespace BarChartPopover
