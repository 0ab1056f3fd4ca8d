/*
 * Finds and creates tasks and timings in the model for the rows of a CSV import. The first search
 * with a non-empty name fills a table of tasks that carry the CSV origin type, and later searches
 * and creations share it. Tasks without that origin are not matched, even when their names are
 * equal.
 */
#include "exchange/csvimport/ModelCsvImportTarget.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"

namespace {

HVCDTask* task(CsvImportTarget::Task t)
{
    return static_cast<HVCDTask*>(t);
}

bool madeByCsvImport(const HVCDTask* t)
{
    for (const HVCDOrigin* origin : t->origins())
        if (origin && origin->type() == CsvImportTarget::kOriginType)
            return true;
    return false;
}

} // namespace

void ModelCsvImportTarget::index()
{
    if (m_indexed)
        return;
    m_indexed = true;
    // In fetch order, so that of several tasks of one name the last is kept.
    for (HVCDTask* t : HVCDTask::getAllTasks_inContext(m_context))
        if (madeByCsvImport(t))
            m_tasks.insert(Key{t->parentTask(), t->taskName()}, t);
}

CsvImportTarget::Task ModelCsvImportTarget::findTask(const QString& name, Task parent)
{
    if (name.isEmpty())
        return nullptr;
    index();
    // A null parent is a key like any other and stands for the top level; a name not in the table
    // gives null.
    return m_tasks.value(Key{task(parent), name});
}

CsvImportTarget::Task ModelCsvImportTarget::createTask(const QString& name, Task parent)
{
    HVCDTask* made = HVCDTask::createCoreDataTaskImport(name, Clock::shared().now(), task(parent), kOriginType,
                                                         m_context);
    // Before the table exists the new task is not added here; the fetch that builds the table is
    // relied on to bring it.
    if (made && m_indexed)
        m_tasks.insert(Key{task(parent), name}, made);
    return made;
}

bool ModelCsvImportTarget::createTiming(Date start, Date end, Task t, const QString& notes)
{
    // The import's origin is found once: the timings of one pass share it.
    if (!m_origin)
        m_origin = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(kOriginType, m_context);
    return HVCDTiming::createCoreDataTimingWithStartDate_andOriginObject(start, end, task(t), notes, m_origin,
                                                                         QString(), m_context)
           != nullptr;
}
