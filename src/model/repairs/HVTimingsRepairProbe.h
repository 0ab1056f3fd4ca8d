// Whether the launch's repairs of timings and their day sets would change anything, told
// from the store's rows without making an object of any timing or set.
//
// The launch runs its repairs first on a probe context of its own and repairs for real only
// when one of them finds something (LaunchRepairPass). Run as they are, the two repairs that
// walk every timing read the whole history into that context: at 300,000 timings some
// 330 MB and seconds of a worker at every launch, for a store that is almost always sound.
// This answers the same question from the raw rows: the timings (task, dates, zone, new-day
// hour, id, origin), the sets (task, day numbers, running flag, stored sum) and
// the links between them, held as small records for the length of the call.
//
// It covers HVCDTimingSet::fixTimingSetsAndTimings_inContext whole (duplicate sets of a
// task's day, timings without a task, a timing whose sets are not its days' sets of its
// task or whose day has no set, sets without a task or timings, a set's calendar
// day, running flag or sum that its timings do not give) and the timings' half of
// HVCDTask::fixParentTaskTimingsAndArchive_inContext (a timing without an origin, without a
// start or end, or ending before it starts, and timings on a task with children); the
// tasks' half of that repair runs on the objects (HVCDTask::fixTaskFieldsAndArchive_inContext).
// The checks use the same computations as the repairs (HVCDTiming::daysOf,
// HVCDTiming::durationWithinHVDate, the sets' timings summed in the order a read of the
// links lists them), so the answer is the repairs' own; where the rows say something the
// objects could not be read to say (a link or key to a row that is not there), it answers
// yes and leaves the rest to the repairs.
//
// The tables are read one after another, not inside one StoreSnapshot: the probe shares
// the background connection with the launch's other workers, which a snapshot would hold
// up for the whole read. A save of the main context between two of the reads can only make
// the rows disagree, which answers yes: the repairs then run on the main context's objects
// and find what is really there.
#pragma once

class HVManagedObjectContext;

namespace HVTimingsRepairProbe {

// True when those repairs would change something in `context`, a store context without
// unsaved changes (the launch's probe on the background connection). Only its tasks are
// read as objects. False on a read error (reported as every read error is) or when the
// context is cancelled.
bool wouldRepair(HVManagedObjectContext* context);

} // namespace HVTimingsRepairProbe
