// The rules the three charts share: which tasks they take, which of them stand for
// themselves, where a task's time comes from, and what a timing set adds. Bar, line and
// pie agree on them, so each task's time counts once and the charts add up alike.
//
// Used on the worker, in the computation's context, with the request's state only.
#pragma once

#include "charts/data/ChartRequest.h"

#include "model/HVCDTask.h"
#include "model/HVCDTimingSet.h"

#include <QList>

#include <cmath>

class HVManagedObjectContext;

class ChartTasks
{
public:
    ChartTasks(HVManagedObjectContext* context, const ChartRequest& request);

    // The tasks of the selection state under the show-tasks mode, in the order of the task
    // tree; tasks the display-order chain does not reach come last, in the order fetched.
    // A broken chain is repaired in the computation's context only (it never saves).
    QList<HVCDTask*> candidates() const;

    // Whether a candidate stands for itself. Under "all visible tasks": a row the task tree
    // shows without showing its children (a leaf, or a parent closed over its children).
    // Under the other states: a task none of whose descendants counts as selected, so of a
    // selected branch only the deepest selected tasks stand, and no time counts twice.
    bool counts(const HVCDTask* task) const;

    // The tasks whose timing sets make `task`'s time: the task itself when it has no
    // children; else its children the show-tasks mode keeps, a child with children
    // replaced by its grandchildren the mode keeps. A task with children adds no sets of its
    // own.
    QList<HVCDTask*> sources(const HVCDTask* task) const;

    // Calls add(set, seconds) for each timing set of `task`'s sources from day `first` to
    // `last` (unsorted), with its rounded or plain duration as the request says. A set whose
    // duration is negative, infinite or not a number is left out and counted in ignoredSets().
    template <class Add> void forEachTimingSet(const HVCDTask* task, HVDate first, HVDate last, Add add)
    {
        for (const HVCDTask* source : sources(task)) {
            for (const HVCDTimingSet* set : source->getTimingSetsBetweenWithStartHVDate(first, last, m_context)) {
                const double seconds = m_rounded ? set->durationWithRounding() : set->duration();
                if (!addsToChart(seconds)) {
                    ++m_ignored;
                    continue;
                }
                add(set, seconds);
            }
        }
    }

    // Whether a duration can be added: a finite number of seconds, 0 or more.
    static bool addsToChart(double seconds) { return seconds >= 0.0 && !std::isinf(seconds); }

    // Asks, once per computation until it answers yes, whether rounding touches `task`
    // or its descendants; always false while the application does not round.
    void noteRounding(const HVCDTask* task);
    bool hasRoundedTimes() const { return m_hasRoundedTimes; }

    // The sets left out so far. done() logs them, once per run of the program.
    qint64 ignoredSets() const { return m_ignored; }
    void done(const char* chart) const;

private:
    HVManagedObjectContext* m_context;
    const ChartRequest& m_request;
    bool m_rounded;
    bool m_hasRoundedTimes = false;
    qint64 m_ignored = 0;
};
