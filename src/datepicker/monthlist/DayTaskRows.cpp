#include "datepicker/monthlist/DayTaskRows.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/colours/ColorAdditions.h"

#include <QSet>

namespace {

bool hasTimeOnDay(const HVCDTask* task, HVDate day)
{
    for (const HVCDTimingSet* set : task->timingSets())
        if (set && !set->isDeleted() && set->absDay() == day)
            return true;
    return false;
}

// The task and its descendants in display order: along the chain from the task while the
// tasks met are its own (the chain runs through each task's descendants right after it),
// then any the chain did not reach.
QList<HVCDTask*> inDisplayOrder(HVCDTask* task)
{
    const QList<HVCDTask*> all = task->getDescendantTasksAndThisTask();
    const QSet<HVCDTask*> own(all.cbegin(), all.cend());
    QList<HVCDTask*> ordered;
    for (HVCDTask* t = task; t && own.contains(t) && !ordered.contains(t) && ordered.size() < all.size();
         t = t->nextTask())
        ordered.append(t);
    for (HVCDTask* t : all)
        if (!ordered.contains(t))
            ordered.append(t);
    return ordered;
}

} // namespace

QList<DayTaskEntry> DayTaskRows::rows(const QList<DayTaskEntry>& dots, HVDate day, HVManagedObjectContext* context)
{
    QList<DayTaskEntry> result;
    QSet<QString> listed;
    for (const DayTaskEntry& dot : dots) {
        HVCDTask* task = context ? HVCDTask::getCoreDataTaskWithUUID(dot.taskID, context) : nullptr;
        QList<DayTaskEntry> lines;
        if (task)
            for (HVCDTask* t : inDisplayOrder(task))
                if (hasTimeOnDay(t, day))
                    lines.append(DayTaskEntry{t->uuid(), ColorAdditions::colorFromInt(t->taskColor()), std::nullopt});
        if (lines.isEmpty())
            lines.append(dot);
        for (const DayTaskEntry& line : lines) {
            if (listed.contains(line.taskID))
                continue;
            listed.insert(line.taskID);
            result.append(line);
        }
    }
    return result;
}
