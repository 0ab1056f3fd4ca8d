// What a time total leaves out, named at the call:
//     task->getTimeBetweenStartHVDate(first, last, {.excludingArchivedTasks = true});
#pragma once

struct HVTotalsOptions
{
    // Archived tasks (and their timing sets) are left out.
    bool excludingArchivedTasks = false;
    // Only finished timings count: each set's stored part, not the live part of its
    // running timings.
    bool excludingRunningTimings = false;
};
