// The context class of the application: the main context and the private contexts of
// repairs, imports and chart computations. It adds a weak link to the application
// delegate, through which the model reads the preferences record and saves with the
// application's change processing, and typed fetch helpers.
#pragma once

#include "model/queries/HVHistoryTotals.h"
#include "model/services/HVDelegate.h"

#include "platform/objectgraph/ManagedObjectContext.h"

class HVManagedObjectContext : public ManagedObjectContext
{
public:
    using ManagedObjectContext::ManagedObjectContext;
    // Work still queued on a worker's context runs before the members below go.
    ~HVManagedObjectContext() override { finishQueuedWork(); }

    // Weak: a destroyed delegate reads as none.
    HVDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(HVDelegate* delegate) { m_delegate = HVDelegate::WeakRef(delegate); }

    // Saves through the delegate's saveContext(); without a delegate nothing is saved.
    void saveThroughDelegate();

    // The objects of `entity` matching `predicate` (all without one), in the store's
    // stable order unless sorted. A failed fetch gives an empty list and fills `error`:
    // code that makes a record because none was found asks for the error, since a failed
    // fetch is not an absence.
    template <class T>
    QList<T*> fetch(const QString& entity, const Predicate& predicate = {}, const QList<SortDescriptor>& sort = {},
                    StoreError* error = nullptr)
    {
        const ObjectList objects = executeFetchRequest(FetchRequest(entity, predicate, sort), error);
        QList<T*> result;
        result.reserve(objects.size());
        for (ManagedObject* object : objects)
            result.append(static_cast<T*>(object));
        return result;
    }
    // The last match of an unsorted fetch, or nullptr.
    template <class T> T* fetchLast(const QString& entity, const Predicate& predicate)
    {
        const ObjectList objects = executeFetchRequest(FetchRequest(entity, predicate));
        return objects.isEmpty() ? nullptr : static_cast<T*>(objects.last());
    }
    // 0 when the count fails.
    qsizetype count(const QString& entity, const Predicate& predicate = {});

    // The all-time sums a worker computed for this context (HVHistoryTotals.h).
    HVHistoryTotals& historyTotals() { return m_historyTotals; }

private:
    HVDelegate::WeakRef m_delegate;
    HVHistoryTotals m_historyTotals;
};

// The application context an object lives in (nullptr when it is gone).
HVManagedObjectContext* hvContextOf(const ManagedObject* object);
