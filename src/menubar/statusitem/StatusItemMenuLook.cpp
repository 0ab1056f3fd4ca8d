/*
 * Works out the sizes, positions, colour and titles of the recent-tasks menu as plain values,
 * without drawing anything. What the first menu entry is reaches textPoint() only through the
 * identifier string, and an item goes from create() to setRepresentedObject(), which rebuilds its
 * title by the item's own isAlternate flag.
 */
#include "menubar/statusitem/StatusItemMenuLook.h"

#include "model/HVCDTask.h"
#include "model/HVCDTiming.h"

namespace HVStatusItemRecentTasksView {

QSizeF size(bool firstEntryIsRunningTiming)
{
    return firstEntryIsRunningTiming ? QSizeF(150, 18) : QSizeF(150, 24);
}

QString identifier(bool firstEntryIsRunningTiming)
{
    return firstEntryIsRunningTiming ? QString() : kOffIdentifier;
}

QPointF textPoint(const QString& identifier)
{
    return identifier == kOffIdentifier ? QPointF(21, 2) : QPointF(21, -2);
}

QColor textColour(bool darkAppearance, const QColor& disabledTextColour)
{
    return darkAppearance ? QColor(Qt::lightGray) : disabledTextColour;
}

} // namespace HVStatusItemRecentTasksView

namespace HVRecentTaskMenuItem {

Item create(const QString& title, bool isAlternate)
{
    Item item;
    item.title = title;
    item.isAlternate = isAlternate;
    if (!isAlternate) {
        item.blankImageSize = QSizeF(0.01, 16);
        item.onStateImage = kOnImage;
        item.offStateImage = kOffImage;
        item.stateImageSize = QSizeF(17, 16);
        item.indentationLevel = 1;
    }
    return item;
}

QString title(const QString& path, bool alternate)
{
    return alternate ? QStringLiteral(" \nAdd Timing to %1").arg(path) : QStringLiteral(" \n %1").arg(path);
}

void setRepresentedObject(Item& item, const ManagedObject* object)
{
    // A null object fails both casts, so the item keeps the title it already had while
    // representedObject is still overwritten.
    const HVCDTask* task = dynamic_cast<const HVCDTask*>(object);
    if (!task)
        if (const auto* timing = dynamic_cast<const HVCDTiming*>(object))
            task = timing->task();
    if (task)
        item.title = title(task->getFullTaskNameForRecentTasks(), item.isAlternate);
    item.representedObject = object;
}

QString displayedLine(const QString& title)
{
    // For " \n Work" the newline is at index 1, mid(2) gives " Work" and trimming leaves "Work"; a
    // title without a newline is used whole.
    const qsizetype newline = title.indexOf(QLatin1Char('\n'));
    return (newline < 0 ? title : title.mid(newline + 1)).trimmed();
}

} // namespace HVRecentTaskMenuItem
