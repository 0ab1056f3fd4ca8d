// The content of the popover that lists a day's tasks (the date picker's right click): one
// line per task with its colour and, where known, its time that day. The charts fill it
// with their task popover view; until then the picker shows a plain list of its own. The
// content sizes itself to its entries. The content is its widget: the popover that shows
// it owns it, and deleting the widget deletes the content. Main thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct DayTaskEntry
{
    QString taskID; // the task's uuid
    QColor color;
    std::optional<double> duration; // seconds
};

class DayTasksContentInterface
{
public:
    virtual ~DayTasksContentInterface() = default;
    // The widget the popover shows: the content itself.
    virtual QWidget* widget() = 0;
    virtual void setEntries(const QList<DayTaskEntry>& entries) = 0;
    // The size it needs for its entries.
    virtual QSize preferredSize() const = 0;
};

// Makes a content (the caller gives its widget to the popover, which owns it).
using DayTasksContentFactory = std::function<DayTasksContentInterface*()>;
