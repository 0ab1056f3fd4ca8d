#include "exchange/xml/WholeStoreExport.h"

#include "exchange/xml/XmlDataOrder.h"
#include "model/HVCDTask.h"

namespace {

constexpr int kDeepestTier = 3;

XmlTaskPlan taskPlan(HVCDTask* task, int tier, const XmlDataOrder& order)
{
    XmlTaskPlan plan;
    plan.task = task;
    plan.origins = order.origins(task->origins());
    plan.timings = XmlDataOrder::timings(task->timings());
    if (tier < kDeepestTier) {
        const QList<HVCDTask*> children = order.tasks(task->childTasks());
        plan.hasChildTasks = !children.isEmpty();
        for (HVCDTask* child : children)
            plan.children.append(taskPlan(child, tier + 1, order));
    }
    return plan;
}

} // namespace

XmlDataPlan WholeStoreExport::plan(HVManagedObjectContext* context)
{
    const XmlDataOrder order(context);
    XmlDataPlan plan;
    plan.origins = order.allOrigins();
    for (HVCDTask* task : order.tasks(HVCDTask::getAllTier1CoreDataTasks_inContext(context)))
        plan.tasks.append(taskPlan(task, 1, order));
    return plan;
}

XmlDataDocument WholeStoreExport::document(HVManagedObjectContext* context, XmlDataSink* sink)
{
    return writeXmlData(plan(context), sink);
}
