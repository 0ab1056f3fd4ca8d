/*
 * Finds a task's timing sets in a day range by binary search over cached pairs of day and set,
 * sorted by day. Each query with a task and a valid range first rebuilds the cache if the task's
 * list of sets has changed.
 */
#include "model/HVTimingSetDayIndex.h"

#include "model/HVCDTask.h"
#include "model/HVCDTimingSet.h"

#include <algorithm>

void HVTimingSetDayIndex::refresh(const HVCDTask* task)
{
    ObjectList list = HVCDTask::Keys::timingSets.objects(task);
    // Only the list is compared, so the cached days hold as long as listed sets keep their absDay.
    if (m_built && list == m_list)
        return;
    m_list = std::move(list);
    m_byDay.clear();
    m_byDay.reserve(size_t(m_list.size()));
    for (ManagedObject* object : std::as_const(m_list)) {
        auto* set = static_cast<HVCDTimingSet*>(object);
        m_byDay.emplace_back(set->absDay(), set);
    }
    // Stable, so sets of one day keep the order of the task's list.
    std::stable_sort(m_byDay.begin(), m_byDay.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_built = true;
}

std::vector<HVCDTimingSet*> HVTimingSetDayIndex::setsBetween(const HVCDTask* task, qint64 first, qint64 last)
{
    std::vector<HVCDTimingSet*> found;
    if (!task || first > last)
        return found;
    refresh(task);
    auto it = std::lower_bound(m_byDay.cbegin(), m_byDay.cend(), first,
                               [](const auto& entry, qint64 day) { return entry.first < day; });
    for (; it != m_byDay.cend() && it->first <= last; ++it)
        found.push_back(it->second);
    return found;
}
