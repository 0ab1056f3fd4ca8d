// The rules the three charts share: which tasks they take, which of them stand for
// themselves, where a task's time comes from, and what a timing set adds. Bar, line and
// pie agree on them, so each task's time counts once and the charts add up alike.
//
// The timing sets are read in one pass and visited once each: the rows of the days asked
// for, or, when all days are asked for, the sets of a few tasks through their
// relationships (only their rows are read) and those of many tasks in one read of every
// set, in the order they lie in memory. A chart over many tasks touches each set object
// once, not once per task and question.
//
// Used on the worker, in the computation's context, with the request's state only.
#pragma once

#include "charts/data/ChartRequest.h"

#include "model/queries/HVDayRange.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"

#include <QList>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

class HVManagedObjectContext;

// The first and last day of the timing sets seen (a plain value ChartTasks gives, kept
// with it).
struct ChartDaySpan
{
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    void add(qint64 day)
    {
        first = std::min(first, day);
        last = std::max(last, day);
    }
    // Some set was seen, and neither end is day 0 (which stands for no day).
    bool usable() const { return first <= last && first != 0 && last != 0; }
};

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
    // The candidates that count, in order.
    QList<HVCDTask*> counted(const QList<HVCDTask*>& candidates) const;

    // The tasks whose timing sets make `task`'s time: the task itself when it has no
    // children; else its children the show-tasks mode keeps, a child with children
    // replaced by its grandchildren the mode keeps. A task with children adds no sets of its
    // own.
    QList<HVCDTask*> sources(const HVCDTask* task) const;

    // `roots` with all their children and grandchildren, whatever the show-tasks mode; each
    // task once, in the order met.
    static QList<const HVCDTask*> trees(const QList<HVCDTask*>& roots);

    // Whether a duration can be added: a finite number of seconds, 0 or more.
    static bool addsToChart(double seconds) { return seconds >= 0.0 && !std::isinf(seconds); }

    // Calls add(i, day, seconds) for each timing set of days `first` to `last` of the
    // sources of counted[i] (the sets of every task sharing a source's uuid, as the chart
    // queries take them), with its rounded or plain duration as the request says; a set of
    // the sources of two counted tasks is given to both. A set whose duration is negative,
    // infinite or not a number is left out and counted in ignoredSets(). When `span` is
    // given, it also takes the day of every set of trees(spanRoots), of any day.
    using AddSet = std::function<void(qsizetype, qint64, double)>;
    void forEachTimingSet(const QList<HVCDTask*>& counted, qint64 first, qint64 last, const AddSet& add,
                          ChartDaySpan* span = nullptr, const QList<HVCDTask*>& spanRoots = {});

    // What the bar and line charts chart: the counted candidates, the sets of their sources
    // on the charted days, and those days: the request's range, or, when the range is open,
    // inverted or overlong, the first to the last day with a set of the candidates' trees
    // (today alone without one).
    struct Record
    {
        qint32 task; // the index in `counted`
        qint32 day;
        double seconds;
    };
    struct ChartedDays
    {
        QList<HVCDTask*> counted;
        std::vector<Record> records;
        HVDayRange days;
    };
    ChartedDays recordsOfChartedDays();

    // The first and last day with a timing set of trees(roots), whatever the show-tasks
    // mode shows; (today, today) when there is none, or when either end would be day 0.
    // Asked of the store (no set is read) unless the context holds unsaved changes, which
    // the store does not know of: then by the pass over the sets.
    HVDayRange daySpan(const QList<HVCDTask*>& roots);

    // Up to this many tasks, all days' sets are read through the tasks' relationships.
    static constexpr qsizetype kFewTasks = 32;

    // Whether the application rounds and rounding touches one of `tasks` or their
    // descendants (asked task by task until one answers yes).
    bool roundsTimesOfAny(const QList<HVCDTask*>& tasks) const;

    // The sets left out so far. done() logs them, once per run of the program.
    qint64 ignoredSets() const { return m_ignored; }
    void done(const char* chart) const;

private:
    // The sets to visit: those of days `first` to `last`, or of all days of `tasks`.
    QList<HVCDTimingSet*> fetchSets(qint64 first, qint64 last, bool allDays, const QList<const HVCDTask*>& tasks) const;
    HVDayRange rangeOf(const ChartDaySpan& span) const;

    HVManagedObjectContext* m_context;
    const ChartRequest& m_request;
    bool m_rounded;
    qint64 m_ignored = 0;
};
