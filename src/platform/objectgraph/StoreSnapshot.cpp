/*
 * Holds the coordinator's mutex and, where possible, one read transaction for the object's
 * lifetime, so reads made meanwhile see one state of the store. Without a coordinator or an open
 * database it holds nothing and stays inactive.
 */
#include "platform/objectgraph/StoreSnapshot.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"

StoreSnapshot::StoreSnapshot(PersistentStoreCoordinator* coordinator)
{
    if (!coordinator)
        return;
    CoordinatorPrivate* c = coordinator->d.get();
    c->mutex.lock();
    if (!c->db) {
        c->mutex.unlock();
        return;
    }
    m_coordinator = c;
    // Only the outermost snapshot begins a transaction, and only if none is open; nested ones
    // share it.
    if (c->snapshotDepth++ == 0) {
        c->snapshotBegan = false;
        if (sqlite3_get_autocommit(c->db) && c->exec(QStringLiteral("BEGIN"), nullptr)) {
            c->snapshotBegan = true;
            // A deferred transaction takes its state at its first read: read now, so the
            // state is the one when the snapshot began.
            sqlite3_exec(c->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
    }
    m_active = c->snapshotBegan && !sqlite3_get_autocommit(c->db);
}

StoreSnapshot::StoreSnapshot(ManagedObjectContext* context)
    : StoreSnapshot(context && !context->parentContext() ? context->persistentStoreCoordinator() : nullptr)
{
}

StoreSnapshot::~StoreSnapshot()
{
    CoordinatorPrivate* c = m_coordinator;
    if (!c)
        return;
    // Commits only what a snapshot began, and only if that transaction is still open. The mutex is
    // released last.
    if (--c->snapshotDepth == 0 && c->snapshotBegan) {
        c->snapshotBegan = false;
        if (!sqlite3_get_autocommit(c->db))
            c->exec(QStringLiteral("COMMIT"), nullptr);
    }
    c->mutex.unlock();
}
