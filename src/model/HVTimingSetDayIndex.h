// A task's timing sets ordered by day, so that a total over a few days finds its sets by
// binary search instead of reading the day of every set the task ever had.
//
// The index is checked against the task's current list of sets on every use and rebuilt
// when the list differs (a set added, removed, or the list restored by undo or a rollback).
// A set's day is fixed before it joins its task and never changes afterwards, and a
// context keeps its objects in memory while it lives, so an unchanged list means unchanged
// days.
#pragma once

#include "platform/objectgraph/ManagedObject.h"

#include <utility>
#include <vector>

class HVCDTask;
class HVCDTimingSet;

class HVTimingSetDayIndex
{
public:
    // The task's sets whose day lies in [first, last], in day order.
    std::vector<HVCDTimingSet*> setsBetween(const HVCDTask* task, qint64 first, qint64 last);

private:
    void refresh(const HVCDTask* task);

    ObjectList m_list;                                      // the task's list as last seen
    std::vector<std::pair<qint32, HVCDTimingSet*>> m_byDay; // sorted by day
    bool m_built = false;
};
