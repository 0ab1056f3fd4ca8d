// The one operation queue on which the date range picker and the charts run their
// background computations.
#pragma once

#include "platform/OperationQueue.h"

namespace SharedQueue {

// Made on the first call with the queue's defaults (no name, no limit on concurrent
// operations) and kept for the life of the process; callers set each operation's
// priority and find or cancel earlier operations through the queue's list.
OperationQueue& sharedOperationQueue();

} // namespace SharedQueue
