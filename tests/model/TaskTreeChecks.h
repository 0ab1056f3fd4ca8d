// Checks of the task tree and the display-order chain shared by the model tests.
#pragma once

#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

// What is wrong with the chain and the tree of `context`, empty when nothing is: one chain
// from the head that visits every task once with matching back links, every subtree one
// block right after its task (the depth-first pre-order of the forest), at most three tiers.
inline QString chainProblems(HVManagedObjectContext* context)
{
    const QList<HVCDTask*> all = HVCDTask::getAllTasks_inContext(context);
    QList<HVCDTask*> heads;
    for (HVCDTask* task : all) {
        if (!task->prevTask())
            heads.append(task);
    }
    if (all.isEmpty())
        return {};
    if (heads.size() != 1)
        return QStringLiteral("%1 heads").arg(heads.size());
    QList<HVCDTask*> order;
    QHash<HVCDTask*, qsizetype> position;
    for (HVCDTask* task = heads.first(); task; task = task->nextTask()) {
        if (position.contains(task))
            return QStringLiteral("circle at %1").arg(task->taskName());
        if (task->nextTask() && task->nextTask()->prevTask() != task)
            return QStringLiteral("back link after %1").arg(task->taskName());
        position.insert(task, order.size());
        order.append(task);
    }
    if (order.size() != all.size())
        return QStringLiteral("chain reaches %1 of %2 tasks").arg(order.size()).arg(all.size());
    for (HVCDTask* task : all) {
        if (task->numberOfAncestorTiers() > 2 || (task->parentTask() && task->parentTask()->parentTask()
                                                  && task->parentTask()->parentTask()->parentTask()))
            return QStringLiteral("%1 below the third tier").arg(task->taskName());
        const QList<HVCDTask*> descendants = task->getDescendantTasks();
        const QSet<HVCDTask*> subtree(descendants.cbegin(), descendants.cend());
        const qsizetype start = position.value(task);
        for (qsizetype i = start + 1; i <= start + subtree.size(); ++i) {
            if (i >= order.size() || !subtree.contains(order.at(i)))
                return QStringLiteral("subtree of %1 is not one block after it").arg(task->taskName());
        }
    }
    return {};
}

#define EXPECT_VALID_CHAIN(context) EXPECT_EQ(chainProblems(context), QString())
