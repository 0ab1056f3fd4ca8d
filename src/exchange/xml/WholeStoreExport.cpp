#include "exchange/xml/WholeStoreExport.h"

#include "exchange/xml/XmlDataOrder.h"
#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QHash>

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

// Writes the tasks of one container and below, their timings read from the store.
class StreamedTasks
{
public:
    StreamedTasks(HVManagedObjectContext* context, const XmlDataOrder& order, XmlDataWriter& writer)
        : m_context(context), m_order(order), m_writer(writer)
    {
        for (const HVCDOrigin* origin : order.allOrigins())
            m_identities.insert(origin->objectID().primaryKey(), XmlDataWriter::originIdentity(origin));
    }

    bool write(const QList<HVCDTask*>& tasks, int tier)
    {
        for (HVCDTask* task : tasks) {
            m_writer.beginTask(task, m_order.origins(task->origins()));
            if (!readTimings(task))
                return false;
            XmlDataOrder::sortTimings(m_timings);
            m_writer.writeTimings(m_timings);
            if (tier < kDeepestTier) {
                const QList<HVCDTask*> children = m_order.tasks(task->childTasks());
                if (!children.isEmpty()) {
                    m_writer.beginChildTasks();
                    if (!write(children, tier + 1))
                        return false;
                    m_writer.endChildTasks();
                }
            }
            m_writer.endTask();
        }
        return true;
    }

private:
    bool readTimings(const HVCDTask* task)
    {
        using Keys = HVCDTiming::Keys;
        static const QStringList columns{Keys::uuid.key(),         Keys::startDate.key(), Keys::endDate.key(),
                                         Keys::newDayOffset.key(), Keys::note.key(),      Keys::timezone.key(),
                                         Keys::origin.key()};
        enum { Uuid, Start, End, NewDay, Note, Zone, Origin };
        m_timings.clear();
        const auto date = [](const ManagedObjectContext::StoreRow& row, int column) {
            return row.hasValue(column) ? std::optional<Date>(Date(row.real(column))) : std::nullopt;
        };
        return m_context->readStoreRows(
            HVEntity::Timing, columns, Keys::task.key(), task, [&](const ManagedObjectContext::StoreRow& row) {
                XmlTimingValues timing;
                timing.uuid = row.text(Uuid);
                timing.start = date(row, Start);
                timing.end = date(row, End);
                timing.newDayOffset = row.hasValue(NewDay) ? qint32(row.integer(NewDay)) : -1;
                timing.note = row.text(Note);
                timing.timezone = row.text(Zone);
                if (row.hasValue(Origin))
                    timing.origin = m_identities.value(row.integer(Origin));
                m_timings.push_back(std::move(timing));
            });
    }

    HVManagedObjectContext* m_context;
    const XmlDataOrder& m_order;
    XmlDataWriter& m_writer;
    QHash<qint64, QString> m_identities; // the origins' identity texts by key
    std::vector<XmlTimingValues> m_timings; // one task's, the memory kept for the next
};

} // namespace

XmlDataDocument WholeStoreExport::stream(HVManagedObjectContext* context, XmlDataSink* sink, bool* readFailed)
{
    const XmlDataOrder order(context);
    XmlDataWriter writer(sink);
    for (const HVCDOrigin* origin : order.allOrigins())
        writer.writeOrigin(origin);
    StreamedTasks tasks(context, order, writer);
    const bool read = tasks.write(order.tasks(HVCDTask::getAllTier1CoreDataTasks_inContext(context)), 1);
    if (readFailed)
        *readFailed = !read;
    return writer.finish();
}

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
