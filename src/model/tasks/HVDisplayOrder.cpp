/*
 * Turns the display-order links of the tasks into a plain list and writes such a list back as
 * links, so an order can be edited as a list in between.
 */
#include "model/tasks/HVDisplayOrder.h"

#include "model/tasks/HVCDTask.h"

#include <QSet>

namespace HVDisplayOrder {

QList<HVCDTask*> currentOrder(HVManagedObjectContext* context)
{
    const QList<HVCDTask*> all = HVCDTask::getAllTasks_inContext(context);
    // Without a sorted result the fetch order stands in, and the size check below then finds
    // nothing missing.
    QList<HVCDTask*> order = HVCDTask::sortArrayOfTasksByViewPosition(all, context).value_or(all);
    if (order.size() != all.size()) {
        const QSet<HVCDTask*> reached(order.cbegin(), order.cend());
        for (HVCDTask* task : all) {
            if (!reached.contains(task))
                order.append(task);
        }
    }
    return order;
}

void relink(const QList<HVCDTask*>& order)
{
    // The outermost tasks get null links, so a single task ends up with neither neighbour.
    for (qsizetype i = 0; i < order.size(); ++i) {
        HVCDTask* task = order.at(i);
        HVCDTask* prev = i > 0 ? order.at(i - 1) : nullptr;
        HVCDTask* next = i + 1 < order.size() ? order.at(i + 1) : nullptr;
        if (task->prevTask() != prev)
            task->setPrevTask(prev);
        if (task->nextTask() != next)
            task->setNextTask(next);
    }
}

} // namespace HVDisplayOrder
