// While one lives on a thread, a timing whose set-relevant fields change on that thread
// stamps its task's updatedDate but does not join the sets of its days. For a bulk read
// whose caller then gives every timing its sets in one pass
// (HVCDTimingSet::fixTimingSetsAndTimings_inContext): each day's set is found or made once
// there, rather than the task's sets walked and their durations summed again per timing.
#pragma once

class HVTimingSetsLater
{
public:
    HVTimingSetsLater();
    ~HVTimingSetsLater();
    HVTimingSetsLater(const HVTimingSetsLater&) = delete;
    HVTimingSetsLater& operator=(const HVTimingSetsLater&) = delete;

private:
    bool m_before;
};
