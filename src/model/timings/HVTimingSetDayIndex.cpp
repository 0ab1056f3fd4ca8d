#include "model/timings/HVTimingSetDayIndex.h"

#include "model/queries/HVHistoryTotals.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/objectgraph/ManagedObjectModel.h"

#include <algorithm>
#include <functional>

namespace {

const EntityDescription* timingSetEntity()
{
    static const EntityDescription* e = HVModelSchema::model().entity(HVEntity::TimingSet);
    return e;
}

const EntityDescription* taskEntity()
{
    static const EntityDescription* e = HVModelSchema::model().entity(HVEntity::Task);
    return e;
}

bool sameValues(const auto& a, const auto& b)
{
    return a.plain == b.plain && a.rounded == b.rounded && a.live == b.live && a.liveRounded == b.liveRounded;
}

} // namespace

HVTimingSetDayIndex::Entry HVTimingSetDayIndex::valueOf(HVCDTimingSet* set) const
{
    Entry e{set->absDay(), set, 0.0, 0.0, false, false};
    if (set->running()) {
        e.live = true;
        return e;
    }
    const double stored = set->durationExcludingRunningTimings();
    e.plain = stored;
    if (m_code < 101)
        e.rounded = stored;
    else if (set->cachedRounding() == m_code && set->roundedDuration() >= 0.0)
        e.rounded = set->roundedDuration();
    else
        e.liveRounded = true;
    return e;
}

void HVTimingSetDayIndex::rebuild(const HVCDTask*)
{
    m_byDay.clear();
    m_byDay.reserve(size_t(m_list.size()));
    for (ManagedObject* object : std::as_const(m_list))
        m_byDay.push_back(valueOf(static_cast<HVCDTimingSet*>(object)));
    std::stable_sort(m_byDay.begin(), m_byDay.end(), [](const Entry& a, const Entry& b) { return a.day < b.day; });
    m_plainSums.clear();
    resum(0); // the entries were valued just now
}

void HVTimingSetDayIndex::revalue(size_t from)
{
    // Every entry's value is checked; the sums are recomputed from the first entry that
    // changed, or from `from` (where entries were put in), whichever comes first.
    const size_t n = m_byDay.size();
    size_t first = std::min(from, n);
    for (size_t i = 0; i < n; ++i) {
        const Entry now = valueOf(m_byDay[i].set);
        if (!sameValues(now, m_byDay[i])) {
            m_byDay[i] = now;
            first = std::min(first, i);
        }
    }
    if (first >= n && m_plainSums.size() == n + 1)
        return;
    resum(first);
}

void HVTimingSetDayIndex::resum(size_t first)
{
    const size_t n = m_byDay.size();
    m_plainSums.resize(n + 1);
    m_roundedSums.resize(n + 1);
    m_plainSums[0] = 0.0;
    m_roundedSums[0] = 0.0;
    for (size_t i = first; i < n; ++i) {
        m_plainSums[i + 1] = m_plainSums[i] + m_byDay[i].plain;
        m_roundedSums[i + 1] = m_roundedSums[i] + m_byDay[i].rounded;
    }
    m_live.clear();
    for (size_t i = 0; i < n; ++i)
        if (m_byDay[i].live || m_byDay[i].liveRounded)
            m_live.push_back(i);
}

void HVTimingSetDayIndex::keepList(ObjectList list)
{
    m_list = std::move(list);
    m_members.assign(m_list.cbegin(), m_list.cend());
    std::sort(m_members.begin(), m_members.end(), std::less<const ManagedObject*>());
}

bool HVTimingSetDayIndex::changesPassBy(const HVCDTask* task, const ManagedObjectContext* context) const
{
    // Beyond a few changes a full check of the task's sets is as cheap as asking about each.
    constexpr qsizetype kLimit = 64;
    const auto tasks = context->objectsChangedSince(taskEntity(), m_taskChanges, kLimit);
    if (!tasks)
        return false;
    const auto sets = context->objectsChangedSince(timingSetEntity(), m_setChanges, kLimit);
    if (!sets)
        return false;
    // The effective code reads the task and two tiers above it (getProperRounding); a move
    // of any of them is a change of the moved task, a set joining or leaving the task a
    // change of the task's list.
    const HVCDTask* parent = task->parentTask();
    const HVCDTask* grandparent = parent ? parent->parentTask() : nullptr;
    for (const ManagedObject* changed : *tasks)
        if (changed == task || changed == parent || changed == grandparent)
            return false;
    for (const ManagedObject* changed : *sets)
        if (std::binary_search(m_members.cbegin(), m_members.cend(), changed, std::less<const ManagedObject*>()))
            return false;
    return true;
}

void HVTimingSetDayIndex::refresh(const HVCDTask* task)
{
    const ManagedObjectContext* context = task->managedObjectContext();
    if (!context) {
        *this = HVTimingSetDayIndex();
        return;
    }
    if (m_built && context == m_context) {
        const quint64 setChanges = context->changeCount(timingSetEntity());
        const quint64 taskChanges = context->changeCount(taskEntity());
        if (setChanges == m_setChanges && taskChanges == m_taskChanges)
            return;
        // (Asking reads nothing from the store; should it, the counts move and the full
        // check below runs.)
        if (changesPassBy(task, context) && context->changeCount(timingSetEntity()) == setChanges &&
            context->changeCount(taskEntity()) == taskChanges) {
            m_setChanges = setChanges;
            m_taskChanges = taskChanges;
            return;
        }
    }
    // Reading the list may read the sets from the store: the counts are taken after it.
    ObjectList list = HVCDTask::Keys::timingSets.objects(task);
    m_code = task->getProperRounding();
    if (!m_built || context != m_context) {
        keepList(std::move(list));
        rebuild(task);
    } else if (list == m_list) {
        revalue(m_byDay.size());
    } else if (list.size() > m_list.size() && std::equal(m_list.cbegin(), m_list.cend(), list.cbegin())) {
        // Sets added since: each goes after the sets of its day (as a stable sort puts it).
        size_t first = m_byDay.size();
        for (qsizetype i = m_list.size(); i < list.size(); ++i) {
            const Entry entry = valueOf(static_cast<HVCDTimingSet*>(list[i]));
            auto at = std::upper_bound(m_byDay.begin(), m_byDay.end(), entry.day,
                                       [](qint32 day, const Entry& e) { return day < e.day; });
            first = std::min(first, size_t(at - m_byDay.begin()));
            m_byDay.insert(at, entry);
        }
        keepList(std::move(list));
        revalue(first);
    } else {
        keepList(std::move(list));
        rebuild(task);
    }
    m_context = context;
    m_setChanges = context->changeCount(timingSetEntity());
    m_taskChanges = context->changeCount(taskEntity());
    m_built = true;
}

std::vector<HVCDTimingSet*> HVTimingSetDayIndex::setsBetween(const HVCDTask* task, qint64 first, qint64 last)
{
    std::vector<HVCDTimingSet*> found;
    if (!task || first > last)
        return found;
    refresh(task);
    auto it = std::lower_bound(m_byDay.cbegin(), m_byDay.cend(), first,
                               [](const Entry& entry, qint64 day) { return entry.day < day; });
    for (; it != m_byDay.cend() && it->day <= last; ++it)
        found.push_back(it->set);
    return found;
}

double HVTimingSetDayIndex::sumOver(size_t begin, size_t end, bool rounding, HVTotalsOptions options) const
{
    if (begin >= end)
        return 0.0;
    const std::vector<double>& sums = rounding ? m_roundedSums : m_plainSums;
    double total = sums[end] - sums[begin];
    auto it = std::lower_bound(m_live.cbegin(), m_live.cend(), begin);
    for (; it != m_live.cend() && *it < end; ++it) {
        const Entry& e = m_byDay[*it];
        if (e.live || (rounding && e.liveRounded))
            total += e.set->durationForTotals(rounding, options);
    }
    return total;
}

double HVTimingSetDayIndex::totalBetween(const HVCDTask* task, qint64 first, qint64 last, bool rounding,
                                         HVTotalsOptions options)
{
    if (!task || first > last)
        return 0.0;
    // Before the task's list was read, days whose sets are all in memory (the launch reads
    // the current periods' days) are summed from memory: the list is not read for them.
    if (!m_built || m_context != task->managedObjectContext())
        if (const std::optional<double> total = HVHistoryTotals::totalInMemory(task, first, last, rounding, options))
            return *total;
    refresh(task);
    const auto begin = std::lower_bound(m_byDay.cbegin(), m_byDay.cend(), first,
                                        [](const Entry& entry, qint64 day) { return entry.day < day; });
    const auto end = std::upper_bound(begin, m_byDay.cend(), last,
                                      [](qint64 day, const Entry& entry) { return day < entry.day; });
    return sumOver(size_t(begin - m_byDay.cbegin()), size_t(end - m_byDay.cbegin()), rounding, options);
}

double HVTimingSetDayIndex::totalOfAllDays(const HVCDTask* task, bool rounding, HVTotalsOptions options)
{
    if (!task)
        return 0.0;
    if (!m_built || m_context != task->managedObjectContext())
        if (HVManagedObjectContext* context = hvContextOf(task))
            if (const std::optional<double> total = context->historyTotals().allTime(task, rounding, options))
                return *total;
    refresh(task);
    return sumOver(0, m_byDay.size(), rounding, options);
}
