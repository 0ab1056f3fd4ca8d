/*
 * Builds fetch conditions for the task lists, each as an object-store predicate paired with its
 * text. Small helpers compare a flag with 1 or 0, and the public functions join them, following
 * key paths to parents, grandparents and children. The considered tasks are chosen first by
 * selection state and then by mode, and combinations without a condition of their own end in
 * none(). The text is written by hand beside the predicate, so a change to one half has to be made
 * in the other.
 */
#include "app/tasklists/HVTaskPredicates.h"

#include "model/tasks/HVCDTask.h"

using namespace pred;

namespace {

Predicate isTrue(const QString& keyPath)
{
    return key(keyPath) == 1;
}

// Tests the fetched task itself. Joined with a condition on an ancestor it says nothing about
// whether that ancestor is archived.
Predicate isCurrent()
{
    return key(QStringLiteral("isArchived")) == 0;
}

Predicate isArchived()
{
    return isTrue(QStringLiteral("isArchived"));
}

} // namespace

HVDescribedPredicate HVTaskPredicates::visibleInMenuBar()
{
    return {isTrue(QStringLiteral("isVisibleInMenuBar")) && isCurrent(),
            QStringLiteral("isVisibleInMenuBar == 1 AND isArchived == 0")};
}

HVDescribedPredicate HVTaskPredicates::visibleDuringSearch()
{
    return {isTrue(QStringLiteral("isVisibleDuringSearch")) && isCurrent(),
            QStringLiteral("isVisibleDuringSearch == 1 AND isArchived == 0")};
}

HVDescribedPredicate HVTaskPredicates::taskTree(HVShowTasks mode)
{
    switch (mode) {
    case HVShowTasks::All:
        return {isTrue(QStringLiteral("isVisibleInDataSelection")), QStringLiteral("isVisibleInDataSelection == 1")};
    case HVShowTasks::Current:
        return {isTrue(QStringLiteral("isVisibleInDataSelection")) && isCurrent(),
                QStringLiteral("isVisibleInDataSelection == 1 AND isArchived == 0")};
    // This mode leaves out the isVisibleInDataSelection test, so hidden archived tasks are fetched
    // too. In a controller with an owner, archivedView() uses them to find their parents and then
    // drops them.
    case HVShowTasks::Archived:
        return {isArchived(), QStringLiteral("isArchived == 1")};
    case HVShowTasks::None:
        break;
    }
    return none();
}

HVDescribedPredicate HVTaskPredicates::none()
{
    // A comparison that cannot be met, not an empty predicate: HVTasksArrayController takes an
    // empty one as matching every task.
    return {key(QStringLiteral("taskIsSelected")) == 10, QStringLiteral("taskIsSelected == 10")};
}

HVDescribedPredicate HVTaskPredicates::consideredTasks(HVSelectionState state, HVShowTasks mode,
                                                       const HVCDTask* selectedAlone)
{
    const Predicate visible = isTrue(QStringLiteral("isVisibleInDataSelection"));
    const Predicate selected = isTrue(QStringLiteral("taskIsSelected"));
    const Predicate parentSelected = isTrue(QStringLiteral("parentTask.taskIsSelected"));
    // Selection carries down two levels. With A selected, its child B and grandchild C match
    // through A in mode All, but a child of C does not.
    const Predicate grandparentSelected = isTrue(QStringLiteral("parentTask.parentTask.taskIsSelected"));
    switch (state) {
    case HVSelectionState::OneTask: {
        if (!selectedAlone)
            return none();
        const QString uuid = selectedAlone->uuid();
        // The task is matched by uuid, so the taskIsSelected flags play no part in this state.
        const Predicate self = key(QStringLiteral("uuid")) == uuid;
        const Predicate child = key(QStringLiteral("parentTask.uuid")) == uuid;
        const Predicate grandchild = key(QStringLiteral("parentTask.parentTask.uuid")) == uuid;
        switch (mode) {
        case HVShowTasks::All:
            return {self || child || grandchild,
                    QStringLiteral("uuid = %@ OR parentTask.uuid = %@ OR parentTask.parentTask.uuid = %@")};
        case HVShowTasks::Current:
            // An archived task selected alone gives an empty list here, even when it has children
            // that are not archived.
            if (selectedAlone->isArchived())
                return none();
            // The task itself needs no archive test, because an archived one has already returned
            // above.
            return {self || (child && isCurrent()) || (grandchild && isCurrent()),
                    QStringLiteral("uuid = %@ OR (parentTask.uuid = %@ AND isArchived = 0) OR "
                                   "(parentTask.parentTask.uuid = %@ AND isArchived = 0)")};
        case HVShowTasks::Archived:
            // The task itself is matched whether archived or not: a current task with one archived
            // and one current child gives itself and the archived child.
            return {self || (isArchived() && child) || (isArchived() && grandchild),
                    QStringLiteral("uuid = %@ OR (isArchived == 1 AND parentTask.uuid = %@) OR "
                                   "(isArchived == 1 AND parentTask.parentTask.uuid = %@)")};
        case HVShowTasks::None:
            break;
        }
        return none();
    }
    case HVSelectionState::SomeTasks:
        switch (mode) {
        case HVShowTasks::All:
            return {selected || parentSelected || grandparentSelected,
                    QStringLiteral("taskIsSelected == 1 OR parentTask.taskIsSelected == 1 OR "
                                   "parentTask.parentTask.taskIsSelected == 1")};
        case HVShowTasks::Current:
            // The archive test applies to the matched task at each level, so a current child of a
            // selected but archived parent is still included.
            return {(selected && isCurrent()) || (parentSelected && isCurrent()) || (grandparentSelected && isCurrent()),
                    QStringLiteral("(taskIsSelected == 1 AND isArchived == 0) OR (parentTask.taskIsSelected == 1 AND "
                                   "isArchived == 0) OR (parentTask.parentTask.taskIsSelected == 1 AND isArchived == 0)")};
        case HVShowTasks::Archived:
            return archivedViewOfSomeTasks();
        case HVShowTasks::None:
            break;
        }
        return none();
    // Here the selection flags are ignored and visibility in the tree decides.
    case HVSelectionState::AllTasks:
        switch (mode) {
        case HVShowTasks::All:
            return {visible, QStringLiteral("isVisibleInDataSelection == 1")};
        case HVShowTasks::Current:
            return {visible && isCurrent(), QStringLiteral("isVisibleInDataSelection == 1 && isArchived == 0")};
        case HVShowTasks::Archived:
            return {visible && isArchived(), QStringLiteral("isVisibleInDataSelection == 1 && isArchived == 1")};
        case HVShowTasks::None:
            break;
        }
        return none();
    case HVSelectionState::NoTask:
        break;
    }
    return none();
}

HVDescribedPredicate HVTaskPredicates::archivedViewOfSomeTasks()
{
    const Predicate selected = isTrue(QStringLiteral("taskIsSelected"));
    const Predicate parentSelected = isTrue(QStringLiteral("parentTask.taskIsSelected"));
    const Predicate grandparentSelected = isTrue(QStringLiteral("parentTask.parentTask.taskIsSelected"));
    const Predicate archivedChild = any(QStringLiteral("childTasks"), isArchived());
    // The inner count is taken for each child and the outer one counts the children where it is
    // not 0. If a task has children B with two archived children and C with none, the inner counts
    // are 2 and 0, the outer count is 1, and the task matches.
    const Predicate childWithArchivedChild =
        countWhere(QStringLiteral("childTasks"), countWhere(QStringLiteral("childTasks"), isArchived()) != 0) != 0;
    // The first three groups match archived tasks. The last one adds tasks that are not archived
    // themselves but have something archived one or two levels below. It leaves out
    // grandparentSelected, so a current grandchild of a selected task does not match through that
    // grandparent.
    return {(selected && isArchived()) || (isArchived() && parentSelected) || (isArchived() && grandparentSelected) ||
                ((selected || parentSelected) && (isArchived() || archivedChild || childWithArchivedChild)),
            QStringLiteral("(taskIsSelected = 1 AND isArchived = 1) OR (isArchived = 1 AND parentTask.taskIsSelected = 1) "
                           "OR (isArchived = 1 AND parentTask.parentTask.taskIsSelected = 1) OR ((taskIsSelected == 1 OR "
                           "parentTask.taskIsSelected == 1) AND (isArchived == 1 OR ANY childTasks.isArchived == 1 OR 0 != "
                           "SUBQUERY(childTasks, $x, (0 != SUBQUERY($x.childTasks, $y, $y.isArchived == 1).@count)).@count))")};
}
