#include "util/SharedQueue.h"

namespace SharedQueue {

OperationQueue& sharedOperationQueue()
{
    // Never destroyed: operations may still run while the process ends.
    static OperationQueue* const queue = new OperationQueue;
    return *queue;
}

} // namespace SharedQueue
