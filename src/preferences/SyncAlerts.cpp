/*
 * Words the question put to the user when local and cloud data differ, and turns the identifier of
 * the pressed button into a number. getMergeConflictMessage() picks the wording by the object's
 * class, then by the name of the changed property. Throughout, the object itself supplies the
 * cloud side, while `value` or `valueTask` supplies the local side; swapping them would mislabel
 * the choices. Nothing here changes a task or timing or keeps state between calls.
 */
#include "preferences/SyncAlerts.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

namespace {

// Ends many of the messages. It brings its own leading space and full stop, so the text before it
// must have neither.
const QString kSince = QStringLiteral(" has been changed since the last connection with the cloud.");

QString taskText(const HVCDTask& task, const QString& type, const QVariant& value)
{
    const QString full = task.getFullTaskName();
    if (type == QLatin1String("taskName"))
        return QStringLiteral("A task's name has been changed since the last connection with the cloud.\nCloud value: "
                              "%1\nLocal value: %2")
            .arg(task.taskName(), value.toString());
    if (type == QLatin1String("taskDescription"))
        return QStringLiteral("The description of the task \"%1\"").arg(full) + kSince;
    if (type == QLatin1String("taskColor"))
        return QStringLiteral("The color of the task \"%1\"").arg(full) + kSince;
    if (type == QLatin1String("parentTask")) {
        // The local parent arrives as a UUID string and is looked up in the task's own context. A
        // value of another type, or a lookup that gives null, reads as "no parent task".
        const HVCDTask* local = value.typeId() == QMetaType::QString
                                    ? HVCDTask::getCoreDataTaskWithUUID(value.toString(), task.context())
                                    : nullptr;
        const QString localLine = local ? QStringLiteral("Local value: parent task: \"%1\"").arg(local->getFullTaskName())
                                        : QStringLiteral("Local value: no parent task");
        const HVCDTask* parent = task.parentTask();
        const QString cloudLine = parent
                                      ? QStringLiteral("Cloud value: parent task: \"%1\"").arg(parent->getFullTaskName())
                                      : QStringLiteral("Cloud value: no parent task");
        // One arg() call with all three texts replaces the markers in a single pass, so a task
        // name containing "%2" is left as it is. Chained calls would substitute inside it.
        return QStringLiteral("The task \"%1\" has been rearranged.\n%2\n%3").arg(full, cloudLine, localLine);
    }
    if (type == QLatin1String("date"))
        return QStringLiteral("The created date of task \"%1\"").arg(task.taskName()) + kSince;
    if (type == QLatin1String("isArchived")) {
        // A flag in conflict has two possible values, so the cloud side is taken as the opposite
        // of the local one instead of being read from the task: a local true gives "archived"
        // locally and "not archived" for the cloud.
        const bool archived = value.toBool();
        const QString local = archived ? QStringLiteral("archived") : QStringLiteral("not archived");
        const QString cloud = archived ? QStringLiteral("not archived") : QStringLiteral("archived");
        return QStringLiteral("The archived status of task \"%1\" has been changed since the last connection with the "
                              "cloud.\nCloud value: %2\nLocal value: %3")
            .arg(full, cloud, local);
    }
    // Merging has no pair of values to show, so the text says what each choice does.
    if (type == QLatin1String("merged"))
        return QStringLiteral("The task \"%1\" has been merged with one or more tasks since the last connection with "
                              "the cloud.\nUse Cloud: undo the merge\nUse Local: keep the merge")
            .arg(full);
    if (type == QLatin1String("rounding"))
        return QStringLiteral("The rounding of task \"%1\" has been changed since the last connection with the "
                              "cloud.\nDo you want the task's rounding setting as it was last synchronized to the "
                              "cloud or its local rounding setting?")
            .arg(full);
    // Property names are compared exactly, case included; one not matched above still gets a
    // sentence, without the task's name.
    return QStringLiteral("A value of a task") + kSince;
}

QString timingText(const HVCDTiming& timing, const QString& type, const HVCDTask* valueTask)
{
    const HVCDTask* owner = timing.task();
    // A timing without a task leaves the name empty between the quotes.
    const QString full = owner ? owner->getFullTaskName() : QString();
    // The middle part of a sentence: "The note", this and kSince together read as one, so it
    // starts with a space and ends without a full stop.
    const QString assigned = QStringLiteral(" of a timing that is assigned to the task \"%1\"").arg(full);
    if (type == QLatin1String("date"))
        return QStringLiteral("The date and/or duration") + assigned + kSince;
    if (type == QLatin1String("note"))
        return QStringLiteral("The note") + assigned + kSince;
    // The timing's present task is the cloud side. The local one must come already looked up in
    // `valueTask`; when that is null its line stays blank.
    if (type == QLatin1String("task"))
        return QStringLiteral("The assigned task of a timing has been changed since the last connection with the "
                              "cloud.\nCloud value: %1\nLocal value: %2")
            .arg(full, valueTask ? valueTask->getFullTaskName() : QString());
    if (type == QLatin1String("timezone"))
        return QStringLiteral("The time zone") + assigned + kSince;
    if (type == QLatin1String("newDay"))
        return QStringLiteral("The 'new day starts at' setting") + assigned + kSince;
    return QStringLiteral("A value of a timing") + kSince;
}

} // namespace

// A null object fails both casts and gets the general sentence. `valueTask` matters just for
// timings, and `value` just for tasks.
QString HVMergeConflictMessage::getMergeConflictMessage(const ManagedObject* object, const QString& type,
                                                        const QVariant& value, const HVCDTask* valueTask)
{
    if (const auto* task = dynamic_cast<const HVCDTask*>(object))
        return taskText(*task, type, value);
    if (const auto* timing = dynamic_cast<const HVCDTiming*>(object))
        return timingText(*timing, type, valueTask);
    return QStringLiteral("A value") + kSince;
}

int SyncAlertResponses::mergeConflictResponse(const QString& buttonIdentifier)
{
    // Exact match: any other identifier, even an empty one, gives 1, the same as choosing the
    // local side.
    return buttonIdentifier == QLatin1String("useCloud") ? 0 : 1;
}

// Compares beginnings, unlike mergeConflictResponse(), so an identifier may carry a suffix:
// "deleteAll" would give 1. Anything with neither beginning, including an empty identifier, gives
// 0.
int SyncAlertResponses::cloudDataAvailableResponse(const QString& buttonIdentifier)
{
    if (buttonIdentifier.startsWith(QLatin1String("continue")))
        return 2;
    if (buttonIdentifier.startsWith(QLatin1String("delete")))
        return 1;
    return 0;
}
