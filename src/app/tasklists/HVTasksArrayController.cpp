/*
 * Keeps the fetched tasks and, separately, their arrangement along the chain of nextTask() and
 * prevTask() links. Notifications and predicate changes lead to fetch() or rearrangeObjects(), and
 * both pass through arrangeObjects() to setArranged(), which emits when something differs. Delayed
 * work runs as Scheduler jobs under two keys, one for refetching and one for arranging again after
 * a chain repair, so either can be cancelled without the other.
 */
#include "app/tasklists/HVTasksArrayController.h"

#include "app/store/AppNotifications.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/objectgraph/ObjectsDidChange.h"

#include <QLoggingCategory>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(lcLists, "horavant.lists")

const QString kRefetchKey = QStringLiteral("prepareContent");
const QString kRearrangeKey = QStringLiteral("rearrangeObjects");

bool touchesTasks(const ObjectsDidChange& change)
{
    // Updated tasks count as well, since a changed flag can move a task into or out of the
    // predicate's result.
    for (const ObjectList* list : {&change.inserted, &change.updated, &change.deleted})
        for (const ManagedObject* object : *list)
            if (dynamic_cast<const HVCDTask*>(object))
                return true;
    return false;
}

} // namespace

HVTasksArrayController::HVTasksArrayController(HVManagedObjectContext* context, HVDescribedPredicate fetchPredicate,
                                               QObject* parent)
    : QObject(parent), m_context(context), m_fetchPredicate(std::move(fetchPredicate))
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, AppNotifications::HVRearrangeTaskArrays, nullptr,
                       [this](const Notification&) { rearrangeObjects(); });
    if (m_context) {
        // Changed tasks refetch once, on the next turn of the event loop.
        center.addObserver(this, QString::fromLatin1(kObjectsDidChangeNotification),
                           static_cast<ManagedObjectContext*>(m_context), [this](const Notification& n) {
                               // A job already waiting will read the store as it is when it runs,
                               // so further reports before then need no second one.
                               if (touchesTasks(ObjectsDidChange::fromNotification(n))
                                   && !Scheduler::shared().isScheduled(this, kRefetchKey))
                                   Scheduler::shared().scheduleAfter(this, kRefetchKey, 0, [this] { fetch(); });
                           });
    }
    // The owner is still empty here, so the archived view's rules do not apply yet. setOwner()
    // does not arrange again; they count from the next arrangement on.
    fetch();
}

HVTasksArrayController::~HVTasksArrayController()
{
    // The scheduled lambdas hold this object's pointer and must not run after it is gone.
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void HVTasksArrayController::setFetchPredicate(const HVDescribedPredicate& predicate)
{
    m_fetchPredicate = predicate;
    // If the rows differ, arrangedObjectsParentTaskChanged() is emitted inside this call, before
    // fetchPredicateChanged().
    fetch();
    emit fetchPredicateChanged();
}

void HVTasksArrayController::fetch()
{
    // This fetch does the work of a pending refetch, which would only repeat it.
    Scheduler::shared().cancel(this, kRefetchKey);
    m_content.clear();
    if (m_context) {
        StoreError error;
        const ObjectList objects =
            m_context->executeFetchRequest(FetchRequest(QStringLiteral("HVCDTask"), m_fetchPredicate.predicate), &error);
        if (error)
            qCWarning(lcLists) << "The tasks of a list could not be fetched:" << error.message;
        m_content.reserve(objects.size());
        for (ManagedObject* object : objects)
            if (auto* task = dynamic_cast<HVCDTask*>(object))
                m_content.append(task);
    }
    setArranged(arrangeObjects(m_content));
}

void HVTasksArrayController::rearrangeObjects()
{
    setArranged(arrangeObjects(m_content));
}

QList<HVCDTask*> HVTasksArrayController::arrangeObjects(const QList<HVCDTask*>& tasks)
{
    // Tasks deleted since the last fetch wait for the refetch outside the list.
    QList<HVCDTask*> present = tasks;
    present.removeIf([](const HVCDTask* task) { return !task->isValid() || task->isDeleted(); });
    QList<HVCDTask*> listed = present;
    if (!m_owner.isEmpty() && HVUserDefaults2::showTasks() == HVShowTasks::Archived)
        listed = archivedView(present);
    // Besides saving the walk, this keeps first() below from being called on an empty list.
    if (listed.size() <= 1)
        return listed;

    const QSet<HVCDTask*> wanted(listed.cbegin(), listed.cend());
    // Limits the walk: with 10 tasks in the context the bound is 12, and going on after meeting 12
    // tasks counts as a circle.
    const qsizetype bound = (m_context ? HVCDTask::numberOfTasks_inContext(m_context) : listed.size()) + 2;
    QSet<HVCDTask*> met;
    met.reserve(bound);
    QList<HVCDTask*> forward;
    QList<HVCDTask*> backward;
    bool circle = false;
    HVCDTask* first = listed.first();
    // The walk may start anywhere in the chain. Tasks that are not listed are stepped over but
    // still count as met.
    for (HVCDTask* task = first; task && !circle; task = task->nextTask()) {
        if (met.contains(task) || met.size() >= bound) {
            circle = true;
            break;
        }
        met.insert(task);
        if (wanted.contains(task))
            forward.append(task);
    }
    // The set of met tasks is shared with the forward walk, so a backward link into that part also
    // shows up as a circle.
    for (HVCDTask* task = first->prevTask(); task && !circle; task = task->prevTask()) {
        if (met.contains(task) || met.size() >= bound) {
            circle = true;
            break;
        }
        met.insert(task);
        if (wanted.contains(task))
            backward.append(task);
    }
    // A circle, or a chain in pieces that leaves listed tasks unreached: repair now, show
    // the fetched order, arrange again later. No listed task is dropped.
    if (circle || forward.size() + backward.size() < listed.size()) {
        repairChainAndRearrangeLater();
        return listed;
    }
    // The backward walk collects the nearest task first. For the chain A, B, C, D with D, A, C
    // listed, forward is D and backward is C, A; reversed and joined they give A, C, D.
    std::reverse(backward.begin(), backward.end());
    return backward + forward;
}

QList<HVCDTask*> HVTasksArrayController::archivedView(const QList<HVCDTask*>& tasks) const
{
    const QSet<HVCDTask*> content(tasks.cbegin(), tasks.cend());
    QList<HVCDTask*> add;
    QSet<HVCDTask*> added;
    QSet<HVCDTask*> drop;
    auto addOnce = [&](HVCDTask* task) {
        if (!added.contains(task)) {
            added.insert(task);
            add.append(task);
        }
    };
    for (HVCDTask* task : tasks) {
        if (!task->isVisibleInDataSelection())
            drop.insert(task);
        HVCDTask* parent = task->parentTask();
        // A parent that is in the content gets its own turn in this loop, where its parent is
        // looked at, so skipping here loses nothing.
        if (!parent || content.contains(parent))
            continue;
        if (parent->isVisibleInDataSelection())
            addOnce(parent);
        // Checked even when the parent is hidden and was not added.
        HVCDTask* grandparent = parent->parentTask();
        if (grandparent && !content.contains(grandparent) && grandparent->isVisibleInDataSelection())
            addOnce(grandparent);
    }
    QList<HVCDTask*> result = tasks + add;
    // Hidden tasks go last, after they have contributed their ancestors: a hidden archived task
    // under a visible current parent leaves just the parent.
    result.removeIf([&drop](HVCDTask* task) { return drop.contains(task); });
    return result;
}

void HVTasksArrayController::setArranged(QList<HVCDTask*> arranged)
{
    // Parents are compared too, because a task can move under another without changing the order:
    // rows A, B stay equal when B becomes a child of A, but the parents go from null, null to
    // null, A.
    QList<HVCDTask*> parents;
    parents.reserve(arranged.size());
    for (const HVCDTask* task : arranged)
        parents.append(task->parentTask());
    if (arranged == m_arranged && parents == m_arrangedParents)
        return;
    // Both lists are stored before the signal, so a slot that reads arrangedObjects() gets the new
    // rows.
    m_arranged = std::move(arranged);
    m_arrangedParents = std::move(parents);
    emit arrangedObjectsParentTaskChanged();
}

void HVTasksArrayController::repairChainAndRearrangeLater()
{
    if (m_context)
        HVCDTask::fixTaskChain_inContext(m_context);
    // Replaces a waiting job, so the delay counts from the latest repair. If the chain is still
    // broken when the job runs, arrangeObjects() comes back here.
    Scheduler::shared().cancel(this, kRearrangeKey);
    Scheduler::shared().scheduleAfter(this, kRearrangeKey, kRearrangeAfterRepair, [this] { rearrangeObjects(); });
}
