// The tasks whose times the data displays show (the timings table, the date picker's colour
// dots, the charts): the tasks chosen in the task tree by its selection state, with the
// descendants that go with them, restricted by the show-tasks mode, in display-chain order.
//
// The list is nil (hasArray() false) until the first fetch; afterwards fetch() replaces its
// contents. It refetches when one of "HVSelectionState", "HVShowTasks" and
// "HVSelectedTaskInDataSelection" changes in the user defaults it was made with (one fetch
// per change), and when the application delegate's refresh pass asks. A refetch that gives
// another list (other tasks or another order) posts "ConsideredTasksChanged" with this
// object; an equal one, and the first fetch, post nothing.
//
// Chain order: the fetched tasks are ordered with the model's chain sort. When the sort
// does not reach every fetched task (a chain in pieces), the chain is repaired and the
// tasks sorted again; a task still unreached follows in fetch order. No fetched task is
// dropped. A failed fetch is logged and gives no tasks (before the first success the list
// stays nil).
//
// One instance for the whole run, owned by the application delegate's composition and lent
// out by the date picker manager. Main thread only; the context and the user defaults must
// outlive it.
#pragma once

#include "app/interfaces/ShellServices.h"
#include "app/tasklists/HVDescribedPredicate.h"
#include "model/queries/HVModes.h"

#include <QList>
#include <QObject>

#include <optional>

class HVCDTask;
class HVManagedObjectContext;
class UserDefaults;

class HVConsideredTasks : public QObject, public ConsideredTasksInterface
{
    Q_OBJECT

public:
    // Observes `defaults` (the standard user defaults when nullptr) and fetches once.
    explicit HVConsideredTasks(HVManagedObjectContext* context, UserDefaults* defaults = nullptr,
                               QObject* parent = nullptr);
    ~HVConsideredTasks() override;

    // The considered tasks in display order; empty while the list is nil.
    QList<HVCDTask*> array() const override { return m_array.value_or(QList<HVCDTask*>()); }
    bool hasArray() const { return m_array.has_value(); }
    void setArray(const QList<HVCDTask*>& tasks) { m_array = tasks; }
    void removeTask(HVCDTask* task) override;

    // Recomputes the list. True when it was set for the first time or changed (a change
    // posted "ConsideredTasksChanged"); false when the result equals the list.
    bool fetch() override;
    QObject* notificationObject() override { return this; }

    // The predicate the next fetch uses, from the user defaults as they are now.
    HVDescribedPredicate currentPredicate() const;

private:
    std::optional<QList<HVCDTask*>> fetchTasks(const HVDescribedPredicate& predicate) const;
    QList<HVCDTask*> inChainOrder(const QList<HVCDTask*>& tasks) const;

    HVManagedObjectContext* m_context;
    std::optional<QList<HVCDTask*>> m_array;
};
