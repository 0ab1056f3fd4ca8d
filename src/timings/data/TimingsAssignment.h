// Moving the table's rows to another task, and the tasks the two assign menus offer.
//
// assign: the target (by uuid) must exist and have no children; every row whose task
// differs moves (a timing set moves all its timings), as one "Assign Task" step, saved.
// When no row changed the step is empty and the answer says so (the table then plays the
// refusal sound).
//
// The menus' entries: "Assign to recent Task" lists the recent tasks by their recent-task
// paths; "Assign to Task" the task tree in its order, three tiers at most, a parent as a
// submenu. While any selected row runs, archived tasks and parents without unarchived
// children are left out. Main thread; no widgets.
#pragma once

#include <QList>
#include <QString>

class HVManagedObjectContext;
class ManagedObject;

struct TimingsAssignEntry
{
    QString title;
    // The task's uuid for an item that assigns; empty for a parent (a submenu).
    QString uuid;
    QList<TimingsAssignEntry> children;
};

class TimingsAssignment
{
public:
    enum class Result { Refused, Unchanged, Changed };

    static Result assign(const QList<ManagedObject*>& rows, const QString& taskUuid, HVManagedObjectContext* context);

    static QList<TimingsAssignEntry> recentTasks(HVManagedObjectContext* context);
    static QList<TimingsAssignEntry> taskTree(HVManagedObjectContext* context, bool unarchivedOnly);
};
