// While one is open on a thread, timings of its context placed in their day sets on that
// thread (each as its six fields are set: an import's rows) find the sets by task and day in
// a table of the pass (each task's sets read once), instead of walking their task's sets,
// and every set they join or leave is summed once, by finish(), instead of at every timing.
// The sets and their stored durations are the ones the timings would have had one by one:
// a set's sum depends only on its timings when it is taken, and the pass changes no timing
// after placing it.
// Until finish() the touched sets' durations are stale: nothing may read them meanwhile.
// After finish(), repairPlaced() is the repair of timing sets over what the pass placed.
#pragma once

#include <QList>

#include <memory>

class HVCDTiming;
class HVManagedObjectContext;

class HVTimingSetsPass
{
public:
    explicit HVTimingSetsPass(HVManagedObjectContext* context);
    // Closes the pass without summing: for a pass whose work is thrown away (the context
    // reset), or after finish().
    ~HVTimingSetsPass();
    HVTimingSetsPass(const HVTimingSetsPass&) = delete;
    HVTimingSetsPass& operator=(const HVTimingSetsPass&) = delete;

    // Sums every set the pass touched, once, and closes the pass.
    void finish();

    // After finish(): HVCDTimingSet::fixTimingSetsAndTimings_inContext over what the pass
    // changed only (its timings' tasks' sets of one day merged, its timings' sets checked,
    // the sets it touched left without a task or timing deleted). For a context whose other
    // timings and sets need no repair (the store repaired at launch), it changes what the
    // repair over every timing and set would. Returns whether anything changed; once only.
    bool repairPlaced();

    // The repair of the day sets over `timings` only (their tasks' sets of one day merged,
    // each timing's sets made to match its days, the sets it joins, leaves or stays in summed
    // again, the sets left without a timing deleted, a timing without a task deleted): what
    // HVCDTimingSet::fixTimingSetsAndTimings_inContext does, for a context whose other
    // timings and sets need no repair (the store repaired at launch, the rest of the context
    // unchanged since). Whether anything changed. Outside a pass.
    static bool repairTimings(HVManagedObjectContext* context, const QList<HVCDTiming*>& timings);

    struct State;
    struct Placed;

private:
    std::unique_ptr<State> m_state;
    std::unique_ptr<Placed> m_placed;
};
