// The listed tasks of one task list (the panel's table, the task tree): the tasks of the
// main context that its fetch predicate matches, arranged in the order of the display
// chain (each task followed by its descendants) instead of by sort keys, and, for the
// instance that has an owner (the task tree), by the rules of the archived view.
//
// Content: fetched with the fetch predicate at construction, when the predicate changes,
// on fetch(), and once per event loop turn after the context reports changed tasks (its
// "objects did change" notification). Arrangement: after every fetch, on
// rearrangeObjects() and on "HVRearrangeTaskArrays" (the shell posts it after a save that
// changed the chain or an archive state).
//
// arrangedObjectsParentTaskChanged() stands for the other platform's observation of
// "arrangedObjects.parentTask": it is emitted whenever an arrangement changes the arranged
// tasks (which, or their order) or the parent of one of them.
//
// A broken chain never hides a listed task. When the walk along the chain meets a task
// twice (a circle) or does not reach every listed task (a chain in pieces), the chain is
// repaired at once (fixTaskChain_inContext), the fetched order is shown, and the list is
// arranged again 0.5 s later through the Scheduler (cancelled when the controller goes).
//
// Main thread only. The context must outlive the controller.
#pragma once

#include "app/tasklists/HVDescribedPredicate.h"

#include <QList>
#include <QObject>
#include <QString>

class HVCDTask;
class HVManagedObjectContext;

class HVTasksArrayController : public QObject
{
    Q_OBJECT

public:
    // Fetches at once with `fetchPredicate` (none: every task).
    explicit HVTasksArrayController(HVManagedObjectContext* context, HVDescribedPredicate fetchPredicate = {},
                                    QObject* parent = nullptr);
    ~HVTasksArrayController() override;

    HVManagedObjectContext* managedObjectContext() const { return m_context; }

    const HVDescribedPredicate& fetchPredicate() const { return m_fetchPredicate; }
    // Replaces the predicate and fetches.
    void setFetchPredicate(const HVDescribedPredicate& predicate);

    // Set by the panel's search field when it replaces the predicate; read and reset by the
    // panel's table when the arrangement changes.
    bool searchFieldHasChangedFetchPredicate() const { return m_searchFieldHasChangedFetchPredicate; }
    void setSearchFieldHasChangedFetchPredicate(bool changed) { m_searchFieldHasChangedFetchPredicate = changed; }

    // When set (to any text but the empty one), the archived view's rules apply while
    // archived tasks are shown (the task tree's instance has one).
    const QString& owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }

    // The fetched tasks, in the store's order.
    const QList<HVCDTask*>& content() const { return m_content; }
    // The rows of the list: row i shows arranged task i.
    const QList<HVCDTask*>& arrangedObjects() const { return m_arranged; }

    // Fetches the content with the predicate and arranges it (the other platform's
    // prepareContent and fetch:).
    void fetch();
    // Arranges the present content again.
    void rearrangeObjects();
    // The arrangement of `tasks` (the archived view's additions and removals, then the
    // chain order); repairs a broken chain as described above.
    QList<HVCDTask*> arrangeObjects(const QList<HVCDTask*>& tasks);

    // The delay of the arrangement after a chain repair, in seconds.
    static constexpr double kRearrangeAfterRepair = 0.5;

signals:
    void arrangedObjectsParentTaskChanged();
    // The fetch predicate was replaced (after its fetch and arrangement), also when the
    // arranged tasks stayed the same (an empty search result cleared over an empty list).
    void fetchPredicateChanged();

private:
    QList<HVCDTask*> archivedView(const QList<HVCDTask*>& tasks) const;
    void setArranged(QList<HVCDTask*> arranged);
    void repairChainAndRearrangeLater();

    HVManagedObjectContext* m_context;
    HVDescribedPredicate m_fetchPredicate;
    QString m_owner;
    bool m_searchFieldHasChangedFetchPredicate = false;
    QList<HVCDTask*> m_content;
    QList<HVCDTask*> m_arranged;
    // The parents of the arranged tasks at the last arrangement, to tell a parent change.
    QList<HVCDTask*> m_arrangedParents;
};
