/*
 * Turns the stored selection settings into an ordered task list. A change of one of three settings
 * runs fetch(), which builds a predicate from the current settings, runs it on the context, orders
 * the result along the chain and compares it with the list it holds. The optional list also
 * carries state: while it has no value, a successful fetch fills it silently, and later a
 * different result is stored and then posted.
 */
#include "app/tasklists/HVConsideredTasks.h"

#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QLoggingCategory>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(lcConsidered, "horavant.considered")

} // namespace

HVConsideredTasks::HVConsideredTasks(HVManagedObjectContext* context, UserDefaults* defaults, QObject* parent)
    : QObject(parent), m_context(context)
{
    UserDefaults* observed = defaults ? defaults : &UserDefaults::standard();
    // With this object as the connection's context, Qt drops the connection when it is destroyed,
    // so the lambda cannot run on a dead object.
    connect(observed, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == HVDefaultsKey::SelectionState || key == HVDefaultsKey::ShowTasks
            || key == HVDefaultsKey::SelectedTaskInDataSelection)
            fetch();
    });
    fetch();
}

HVConsideredTasks::~HVConsideredTasks() = default;

void HVConsideredTasks::removeTask(HVCDTask* task)
{
    // Posts nothing. If the next fetch no longer finds the task either, its result equals the
    // shortened list and stays silent too.
    if (m_array)
        m_array->removeAll(task);
}

HVDescribedPredicate HVConsideredTasks::currentPredicate() const
{
    const HVSelectionState state = HVUserDefaults2::selectionState();
    const HVCDTask* selectedAlone = nullptr;
    if (state == HVSelectionState::OneTask)
        selectedAlone = HVCDTask::getCoreDataTaskWithUUID(HVUserDefaults2::selectedTaskInDataSelection(), m_context);
    return HVTaskPredicates::consideredTasks(state, HVUserDefaults2::showTasks(), selectedAlone);
}

bool HVConsideredTasks::fetch()
{
    const std::optional<QList<HVCDTask*>> fetched = fetchTasks(currentPredicate());
    if (!m_array) {
        // The first fetch sets the list and posts nothing; a failed one leaves it nil.
        if (fetched)
            m_array = inChainOrder(*fetched);
        return true;
    }
    // After the first success a failed fetch counts as an empty result: a filled list is emptied
    // and the change posted.
    const QList<HVCDTask*> ordered = fetched ? inChainOrder(*fetched) : QList<HVCDTask*>();
    // Compares pointers in order, so going from A, B to B, A is a change.
    if (ordered == *m_array)
        return false;
    *m_array = ordered;
    NotificationCenter::defaultCenter().post(AppNotifications::ConsideredTasksChanged, this);
    return true;
}

std::optional<QList<HVCDTask*>> HVConsideredTasks::fetchTasks(const HVDescribedPredicate& predicate) const
{
    if (!m_context) {
        qCWarning(lcConsidered) << "The considered tasks have no context to fetch from.";
        return std::nullopt;
    }
    StoreError error;
    const ObjectList objects =
        m_context->executeFetchRequest(FetchRequest(QStringLiteral("HVCDTask"), predicate.predicate), &error);
    if (error) {
        qCWarning(lcConsidered) << "The considered tasks could not be fetched:" << error.message;
        return std::nullopt;
    }
    QList<HVCDTask*> tasks;
    tasks.reserve(objects.size());
    for (ManagedObject* object : objects)
        if (auto* task = dynamic_cast<HVCDTask*>(object))
            tasks.append(task);
    return tasks;
}

QList<HVCDTask*> HVConsideredTasks::inChainOrder(const QList<HVCDTask*>& tasks) const
{
    // A sort without a value falls back to the fetch order, which has full size and returns below
    // without a repair. With 5 tasks fetched and 3 reached, the chain is repaired; if the second
    // sort reaches 4, the fifth is appended.
    QList<HVCDTask*> sorted = HVCDTask::sortArrayOfTasksByViewPosition(tasks, m_context).value_or(tasks);
    if (sorted.size() >= tasks.size())
        return sorted;
    // A chain in pieces: repaired, sorted again; what is still unreached keeps its place
    // in the fetch after the rest.
    HVCDTask::fixTaskChain_inContext(m_context);
    sorted = HVCDTask::sortArrayOfTasksByViewPosition(tasks, m_context).value_or(tasks);
    const QSet<HVCDTask*> reached(sorted.cbegin(), sorted.cend());
    for (HVCDTask* task : tasks)
        if (!reached.contains(task))
            sorted.append(task);
    return sorted;
}
