// The end of a worker's context: ManagedObjectContext::reset(), and its objects (those of
// earlier resets too) destroyed now instead of with the context. A worker that read a whole
// store calls it last, on the context's queue, so that its own thread frees what it read
// and not the thread that destroys the context (the main thread, which must not stall for
// it). No pointer to an object of the context may be used after it; weak handles to them
// answer nullptr; the context stays usable and reads the store again.
#pragma once

class ManagedObjectContext;

void resetAndFreeObjects(ManagedObjectContext& context);
