// The fetch predicates of the timings table: which timings (or, in compact mode, which
// daily timing sets) the selection state, the show-tasks mode, the task selected alone and
// the date range choose. Each predicate carries the format text it stands for (its
// arguments written %@ and %ld); the text is for logs and tests, never parsed.
//
// The empty predicate matches nothing (a task's selection flag is only ever 0 or 1) and is
// marked by a flag, showsNothing, which the display reads to tell "nothing to show yet"
// (an entity switch under way, no tasks shown) from an empty result.
//
// TimingsFetchPredicate is plain data of this class and stays with it. Pure; any thread.
#pragma once

#include "app/tasklists/HVDescribedPredicate.h"
#include "model/queries/HVModes.h"

#include <QString>

class HVCDTask;

#include <functional>
#include <optional>

struct TimingsFetchPredicate
{
    HVDescribedPredicate described;
    // The empty predicate: nothing is to be shown.
    bool showsNothing = false;
    // The range the predicate holds to (all time: 0 to 99999999), so that a fetch can read
    // the range's timing sets only.
    qint64 firstDay = 0;
    qint64 lastDay = 99999999;
    // For a predicate of timings (not compact): the same choice as two tests, the timing's
    // task, and its days overlapping [firstDay, lastDay], for a reader of the store's rows
    // that makes no object of a timing (the table's worker). Empty for the predicates
    // without one (no task selected, nothing to show).
    std::function<bool(const HVCDTask* task)> taskMatches;
};

class TimingsPredicates
{
public:
    TimingsPredicates() = delete;

    // "task.taskIsSelected == 10".
    static TimingsFetchPredicate empty();

    // The predicate for the current view state; std::nullopt leaves the present predicate
    // as it is (a selection state outside 0..3). `selectedTaskUUID` is the task selected
    // alone (state 1); `firstDay`/`lastDay` the range's day numbers (0 and 99999999 for all
    // time). Timing sets match when their day lies in the range, timings when their days
    // overlap it.
    static std::optional<TimingsFetchPredicate> choose(HVSelectionState state, HVShowTasks mode, bool compact,
                                                       const QString& selectedTaskUUID, qint64 firstDay,
                                                       qint64 lastDay);
};
