/*
 * Describes the first-version store as an object graph of three entities and hands out one shared
 * model of it. Tasks form a tree through parentTask and childTasks, own timed entries, and both
 * tasks and entries own unique ids. Each relationship names its inverse on the other entity, so
 * the two sides must be changed together. The model is built in full and finalized before a caller
 * can see it.
 */
#include "model/repairs/HVV1Model.h"

#include "model/repairs/CoreDataTask.h"
#include "model/repairs/CoreDataTimedEntry.h"
#include "model/repairs/CoreDataUniqueID.h"

#include "platform/objectgraph/ManagedObjectModel.h"

#include <memory>

namespace {

using T = AttributeType;

std::unique_ptr<ManagedObjectModel> buildModel()
{
    // The entities name one another before they are all added, as the task does with its entries,
    // so finalizing waits until the third is in place.
    auto model = std::make_unique<ManagedObjectModel>(HVV1Model::kModelVersion);
    // Deleting a task takes its subtasks, entries and ids along; an entry takes its ids.
    model->addEntity(HVV1Entity::Task)
        .addAttribute("taskName", T::String)
        .addAttribute("taskDescription", T::String)
        .addAttribute("taskColor", T::Data)
        .addAttribute("taskID", T::Int64, {}, Indexed::Yes)
        .addAttribute("viewPosition", T::Int64)
        .addAttribute("createdDay", T::Int32, 0)
        .addAttribute("isArchived", T::Bool, false)
        .addAttribute("isVisibleInMenuBar", T::Bool, true)
        .addAttribute("isVisibleInDataSelection", T::Bool, true)
        .addAttribute("isVisibleDuringSearch", T::Bool, false)
        .addAttribute("taskIsSelected", T::Bool, false)
        .addToOne("parentTask", HVV1Entity::Task, "childTasks")
        .addToMany("childTasks", HVV1Entity::Task, "parentTask", DeleteRule::Cascade)
        .addToMany("timedEntries", HVV1Entity::TimedEntry, "task", DeleteRule::Cascade)
        .addToMany("uniqueIDs", HVV1Entity::UniqueID, "task", DeleteRule::Cascade)
        .setFactory<CoreDataTask>();
    // The offset has no default here, while the unique id's starts at 0.
    model->addEntity(HVV1Entity::TimedEntry)
        .addAttribute("startDate", T::Date)
        .addAttribute("endDate", T::Date)
        .addAttribute("maxDate", T::Date)
        .addAttribute("absDay", T::Int32, 0, Indexed::Yes)
        .addAttribute("day", T::Int32, 0)
        .addAttribute("duration", T::Double, 0.0)
        .addAttribute("notes", T::String)
        .addAttribute("timezoneOffset", T::Int32)
        .addAttribute("fullTaskName", T::String)
        // The stored name list is not read back; the entry's path comes from its task.
        .addAttribute("taskNameArray", T::Data)
        .addToOne("task", HVV1Entity::Task, "timedEntries")
        .addToMany("uniqueIDs", HVV1Entity::UniqueID, "timedEntry", DeleteRule::Cascade)
        .setFactory<CoreDataTimedEntry>();
    // An id can point to a task, an entry or both, and deleting either owner removes it.
    model->addEntity(HVV1Entity::UniqueID)
        .addAttribute("uid", T::Int64, 0)
        .addAttribute("tid", T::Int64, 0)
        .addAttribute("origin", T::Int16, 0)
        .addAttribute("timezoneOffset", T::Int32, 0)
        .addAttribute("seconds", T::Double, 0.0)
        .addAttribute("date", T::Date)
        .addToOne("task", HVV1Entity::Task, "uniqueIDs")
        .addToOne("timedEntry", HVV1Entity::TimedEntry, "uniqueIDs")
        .setFactory<CoreDataUniqueID>();
    // A model that does not finalize ends the program here, with the reason in the message, so no
    // caller has to handle a null or half-built model.
    QString error;
    if (!model->finalize(&error))
        qFatal("The first-version data model is broken: %s", qPrintable(error));
    return model;
}

} // namespace

const ManagedObjectModel& HVV1Model::model()
{
    // Later calls reuse this instance, so the returned reference stays valid until static
    // destruction.
    static const std::unique_ptr<ManagedObjectModel> s_model = buildModel();
    return *s_model;
}
