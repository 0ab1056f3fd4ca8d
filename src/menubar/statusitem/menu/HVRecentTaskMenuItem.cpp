/*
 * Fills in a recent-task item as plain data: create() sets its looks, setRepresentedObject() its
 * title and object, and displayedLine() reduces the title to one line.
 */
#include "menubar/statusitem/menu/HVRecentTaskMenuItem.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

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
    const HVCDTask* task = dynamic_cast<const HVCDTask*>(object);
    if (!task)
        if (const auto* timing = dynamic_cast<const HVCDTiming*>(object))
            task = timing->task();
    // Uses isAlternate as create() left it; a timing without a task keeps the old title.
    if (task)
        item.title = title(task->getFullTaskNameForRecentTasks(), item.isAlternate);
    item.representedObject = object;
}

QString displayedLine(const QString& title)
{
    const qsizetype newline = title.indexOf(QLatin1Char('\n'));
    // A title without a line break is used whole. Trimming drops the blank before a plain path, so
    // " \n Work" gives "Work".
    return (newline < 0 ? title : title.mid(newline + 1)).trimmed();
}

} // namespace HVRecentTaskMenuItem
