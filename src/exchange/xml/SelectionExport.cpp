/*
 * Builds the XML export of a restricted set of tasks in two steps: a Walk descends the task tree
 * and gathers a plan, then writeXmlData turns the plan into bytes, which saveXML hands to
 * AtomicFile. The caller gets the considered set beforehand from one of the two consideredTasks
 * functions. Origins are listed only after the whole walk, because it collects the used ones on
 * its way.
 */
#include "exchange/xml/SelectionExport.h"

#include "exchange/xml/XmlDataOrder.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/AtomicFile.h"

#include <QDebug>

namespace {

constexpr int kDeepestTier = 3;

struct Walk
{
    const XmlDataOrder& order;
    const QSet<HVCDTask*>& considered;
    qint64 startDay;
    qint64 endDay;
    QSet<HVCDOrigin*> used;

    QList<HVCDTiming*> timingsInRange(const HVCDTask* task) const
    {
        // A timing found in two day sets of the range is inserted twice but kept once. The hash
        // set has no stable order, so the result is sorted before it is returned.
        QSet<HVCDTiming*> timings;
        for (HVCDTimingSet* set : task->timingSets())
            if (set->absDay() >= startDay && set->absDay() <= endDay)
                for (HVCDTiming* timing : set->timings())
                    timings.insert(timing);
        return XmlDataOrder::timings(QList<HVCDTiming*>(timings.cbegin(), timings.cend()));
    }

    std::optional<XmlTaskPlan> taskPlan(HVCDTask* task, int tier)
    {
        // Returning here cuts off the whole subtree, so a considered task under an unconsidered
        // parent would be lost; consideredTasksExcluding therefore adds the ancestors too.
        if (!considered.contains(task))
            return std::nullopt;
        XmlTaskPlan plan;
        plan.task = task;
        plan.origins = order.origins(task->origins());
        plan.timings = timingsInRange(task);
        for (HVCDOrigin* origin : plan.origins)
            used.insert(origin);
        // A timing's origin need not be among its task's origins, so it is recorded separately.
        for (const HVCDTiming* timing : plan.timings)
            if (HVCDOrigin* origin = timing->origin())
                used.insert(origin);
        // Tiers count from 1, so tasks of tiers 1 and 2 look for children and those of tier 3 do
        // not.
        if (tier < kDeepestTier) {
            const QList<HVCDTask*> children = order.tasks(task->getChildTasksConsideringArchiveStateAdvanced());
            plan.hasChildTasks = !children.isEmpty();
            for (HVCDTask* child : children)
                if (std::optional<XmlTaskPlan> childPlan = taskPlan(child, tier + 1))
                    plan.children.append(std::move(*childPlan));
        }
        return plan;
    }
};

} // namespace

QSet<HVCDTask*> SelectionExport::consideredTasksIncluding(HVManagedObjectContext* context)
{
    return HVCDTask::exportedTasks_inContext(context);
}

QSet<HVCDTask*> SelectionExport::consideredTasksExcluding(const QList<HVCDTask*>& listedTasks)
{
    QSet<HVCDTask*> considered;
    for (HVCDTask* task : listedTasks) {
        // The climb can end at the first ancestor already present, since that one's own parents
        // were added with it.
        for (HVCDTask* t = task; t && !considered.contains(t); t = t->parentTask())
            considered.insert(t);
    }
    return considered;
}

XmlDataPlan SelectionExport::plan(HVManagedObjectContext* context, const QSet<HVCDTask*>& considered,
                                  qint64 startDay, qint64 endDay)
{
    const XmlDataOrder order(context);
    Walk walk{order, considered, startDay, endDay, {}};
    XmlDataPlan plan;
    for (HVCDTask* task : order.tasks(HVCDTask::getAllTier1CoreDataTasks_inContext(context)))
        if (std::optional<XmlTaskPlan> taskPlan = walk.taskPlan(task, 1))
            plan.tasks.append(std::move(*taskPlan));
    // Filtering the ordered list keeps the store's order, which the hash set of used origins does
    // not have.
    for (HVCDOrigin* origin : order.allOrigins())
        if (walk.used.contains(origin))
            plan.origins.append(origin);
    return plan;
}

XmlDataDocument SelectionExport::document(HVManagedObjectContext* context, const QSet<HVCDTask*>& considered,
                                          qint64 startDay, qint64 endDay)
{
    return writeXmlData(plan(context, considered, startDay, endDay));
}

std::optional<QString> SelectionExport::saveXML(const QString& path, HVManagedObjectContext* context,
                                                const QSet<HVCDTask*>& considered, qint64 startDay, qint64 endDay)
{
    const XmlDataDocument doc = document(context, considered, startDay, endDay);
    if (const std::optional<AtomicFile::Error> error = AtomicFile::writeFile(path, doc.bytes)) {
        qWarning().noquote() << "Could not write document out..." << error->toString();
        return error->toString();
    }
    return std::nullopt;
}
