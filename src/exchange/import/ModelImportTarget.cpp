/*
 * Turns the readers' plain values into model records on one context and answers their look-ups.
 * The handles given out are the record pointers themselves, cast back on return. The first
 * findTask or timingExists indexes the context's tasks and timings; from then on createTask and
 * createTiming add what they make, while before it they leave the indexes alone, because the later
 * fetch covers their records. deleteAllRecords is static and updates no index, so it has to run
 * before a target on the same context does its first look-up.
 */
#include "exchange/import/ModelImportTarget.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

namespace {

// The cast is unchecked, and origin and task handles are both void pointers, so the compiler does
// not catch one passed for the other.
HVCDOrigin* origin(ImportTarget::Origin o)
{
    return static_cast<HVCDOrigin*>(o);
}
HVCDTask* task(ImportTarget::Task t)
{
    return static_cast<HVCDTask*>(t);
}

} // namespace

QList<ImportTarget::Origin> ModelImportTarget::allOrigins()
{
    QList<Origin> result;
    for (HVCDOrigin* o : HVCDOrigin::getAllOrigins_inContext(m_context))
        result.append(o);
    return result;
}

ImportTarget::OriginKey ModelImportTarget::keyOf(Origin o)
{
    return {origin(o)->udid(), origin(o)->uid(), origin(o)->type()};
}

ImportTarget::Origin ModelImportTarget::originFromDescription(const OriginValues& values)
{
    return HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(values.device, values.deviceNameChanged,
                                                                 values.key.udid, values.user, values.userNameChanged,
                                                                 values.key.uid, values.key.type, m_context);
}

ImportTarget::Origin ModelImportTarget::originOfThisDevice(qint16 type)
{
    return HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(type, m_context);
}

void ModelImportTarget::indexTask(HVCDTask* t)
{
    // The position is the number of tasks indexed so far: after three tasks the next gets 3.
    // Inserting under a uuid or former id already present replaces the entry, so within each index
    // the later task wins too.
    m_taskOrder.insert(t, m_taskOrder.size());
    if (!t->uuid().isNull())
        m_tasksByUuid.insert(t->uuid(), t);
    // Former ids "a///b" give the two keys "a" and "b"; skipping empty parts keeps the empty
    // string from becoming a key.
    for (const QString& id : t->uids().split(QStringLiteral("///"), Qt::SkipEmptyParts))
        m_tasksByFormerId.insert(id, t);
}

void ModelImportTarget::index()
{
    if (m_indexed)
        return;
    m_indexed = true;
    for (HVCDTask* t : m_context->fetch<HVCDTask>(HVEntity::Task))
        indexTask(t);
    const QList<HVCDTiming*> timings = m_context->fetch<HVCDTiming>(HVEntity::Timing);
    m_timingUuids.reserve(timings.size());
    for (HVCDTiming* timing : timings)
        m_timingUuids.insert(timing->uuid());
}

ImportTarget::Task ModelImportTarget::findTask(const QString& uuidOrUid)
{
    // As HVCDTask::getCoreDataTaskWithUUIDOrUID: the uuid or a whole former id; of two
    // matches, the later task.
    if (uuidOrUid.isNull())
        return nullptr;
    index();
    HVCDTask* byUuid = m_tasksByUuid.value(uuidOrUid);
    HVCDTask* byFormerId = m_tasksByFormerId.value(uuidOrUid);
    // With the uuid's match at position 2 and the former id's at position 5, the second is
    // returned. If both are the same task, either branch gives it.
    if (byUuid && byFormerId)
        return m_taskOrder.value(byUuid) > m_taskOrder.value(byFormerId) ? byUuid : byFormerId;
    return byUuid ? byUuid : byFormerId;
}

ImportTarget::Task ModelImportTarget::createTask(const TaskValues& values, Task parent)
{
    HVCDTask::ImportOrigins origins;
    // Null handles are dropped here, so an origin that could not be resolved does not reach the
    // creator.
    for (Origin o : values.origins)
        if (o)
            origins.objects.append(origin(o));
    origins.types = values.originTypes;
    HVCDTask* made = HVCDTask::createCoreDataTaskImportWithUUID(
        values.uuid, values.uids, values.name, values.createdDay, values.date, values.description, values.color,
        task(parent), values.archived, origins, values.rounding, m_context, &m_chain);
    if (made && m_indexed)
        indexTask(made);
    return made;
}

bool ModelImportTarget::taskHasTimings(Task t)
{
    return !task(t)->timings().isEmpty();
}

bool ModelImportTarget::timingExists(const QString& uuid)
{
    index();
    return m_timingUuids.contains(uuid);
}

bool ModelImportTarget::createTiming(const TimingValues& values, Task t)
{
    // A running timing is written with the reference date as its end: it is made as a
    // timing of no length and then set running again.
    TimingValues madeValues = values;
    // The end alone does not mark a running timing: the start must also lie after the reference
    // date. A timing that starts at or before that date and ends on it is kept as an ordinary
    // finished one.
    const bool running = values.start && values.end && *values.end == Date::referenceDate()
                         && Date::referenceDate() < *values.start;
    // The creator refuses a start after the end, which the marker end would be; an end equal to
    // the start gets past that.
    if (running)
        madeValues.end = values.start;
    const HVOriginArgument timingOrigin = values.origin ? HVOriginArgument(origin(values.origin)) : HVOriginArgument(qint64(values.originType));
    HVCDTiming* made = nullptr;
    // A fixed offset selects the older formats' creator, and the new-day offset and zone name are
    // then ignored. The 14-hour limit itself is accepted: 50400 seconds is kept, 50401 becomes 0.
    if (values.fixedOffset) {
        // No zone is further than 14 hours from UTC: such an offset is taken as UTC.
        const qint32 offset = qAbs(*values.fixedOffset) > 14 * 3600 ? 0 : *values.fixedOffset;
        made = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
            madeValues.start, madeValues.end, values.maxDate, offset, task(t), values.note, values.uuid,
            timingOrigin, values.billing, m_context);
    } else {
        made = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
            madeValues.start, madeValues.end, values.newDayOffset, values.timezone.isEmpty() ? QString() : values.timezone,
            task(t), values.note, values.uuid, timingOrigin, values.billing, m_context);
    }
    if (made && running)
        made->setEndDate(Date::referenceDate());
    // Recording the uuid lets timingExists report a repeat of it later in the same file.
    if (made && m_indexed)
        m_timingUuids.insert(values.uuid);
    return made != nullptr;
}

void ModelImportTarget::finish(const QList<Task>& createdTasks)
{
    QList<HVCDTask*> tasks;
    tasks.reserve(createdTasks.size());
    for (Task t : createdTasks)
        tasks.append(task(t));
    HVCDTask::selectAllTier1TasksAndDeslectAllOthersWithinArray(tasks);
}

bool ModelImportTarget::deleteAllRecords(HVManagedObjectContext* context, bool andOrigins)
{
    QList<QString> entities{HVEntity::Timing, HVEntity::Task, HVEntity::TimingSet};
    if (andOrigins)
        entities.append(HVEntity::Origin);
    for (const QString& entity : entities) {
        StoreError error;
        // A failure here can come after earlier entities were already deleted: if the task fetch
        // fails, the timings are gone from the context, which is why the caller has to discard its
        // changes.
        const QList<ManagedObject*> objects = context->fetch<ManagedObject>(entity, {}, {}, &error);
        if (error.isError())
            return false;
        for (ManagedObject* object : objects)
            context->deleteObject(object);
    }
    context->processPendingChanges();
    return true;
}
