#include "model/queries/HVHistoryTotals.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/ManagedObjectModel.h"
#include "platform/objectgraph/RowFilter.h"

#include <limits>

namespace {

const QString kAbsDay = QStringLiteral("absDay");
// Parents whose own sets a run's catch-up reads one by one (the object store reads a
// relationship's rows whole after 64 single reads).
constexpr int kMostParentsLookedAt = 16;

const EntityDescription* entityNamed(const QString& name)
{
    return HVModelSchema::model().entity(name);
}

} // namespace

bool HVHistoryTotals::readWindow(ManagedObjectContext* context, Window window)
{
    if (!context || window.first > window.last)
        return false;
    return context->readRows(HVEntity::TimingSet, windowRows(window));
}

RowFilter HVHistoryTotals::windowRows(Window window)
{
    return RowFilter().between(kAbsDay, window.first, window.last);
}

bool HVHistoryTotals::readDeferredWindow(ManagedObjectContext* context)
{
    if (!m_deferred)
        return false;
    const Window window = *m_deferred;
    m_deferred.reset();
    return readWindow(context, window);
}

std::optional<HVHistoryTotals::Mark> HVHistoryTotals::mark(const ManagedObjectContext* context)
{
    if (!context || context->hasChanges())
        return std::nullopt;
    return Mark{context->changeCount(entityNamed(HVEntity::Task)),
                context->changeCount(entityNamed(HVEntity::TimingSet))};
}

std::optional<HVHistoryTotals::Result> HVHistoryTotals::compute(ManagedObjectContext* worker, Window window)
{
    if (!worker)
        return std::nullopt;
    StoreError error;
    const ObjectList tasks = worker->executeFetchRequest(FetchRequest(HVEntity::Task), &error);
    if (error.isError())
        return std::nullopt;
    // Each leaf's sums, by its key. A set is read as a row, not as an object: what
    // durationForTotals gives a set that is not running is its stored duration, and with
    // rounding its rounded cache when the cache holds the leaf's code. Only a leaf with a
    // set whose cache is stale needs its sets as objects (the rounded parts of their
    // timings), and only that leaf's.
    struct Leaf
    {
        const HVCDTask* task = nullptr;
        Sums sums;
        bool covered = true;
        bool staleCache = false;
    };
    std::unordered_map<qint64, Leaf> leaves;
    for (const ManagedObject* object : tasks) {
        const auto* task = static_cast<const HVCDTask*>(object);
        if (!task->hasChildren())
            leaves.emplace(task->objectID().primaryKey(), Leaf{task, Sums{.code = task->getProperRounding()}});
    }
    Result result;
    result.window = window;
    using Keys = HVCDTimingSet::Keys;
    enum { Task, AbsDay, Duration, Rounded, CachedRounding, Running };
    const bool read = worker->readAllStoreRows(
        HVEntity::TimingSet,
        {Keys::task.key(), Keys::absDay.key(), Keys::duration.key(), Keys::roundedDuration.key(),
         Keys::cachedRounding.key(), Keys::running.key()},
        [&](const ManagedObjectContext::StoreRow& row) {
            const qint64 day = row.hasValue(AbsDay) ? row.integer(AbsDay) : Keys::absDay.fallback();
            if (window.contains(day))
                return;
            const auto found = leaves.find(row.hasValue(Task) ? row.integer(Task) : 0);
            if (found == leaves.end()) { // no task, or a task with children
                result.everySetOnALeaf = false;
                return;
            }
            Leaf& leaf = found->second;
            if (!leaf.covered)
                return;
            if (row.hasValue(Running) ? row.integer(Running) != 0 : Keys::running.fallback()) {
                leaf.covered = false;
                return;
            }
            const double stored = row.hasValue(Duration) ? row.real(Duration) : Keys::duration.fallback();
            leaf.sums.plain += stored;
            if (leaf.sums.code < 101) {
                leaf.sums.rounded += stored;
                return;
            }
            const qint64 cached = row.hasValue(CachedRounding) ? row.integer(CachedRounding)
                                                                : Keys::cachedRounding.fallback();
            const double rounded = row.hasValue(Rounded) ? row.real(Rounded) : Keys::roundedDuration.fallback();
            if (cached == leaf.sums.code && rounded >= 0.0)
                leaf.sums.rounded += rounded;
            else
                leaf.staleCache = true;
        },
        &error);
    if (!read || worker->isCancelled())
        return std::nullopt;
    for (auto& [key, leaf] : leaves) {
        if (!leaf.covered)
            continue;
        if (leaf.staleCache) {
            leaf.sums.rounded = 0.0;
            for (const ManagedObject* member : HVCDTask::Keys::timingSets.objects(leaf.task)) {
                const auto* set = static_cast<const HVCDTimingSet*>(member);
                if (!window.contains(set->absDay()))
                    leaf.sums.rounded += set->durationForTotals(true, {});
            }
        }
        result.leaves.emplace(key, leaf.sums);
    }
    if (worker->lastReadError().isError())
        return std::nullopt;
    return result;
}

void HVHistoryTotals::apply(const ManagedObjectContext* context, const Result& result, Mark mark)
{
    clear();
    if (!context)
        return;
    StoreError error;
    const ObjectList tasks =
        const_cast<ManagedObjectContext*>(context)->executeFetchRequest(FetchRequest(HVEntity::Task), &error);
    if (error.isError())
        return;
    for (const ManagedObject* task : tasks) {
        const ManagedObjectID id = task->objectID();
        if (id.isTemporaryID())
            continue;
        const auto found = result.leaves.find(id.primaryKey());
        if (found != result.leaves.end())
            m_sums.emplace(task, found->second);
    }
    m_context = context;
    m_window = result.window;
    m_mark = mark;
    m_everySetOnALeaf = result.everySetOnALeaf;
    catchUp();
}

void HVHistoryTotals::clear()
{
    m_sums.clear();
    m_context = nullptr;
    m_everySetOnALeaf = false;
    m_parentsLookedAt = 0;
}

void HVHistoryTotals::catchUp()
{
    if (m_sums.empty() || !m_context)
        return;
    const EntityDescription* taskEntity = entityNamed(HVEntity::Task);
    const EntityDescription* setEntity = entityNamed(HVEntity::TimingSet);
    const Mark now{m_context->changeCount(taskEntity), m_context->changeCount(setEntity)};
    if (now.tasks == m_mark.tasks && now.sets == m_mark.sets)
        return;
    constexpr qsizetype kLimit = 4096;
    // Loads read the store's state, which the worker summed: they are passed over (null).
    using Loads = ManagedObjectContext::Loads;
    const auto taskLog = m_context->objectsChangedSince(taskEntity, m_mark.tasks, kLimit, Loads::Null);
    const auto setLog = m_context->objectsChangedSince(setEntity, m_mark.sets, kLimit, Loads::Null);
    if (!taskLog || !setLog) {
        clear();
        return;
    }
    // Copies: looking at a parent's sets below reads rows, which adds to the logs.
    const std::vector<const ManagedObject*> changedTasks(taskLog->begin(), taskLog->end());
    const std::vector<const ManagedObject*> changedSets(setLog->begin(), setLog->end());
    const auto* tasks = &changedTasks;
    const auto* sets = &changedSets;
    // A set joining or leaving a leaf changes the leaf's list (a logged change of the
    // leaf); a change of a parent or grandparent is checked through the rounding code.
    for (const ManagedObject* task : *tasks) {
        if (!task)
            continue;
        m_sums.erase(task);
        // A task that has children now may hold sets of its time as a leaf: its own sets
        // are looked at (its rows alone; a parent's are few), a few parents per run, so
        // renaming or moving a parent keeps the sums in use.
        const auto* changed = static_cast<const HVCDTask*>(task);
        if (m_everySetOnALeaf && !task->isDeleted() && changed->hasChildren()) {
            if (++m_parentsLookedAt > kMostParentsLookedAt) {
                m_everySetOnALeaf = false;
                continue;
            }
            for (const ManagedObject* member : HVCDTask::Keys::timingSets.objects(changed))
                if (!m_window.contains(static_cast<const HVCDTimingSet*>(member)->absDay()))
                    m_everySetOnALeaf = false;
        }
    }
    for (const ManagedObject* object : *sets) {
        if (!object || object->isDeleted())
            continue; // its leaf's list changed: the leaf is in the tasks' log
        const auto* set = static_cast<const HVCDTimingSet*>(object);
        if (m_window.contains(set->absDay()))
            continue;
        if (const HVCDTask* task = set->task())
            m_sums.erase(task);
        else
            m_sums.clear(); // a set without a task: no leaf to name, so none is trusted
    }
    if (m_sums.empty()) {
        clear();
        return;
    }
    m_mark = now;
}

std::optional<double> HVHistoryTotals::allTime(const HVCDTask* leaf, bool rounding, HVTotalsOptions options)
{
    if (!leaf || leaf->managedObjectContext() != m_context)
        return std::nullopt;
    catchUp();
    const auto found = m_sums.find(leaf);
    if (found == m_sums.end())
        return std::nullopt;
    if (found->second.code != leaf->getProperRounding()) {
        m_sums.erase(found);
        return std::nullopt;
    }
    const std::optional<double> inside = totalInMemory(leaf, m_window.first, m_window.last, rounding, options);
    if (!inside)
        return std::nullopt;
    return (rounding ? found->second.rounded : found->second.plain) + *inside;
}

std::optional<double> HVHistoryTotals::totalOutsideWindow(bool rounding, HVTotalsOptions options)
{
    catchUp();
    if (!m_context || m_sums.empty() || !m_everySetOnALeaf)
        return std::nullopt;
    auto* context = const_cast<ManagedObjectContext*>(m_context);
    StoreError error;
    const ObjectList tasks = context->executeFetchRequest(FetchRequest(HVEntity::Task), &error);
    if (error.isError())
        return std::nullopt;
    double total = 0.0;
    for (const ManagedObject* object : tasks) {
        const auto* task = static_cast<const HVCDTask*>(object);
        if (task->hasChildren() || (options.excludingArchivedTasks && task->isArchived()))
            continue;
        const auto found = m_sums.find(task);
        if (found != m_sums.end() && found->second.code == task->getProperRounding()) {
            total += rounding ? found->second.rounded : found->second.plain;
            continue;
        }
        for (const ManagedObject* member : HVCDTask::Keys::timingSets.objects(task)) {
            const auto* set = static_cast<const HVCDTimingSet*>(member);
            if (!m_window.contains(set->absDay()))
                total += set->durationForTotals(rounding, options);
        }
    }
    if (context->lastReadError().isError())
        return std::nullopt;
    return total;
}

std::optional<double> HVHistoryTotals::totalInMemory(const HVCDTask* task, qint64 first, qint64 last, bool rounding,
                                                     HVTotalsOptions options)
{
    const ManagedObjectContext* context = task ? task->managedObjectContext() : nullptr;
    if (!context)
        return std::nullopt;
    if (!context->rowsInMemory(HVEntity::TimingSet, kAbsDay, first, last)) {
        // Days of the window the launch has not read yet: their sets are read now, for
        // every task at once, as the launch would have read them.
        HVManagedObjectContext* owner = hvContextOf(task);
        const std::optional<Window> deferred = owner ? owner->historyTotals().m_deferred : std::nullopt;
        if (!deferred || owner != context || !deferred->contains(first) || !deferred->contains(last)
            || !readWindow(owner, Window{first, last}))
            return std::nullopt;
    }
    // With every set in memory the task's day index answers in two look-ups once built:
    // a walk over its sets for every total would cost more.
    if (context->rowsInMemory(HVEntity::TimingSet, kAbsDay, std::numeric_limits<qint64>::min(),
                              std::numeric_limits<qint64>::max()))
        return std::nullopt;
    double total = 0.0;
    for (const ManagedObject* member : HVCDTask::Keys::timingSets.inMemory(task)) {
        const auto* set = static_cast<const HVCDTimingSet*>(member);
        const qint64 day = set->absDay();
        if (day >= first && day <= last)
            total += set->durationForTotals(rounding, options);
    }
    return total;
}
