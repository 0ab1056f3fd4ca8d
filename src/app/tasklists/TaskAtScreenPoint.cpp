/*
 * Keeps one replaceable query and ends colour drags through it. A valid colour is looked up at its
 * point, announced by a notification, then shown on the row it hit. Invalid colours, missed rows
 * and hits with an empty uuid return a null string before anything is posted.
 */
#include "app/tasklists/TaskAtScreenPoint.h"

#include "app/interfaces/TaskColorPickerInterface.h"
#include "platform/NotificationCenter.h"

#include <QVariant>

namespace TaskColorDrop {

namespace {
TaskAtScreenPointQuery& registered()
{
    static TaskAtScreenPointQuery query;
    return query;
}
} // namespace

void setQuery(TaskAtScreenPointQuery query)
{
    registered() = std::move(query);
}

std::optional<TaskAtScreenPoint> taskAtScreenPoint(QPoint screenPoint)
{
    return registered() ? registered()(screenPoint) : std::nullopt;
}

QString dropColor(const QColor& color, QPoint screenPoint)
{
    if (!color.isValid())
        return QString();
    const std::optional<TaskAtScreenPoint> hit = taskAtScreenPoint(screenPoint);
    if (!hit || hit->uuid.isEmpty())
        return QString();
    NotificationCenter::defaultCenter().post(TaskColorNotifications::HVChangeTaskColorToNotification, nullptr,
                                             {{TaskColorNotifications::ColorKey, QVariant::fromValue(color)},
                                              {TaskColorNotifications::TaskIDKey, hit->uuid}});
    // A hit may carry no display function, and calling an empty std::function throws
    // std::bad_function_call.
    if (hit->showDroppedColor)
        hit->showDroppedColor(color);
    return hit->uuid;
}

} // namespace TaskColorDrop
