// Where a dragged colour lands: the main window's task tree answers, for a point on the
// screen, which task row is there (its uuid) and how that row shows a colour dropped on it.
// The main window registers the query while it is open (TaskColorDrop::setQuery); with no
// main window nothing is under any point. TaskColorDrop::dropColor is the one rule every
// colour drag ends with. Main thread only.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

struct TaskAtScreenPoint
{
    QString uuid;
    // Shows `color` on the row at once (a hidden swatch flashes); may be empty.
    std::function<void(const QColor&)> showDroppedColor;
};

using TaskAtScreenPointQuery = std::function<std::optional<TaskAtScreenPoint>(QPoint screenPoint)>;

namespace TaskColorDrop {

// The query of the open main window (an empty one: none).
void setQuery(TaskAtScreenPointQuery query);
std::optional<TaskAtScreenPoint> taskAtScreenPoint(QPoint screenPoint);

// A colour drag ended at `screenPoint`: on a task row, posts
// "HVChangeTaskColorToNotification" with the colour and the row's task uuid and lets the row
// show the colour; elsewhere nothing happens. Returns the task's uuid, null when none.
QString dropColor(const QColor& color, QPoint screenPoint);

} // namespace TaskColorDrop
