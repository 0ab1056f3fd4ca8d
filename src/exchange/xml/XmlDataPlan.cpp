/*
 * Writes a plan depth first: the file's origins, then each task with its own origins, timings and
 * children before the next task begins. The writer's finish() closes the file and returns the
 * document.
 */
#include "exchange/xml/XmlDataPlan.h"

#include "model/records/HVCDOrigin.h"

namespace {

void writeTask(XmlDataWriter& writer, const XmlTaskPlan& plan)
{
    writer.beginTask(plan.task, plan.origins);
    writer.writeTimings(plan.timings);
    if (plan.hasChildTasks) {
        writer.beginChildTasks();
        for (const XmlTaskPlan& child : plan.children)
            writeTask(writer, child);
        writer.endChildTasks();
    }
    writer.endTask();
}

} // namespace

XmlDataDocument writeXmlData(const XmlDataPlan& plan, XmlDataSink* sink)
{
    XmlDataWriter writer(sink);
    for (const HVCDOrigin* origin : plan.origins)
        writer.writeOrigin(origin);
    for (const XmlTaskPlan& task : plan.tasks)
        writeTask(writer, task);
    return writer.finish();
}
