// A task of the first data model, as the transfer into the current store reads it.
#pragma once

#include "platform/objectgraph/ManagedObject.h"

#include <QList>

#include <optional>

class CoreDataTimedEntry;
class CoreDataUniqueID;
class ManagedObjectContext;

class CoreDataTask : public ManagedObject
{
public:
    QString taskName() const { return stringValue("taskName"); }
    QString taskDescription() const { return stringValue("taskDescription"); }
    // The colour in the old archived form.
    QByteArray taskColor() const { return dataValue("taskColor"); }
    std::optional<qint64> taskID() const;
    std::optional<qint64> viewPosition() const;
    qint32 createdDay() const { return qint32(intValue("createdDay")); }
    bool isArchived() const { return boolValue("isArchived"); }
    bool isVisibleInMenuBar() const { return boolValue("isVisibleInMenuBar"); }
    bool isVisibleInDataSelection() const { return boolValue("isVisibleInDataSelection"); }
    bool isVisibleDuringSearch() const { return boolValue("isVisibleDuringSearch"); }
    bool taskIsSelected() const { return boolValue("taskIsSelected"); }

    CoreDataTask* parentTask() const { return static_cast<CoreDataTask*>(toOne("parentTask")); }
    // In no particular order; the transfer sorts them by viewPosition.
    QList<CoreDataTask*> childTasks() const;
    QList<CoreDataTimedEntry*> timedEntries() const;
    QList<CoreDataUniqueID*> uniqueIDs() const;

    // The top-level tasks by viewPosition, from the application's first-version context;
    // empty without one.
    static QList<CoreDataTask*> getAllTier1CoreDataTasks();
    // The entries of the task with this task's taskID, by day number, from the
    // application's first-version context.
    QList<CoreDataTimedEntry*> getAllTimedEntriesOfThisTaskSortedByDay() const;
    // 0 without parent, 2 when the parent has a parent, else 1.
    qint32 numberOfAncestorTiers() const;

    // The same queries in a given context (the application's first-version context is one).
    static QList<CoreDataTask*> getAllTier1CoreDataTasks_inContext(ManagedObjectContext* context);
    QList<CoreDataTimedEntry*> getAllTimedEntriesOfThisTaskSortedByDay_inContext(ManagedObjectContext* context) const;
};
