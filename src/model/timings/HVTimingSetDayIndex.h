// A task's timing sets ordered by day, with running sums of their durations, so that a
// total over any days is two look-ups: the sum up to the last day minus the sum before
// the first, plus the live part of the few sets that have one.
//
// Each set counts with a static value, the value its totals add while it has no running
// timing: the stored duration, and for the rounded totals the stored rounded duration
// when the task's effective rounding code rounds (101 and up) and the set's cache holds
// that code, else the stored duration. A set with a running timing, or (rounded) a stale
// cache, is a live set: it adds 0 to the sums and its total is computed when asked, as
// HVCDTimingSet::durationForTotals computes it. So every total equals the sum of
// durationForTotals over the sets of its days.
//
// Up to date: the context's change counts of timing sets and tasks are checked on every
// use (O(1)); when either moved, the context's log of changes says which sets and tasks
// changed: when none of them is one of this task's sets, the task itself or one of its
// ancestors (whose rounding codes make its effective code), nothing is checked and the
// counts are taken as they are, so the first totals after a change cost O(tasks) and not
// O(sets). When the log cannot name the changes (a load, a rollback, many changes at once)
// or one touches the task, the task's list of sets is compared with the one seen
// (sets added after it are put in place without sorting again; any other difference
// rebuilds the index) and each set's static value with the one kept, and the sums are
// recomputed from the first day whose value changed. A set's day is fixed before it joins
// its task and never changes afterwards, and a context keeps its objects in memory while
// it lives, so an unchanged list means unchanged days. Undo and rollback restore values
// and lists through the store, which moves the change counts like any other change.
// Used on the thread of the task's context only.
#pragma once

#include "model/queries/HVTotalsOptions.h"

#include "platform/objectgraph/ManagedObject.h"

#include <utility>
#include <vector>

class HVCDTask;
class HVCDTimingSet;
class ManagedObjectContext;

class HVTimingSetDayIndex
{
public:
    // The task's sets whose day lies in [first, last], in day order.
    std::vector<HVCDTimingSet*> setsBetween(const HVCDTask* task, qint64 first, qint64 last);
    // The sum of durationForTotals(rounding, options) over the task's own sets whose day
    // lies in [first, last]; over all of them for all days.
    double totalBetween(const HVCDTask* task, qint64 first, qint64 last, bool rounding, HVTotalsOptions options);
    double totalOfAllDays(const HVCDTask* task, bool rounding, HVTotalsOptions options);

private:
    struct Entry
    {
        qint32 day;
        HVCDTimingSet* set;
        double plain;   // static values (0 for a live set)
        double rounded;
        bool live;      // a running timing: computed when asked, in both modes
        bool liveRounded; // a stale rounded cache: computed when asked in rounded totals
    };
    void refresh(const HVCDTask* task);
    // True when the changes since the counts kept, as the context's log names them, touch
    // neither this task's sets nor the task or its ancestors.
    bool changesPassBy(const HVCDTask* task, const ManagedObjectContext* context) const;
    void keepList(ObjectList list);
    void rebuild(const HVCDTask* task);
    // Brings the static values up to date; the sums from the first entry that changed or
    // from `from`, whichever is earlier.
    void revalue(size_t from);
    // The running sums from entry `first` on, and the list of live entries.
    void resum(size_t first);
    Entry valueOf(HVCDTimingSet* set) const;
    double sumOver(size_t begin, size_t end, bool rounding, HVTotalsOptions options) const;

    ObjectList m_list;                // the task's list of sets as last seen
    std::vector<const ManagedObject*> m_members; // the same, ordered by address
    std::vector<Entry> m_byDay;       // sorted by day (stable: arrival order within a day)
    std::vector<double> m_plainSums;  // m_plainSums[i]: static values of entries before i
    std::vector<double> m_roundedSums;
    std::vector<size_t> m_live;       // entries with a live part, in day order
    qint16 m_code = 0;                // the task's effective rounding code
    const void* m_context = nullptr;
    quint64 m_setChanges = 0;
    quint64 m_taskChanges = 0;
    bool m_built = false;
};
