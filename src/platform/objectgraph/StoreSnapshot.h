// One state of the store for one computation. While a StoreSnapshot lives, every read of
// the store through its coordinator (fetches, faults, to-manys, link tables of any context
// on that coordinator) comes from one committed state: the state when the snapshot began.
// It is one read transaction on the coordinator's connection. Saves committed meanwhile
// by other connections are not seen inside it; the next snapshot or read sees them. So a
// worker's computation (a chart query, a fetch batch) adds up to a state that was saved,
// never to half of one save and half of the next.
//
// The coordinator's connection is held for the snapshot's life: other threads wait to
// read or save through that coordinator until it ends. It is meant for worker contexts on
// the second coordinator, whose computations only read; nothing saves through the same
// coordinator inside a snapshot (such a save fails and keeps its changes). Snapshots nest
// (the outermost one decides the state). Made and destroyed on one thread, inside the
// work of the context that reads (perform / performAndWait).
//
// Objects a context read before the snapshot began stay as they were read: a context
// reads an entity once, so a computation that must see one state uses a fresh context, or
// begins the snapshot before its context's first read.
#pragma once

class ManagedObjectContext;
class PersistentStoreCoordinator;
struct CoordinatorPrivate;

class StoreSnapshot
{
public:
    // No snapshot (and no effect) for a null coordinator or one without a store.
    explicit StoreSnapshot(PersistentStoreCoordinator* coordinator);
    // The snapshot of the context's coordinator (none for a child context).
    explicit StoreSnapshot(ManagedObjectContext* context);
    ~StoreSnapshot();
    StoreSnapshot(const StoreSnapshot&) = delete;
    StoreSnapshot& operator=(const StoreSnapshot&) = delete;

    // True when reads are held to one state (the store's read transaction is open).
    bool isActive() const { return m_active; }

private:
    CoordinatorPrivate* m_coordinator = nullptr;
    bool m_active = false;
};
