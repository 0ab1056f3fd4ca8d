// A task of the first data model, as the transfer into the current store reads it.
#pragma once

#include "model/repairs/HVV1Model.h"
#include "model/store/HVEntityProperty.h"

#include "platform/objectgraph/ManagedObject.h"

#include <QList>

#include <optional>

class CoreDataTimedEntry;
class CoreDataUniqueID;
class ManagedObjectContext;

class CoreDataTask : public ManagedObject
{
public:
    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVV1Model::model, HVV1Entity::Task};
        static inline const HVAttribute<QString> taskName{entity, "taskName"};
        static inline const HVAttribute<QString> taskDescription{entity, "taskDescription"};
        static inline const HVAttribute<QByteArray> taskColor{entity, "taskColor"};
        static inline const HVAttribute<std::optional<qint64>> taskID{entity, "taskID"};
        static inline const HVAttribute<std::optional<qint64>> viewPosition{entity, "viewPosition"};
        static inline const HVAttribute<qint32> createdDay{entity, "createdDay"};
        static inline const HVAttribute<bool> isArchived{entity, "isArchived"};
        static inline const HVAttribute<bool> isVisibleInMenuBar{entity, "isVisibleInMenuBar"};
        static inline const HVAttribute<bool> isVisibleInDataSelection{entity, "isVisibleInDataSelection"};
        static inline const HVAttribute<bool> isVisibleDuringSearch{entity, "isVisibleDuringSearch"};
        static inline const HVAttribute<bool> taskIsSelected{entity, "taskIsSelected"};
        static inline const HVToOne<CoreDataTask> parentTask{entity, "parentTask"};
        static inline const HVToMany<CoreDataTask> childTasks{entity, "childTasks"};
        static inline const HVToMany<CoreDataTimedEntry> timedEntries{entity, "timedEntries"};
        static inline const HVToMany<CoreDataUniqueID> uniqueIDs{entity, "uniqueIDs"};
    };

    QString taskName() const { return Keys::taskName.get(this); }
    QString taskDescription() const { return Keys::taskDescription.get(this); }
    // The colour in the old archived form.
    QByteArray taskColor() const { return Keys::taskColor.get(this); }
    std::optional<qint64> taskID() const { return Keys::taskID.get(this); }
    std::optional<qint64> viewPosition() const { return Keys::viewPosition.get(this); }
    qint32 createdDay() const { return Keys::createdDay.get(this); }
    bool isArchived() const { return Keys::isArchived.get(this); }
    bool isVisibleInMenuBar() const { return Keys::isVisibleInMenuBar.get(this); }
    bool isVisibleInDataSelection() const { return Keys::isVisibleInDataSelection.get(this); }
    bool isVisibleDuringSearch() const { return Keys::isVisibleDuringSearch.get(this); }
    bool taskIsSelected() const { return Keys::taskIsSelected.get(this); }

    CoreDataTask* parentTask() const { return Keys::parentTask.get(this); }
    // In no particular order; the transfer sorts them by viewPosition.
    QList<CoreDataTask*> childTasks() const { return Keys::childTasks.get(this); }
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
