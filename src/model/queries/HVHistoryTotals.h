// All-time totals that do not read the history on the main thread.
//
// The launch reads the timing sets of the current periods' days (the window: this week,
// month and year; once its first frame is on screen, see deferWindow) and nothing older,
// so the first screen's period totals cost the same
// for one year of history as for thirty. A task's all-time total needs every set of its
// leaves; reading them on the main thread is what made the launch grow with the years.
// Instead a worker reads the store once, after the first frame, and sums each leaf's sets
// outside the window; the main thread adds the leaf's sets inside the window, which are
// all in memory. Until the worker's sums arrive, and for a leaf they do not cover, a
// total is either not asked for (allTime answers nothing) or read the usual way.
//
// Exact once given: the worker starts from a saved state of the main context (no
// unsaved changes when it is asked for), and every change the main context makes after
// that moment is looked at through the context's log of changes before a sum is used: a
// changed set outside the window, a changed leaf (its list of sets, its parents) drops
// that leaf's sums; a change the log cannot name (a load, a rollback, too many at once)
// drops them all. A leaf's sums also carry the rounding code they were computed with and
// are dropped when the leaf's effective code differs. A leaf with a running timing outside
// the window has no sums (its total moves with the clock). Main thread only, except
// compute(), which runs on the worker's context.
#pragma once

#include "model/queries/HVTotalsOptions.h"
#include "platform/objectgraph/RowFilter.h"

#include <QtGlobal>

#include <optional>
#include <unordered_map>
#include <utility>

class HVCDTask;
class ManagedObject;
class ManagedObjectContext;

class HVHistoryTotals
{
public:
    // Days, both ends included.
    struct Window
    {
        qint64 first = 0;
        qint64 last = -1;
        bool contains(qint64 day) const { return day >= first && day <= last; }
    };
    struct Sums
    {
        double plain = 0.0;   // durationForTotals without rounding
        double rounded = 0.0; // with rounding
        qint16 code = 0;      // the leaf's effective rounding code they were computed with
    };
    // What the worker found: the sums of each leaf outside the window, by the leaf's
    // primary key.
    struct Result
    {
        Window window;
        std::unordered_map<qint64, Sums> leaves;
        // Every set outside the window belongs to a leaf (none to a parent or to no task):
        // the leaves' sums then make the whole history's total.
        bool everySetOnALeaf = true;
    };
    // Where the worker's reading starts: the main context's change counts of tasks and
    // timing sets at that moment.
    struct Mark
    {
        quint64 tasks = 0;
        quint64 sets = 0;
    };

    // The days of this week, month and year (the periods of the first screen) at the
    // clock's now, days cut at `newDayHour`.
    static Window currentPeriods(int newDayHour);
    // Reads the sets of the window's days (only those) into `context`; false on a read
    // error (reported through the context as every read is).
    static bool readWindow(ManagedObjectContext* context, Window window);

    // The launch leaves the window's read until its first frame is on screen. Until then a
    // total over days inside the window reads the sets of those days (and only those) when
    // it is first asked for, so the first frame reads the periods it shows: today's sets
    // for a panel on today, whatever the years of history.
    void deferWindow(Window window) { m_deferred = window; }
    bool isDeferring() const { return m_deferred.has_value(); }
    std::optional<Window> deferredWindow() const { return m_deferred; }
    // The window's sets were brought in another way (read ahead on a worker).
    void stopDeferring() { m_deferred.reset(); }
    // The filter that reads the window's sets.
    static RowFilter windowRows(Window window);
    // Reads the deferred window whole into `context` and stops deferring; false on a read
    // error (totals then read their sets the usual way) or when nothing was deferred.
    bool readDeferredWindow(ManagedObjectContext* context);

    // The mark for a worker started now; none while the context has unsaved changes (the
    // worker would not see them).
    static std::optional<Mark> mark(const ManagedObjectContext* context);
    // On the worker's context (a store context that reads the same store): each leaf's
    // sums outside `window`. None on a read error.
    static std::optional<Result> compute(ManagedObjectContext* worker, Window window);

    // Takes the worker's result for the main context it was marked on.
    void apply(const ManagedObjectContext* context, const Result& result, Mark mark);
    void clear();
    bool isEmpty() const { return m_sums.empty(); }
    // True from the launch until the worker reported: views that show all-time totals of
    // many tasks leave them out meanwhile rather than read the history themselves.
    bool isPending() const { return m_pending; }
    void setPending(bool pending) { m_pending = pending; }

    // The all-time total of `leaf` (durationForTotals over its sets) without reading any of
    // its sets from the store; none when the sums do not cover it.
    std::optional<double> allTime(const HVCDTask* leaf, bool rounding, HVTotalsOptions options);

    // The total of every set outside the window whose task passes `excludingArchivedTasks`
    // (durationForTotals with `options`), from the worker's sums and, for a leaf they do
    // not cover, from that leaf's own sets (read for it alone); none when the sums cannot
    // tell (not given yet, or sets may lie outside the leaves). The window's own sets are
    // the caller's to add.
    std::optional<double> totalOutsideWindow(bool rounding, HVTotalsOptions options);
    Window window() const { return m_window; }

    // The sum of durationForTotals over the sets of `task` whose day lies in [first, last]
    // when every such set is in memory (see ManagedObjectContext::rowsInMemory), reading
    // nothing; none otherwise.
    static std::optional<double> totalInMemory(const HVCDTask* task, qint64 first, qint64 last, bool rounding,
                                               HVTotalsOptions options);

private:
    // Drops the sums the changes since the mark may have made wrong.
    void catchUp();

    const ManagedObjectContext* m_context = nullptr;
    Window m_window;
    Mark m_mark;
    std::unordered_map<const ManagedObject*, Sums> m_sums;
    bool m_everySetOnALeaf = false;
    int m_parentsLookedAt = 0;
    bool m_pending = false;
    std::optional<Window> m_deferred;
};
