/*
 * Builds the one object model that HVModelSchema::model() hands out. Each add function describes
 * one entity and names the C++ class its factory makes; buildModel() runs them all and then
 * finalizes the result. Relationships refer to their target and inverse by name, so both ends have
 * to agree: Task's "timings" names the inverse "task", and Timing's "task" names "timings". A
 * rename on one side needs the same rename on the other, and in the property keys of the entity
 * classes.
 */
#include "model/store/HVModelSchema.h"

#include "model/records/HVCDExportPreferences.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVCDPreferences.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/objectgraph/ManagedObjectModel.h"

#include <QDebug>

namespace {

using T = AttributeType;

// Tasks form a tree through parentTask and childTasks, and a chain through prevTask and nextTask,
// which are each other's inverse. Deleting a task takes its timings and timing sets with it by
// cascade; childTasks and origins name no rule of their own and get the default of addToMany.
void addTask(ManagedObjectModel& model)
{
    // The {} before Indexed::Yes fills the place of the default, so uuid is indexed without a
    // default of its own, while isArchived is indexed and starts false.
    model.addEntity(HVEntity::Task)
        .addAttribute("taskName", T::String)
        .addAttribute("taskDescription", T::String)
        .addAttribute("taskColor", T::Data)
        .addAttribute("uuid", T::String, {}, Indexed::Yes)
        .addAttribute("uids", T::String)
        .addAttribute("createdDay", T::Int32, 0)
        .addAttribute("date", T::Date)
        .addAttribute("updatedDate", T::Date)
        .addAttribute("isArchived", T::Bool, false, Indexed::Yes)
        .addAttribute("isVisibleInMenuBar", T::Bool, true)
        .addAttribute("isVisibleInDataSelection", T::Bool, true)
        .addAttribute("isVisibleDuringSearch", T::Bool, false)
        .addAttribute("taskIsSelected", T::Bool, false)
        .addAttribute("rounding", T::Int16, -1)
        .addToOne("parentTask", HVEntity::Task, "childTasks")
        .addToMany("childTasks", HVEntity::Task, "parentTask")
        .addToOne("prevTask", HVEntity::Task, "nextTask")
        .addToOne("nextTask", HVEntity::Task, "prevTask")
        .addToMany("timings", HVEntity::Timing, "task", DeleteRule::Cascade)
        .addToMany("timingSets", HVEntity::TimingSet, "task", DeleteRule::Cascade)
        .addToMany("origins", HVEntity::Origin, "tasks")
        .setFactory<HVCDTask>();
}

// A timing is tied to timing sets by two separate relationships: timingSets, many to many, and
// firstTimingSet, to one. Each has its own inverse (timings and firstTimings), so linking a timing
// through one does not by itself link it through the other. newDayOffset starts at -1, which keeps
// an untouched record distinct from a stored offset of 0.
void addTiming(ManagedObjectModel& model)
{
    model.addEntity(HVEntity::Timing)
        .addAttribute("startDate", T::Date, {}, Indexed::Yes)
        .addAttribute("endDate", T::Date, {}, Indexed::Yes)
        .addAttribute("note", T::String)
        .addAttribute("timezone", T::String)
        .addAttribute("newDayOffset", T::Int32, -1)
        .addAttribute("uuid", T::String, {}, Indexed::Yes)
        .addAttribute("modified", T::Date)
        .addAttribute("billing", T::Int16, 0)
        .addToOne("task", HVEntity::Task, "timings")
        .addToOne("origin", HVEntity::Origin, "timings")
        .addToMany("timingSets", HVEntity::TimingSet, "timings")
        .addToOne("firstTimingSet", HVEntity::TimingSet, "firstTimings")
        .setFactory<HVCDTiming>();
}

// The duration starts at 0 but roundedDuration at -1, so a rounded result of 0 differs from the
// initial value. cachedRounding shares its type and its default of -1 with the task's rounding.
// Neither link to timings cascades here; the cascades are declared on the task.
void addTimingSet(ManagedObjectModel& model)
{
    model.addEntity(HVEntity::TimingSet)
        .addAttribute("absDay", T::Int32, 0, Indexed::Yes)
        .addAttribute("day", T::Int32, 0)
        .addAttribute("duration", T::Double, 0.0)
        .addAttribute("roundedDuration", T::Double, -1.0)
        .addAttribute("cachedRounding", T::Int16, -1)
        .addAttribute("running", T::Bool, false)
        .addToOne("task", HVEntity::Task, "timingSets")
        .addToMany("timings", HVEntity::Timing, "timingSets")
        .addToMany("firstTimings", HVEntity::Timing, "firstTimingSet")
        .setFactory<HVCDTimingSet>();
}

// A task can have several origins, since tasks and origins are many to many, but a timing has at
// most one, because its side of the link is to-one.
void addOrigin(ManagedObjectModel& model)
{
    model.addEntity(HVEntity::Origin)
        .addAttribute("udid", T::String, {}, Indexed::Yes)
        .addAttribute("uid", T::Int32, 0)
        .addAttribute("type", T::Int16, 0)
        .addAttribute("device", T::String)
        .addAttribute("deviceNameChanged", T::Date)
        .addAttribute("user", T::String)
        .addAttribute("userNameChanged", T::Date)
        .addToMany("tasks", HVEntity::Task, "origins")
        .addToMany("timings", HVEntity::Timing, "origin")
        .setFactory<HVCDOrigin>();
}

// This entity has no relationships. The uuid defaults to a constant, so each new record starts
// with the same uuid and can be found by it.
void addPreferences(ManagedObjectModel& model)
{
    model.addEntity(HVEntity::Preferences)
        .addAttribute("newDay", T::Int32, 0)
        .addAttribute("allowMultipleTimers", T::Bool, false)
        .addAttribute("uuid", T::String, QString(HVCDPreferences::kUUID))
        .setFactory<HVCDPreferences>();
}

void addExportPreferences(ManagedObjectModel& model)
{
    // Held by reference, because the attributes have to land in the entity inside the model, not
    // in a copy.
    auto& e = model.addEntity(HVEntity::ExportPreferences);
    // Defaults of a new record: CSV with titles, dates, times, durations and notes, the
    // first item of every menu; images as PNG with a legend.
    e.addAttribute("timingsExport", T::Int16, 0)
        .addAttribute("csvEncoding", T::Int16, 0)
        .addAttribute("csvDelimiter", T::Int16, 0)
        .addAttribute("csvRounding", T::Int16, 0)
        .addAttribute("csvDateFormat", T::Int16, 0)
        .addAttribute("csvDurationFormat", T::Int16, 0)
        .addAttribute("csvSplitTask", T::Bool, false)
        .addAttribute("csvDurations", T::Bool, true)
        .addAttribute("csvShowSeconds", T::Bool, false)
        .addAttribute("csvTotalTime", T::Bool, true)
        .addAttribute("csvStartDates", T::Bool, true)
        .addAttribute("csvEndDates", T::Bool, false)
        .addAttribute("csvStartTimes", T::Bool, true)
        .addAttribute("csvEndTimes", T::Bool, true)
        .addAttribute("csvColumnTitles", T::Bool, true)
        .addAttribute("csvNotes", T::Bool, true)
        .addAttribute("csvTaskDescriptions", T::Bool, false)
        .addAttribute("csvTaskDescInNotes", T::Bool, false)
        .addAttribute("csvRoundedDurations", T::Bool, false)
        .addAttribute("csvRoundedEndTimes", T::Bool, false)
        .addAttribute("imageFileType", T::Int16, 1)
        .addAttribute("imageTransparent", T::Bool, false)
        .addAttribute("imageQuality", T::Int16, 80)
        .addAttribute("imageLegend", T::Bool, true)
        .addAttribute("imageLegendFullName", T::Bool, false)
        .addAttribute("uuid", T::String)
        .setFactory<HVCDExportPreferences>();
}

// Entities refer to ones added later: addTask() names HVEntity::Timing before addTiming() has run.
// The links can therefore be checked as a whole only after the last add call, which is why
// finalize() comes at the end.
std::unique_ptr<ManagedObjectModel> buildModel()
{
    auto model = std::make_unique<ManagedObjectModel>(HVModelSchema::kModelVersion);
    addTask(*model);
    addTiming(*model);
    addTimingSet(*model);
    addOrigin(*model);
    addPreferences(*model);
    addExportPreferences(*model);
    QString error;
    // A model that fails here is a mistake in the declarations above, not a condition to recover
    // from at run time; qFatal ends the program with the reason.
    if (!model->finalize(&error))
        qFatal("The data model is broken: %s", qPrintable(error));
    return model;
}

} // namespace

// The model stays at one address until the program ends. HVProperty relies on this, as it keeps a
// pointer to its entity description after the first look-up.
const ManagedObjectModel& HVModelSchema::model()
{
    static const std::unique_ptr<ManagedObjectModel> s_model = buildModel();
    return *s_model;
}
