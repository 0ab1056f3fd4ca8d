// One SQLite connection on one store file, for one model. The main context and its
// children share one coordinator; background work makes a second coordinator on the same
// file (its own connection), which sees every committed save. A coordinator may be used
// from several threads: its connection is guarded by a mutex.
//
// The file: WAL journal, synchronous=FULL (a completed save survives a crash), one table
// per entity ("Z" + entity name, integer primary key "Z_PK", one column per attribute and
// to-one relationship), one join table per many-to-many relationship, and the table
// "Z_METADATA" holding the store's UUID, the model version and the last primary key of
// each entity. Every statement uses bound parameters.
//
// Opening (`addStore`): a file that is not a SQLite database or not one of our stores, or
// one written by a newer model version, is refused with a clear error and not modified:
// the header and metadata are checked on a read-only connection before anything writes.
// An older version is migrated: missing tables and columns are added (new attributes get
// their defaults), then the migration steps run in order of their target version, all in
// one transaction. An empty file (0 bytes) becomes a new store, and the log says so.
//
// A write-ahead journal ("<file>-wal") beside the file is replayed by SQLite whatever store
// wrote it. So before the writing connection reads anything, the store's identity (its
// UUID) is read from the main file alone and again through the journal; when the main
// file has one and the journal changes it, or when the main file is empty or missing, the
// journal is not this store's: the journal and its index ("<file>-shm") are renamed to
// "<file>-wal.set-aside-<UTC time>" and "<file>-shm.set-aside-<UTC time>" (never deleted),
// the log says so, the store opens with its own data, and openingNotice() names the files.
// A read-only opening refuses such a store instead, untouched.
//
// MigrationRow, MigrationStep and StoreOptions are the plain data its calls take and stay
// with it.
#pragma once

#include "platform/objectgraph/ManagedObjectID.h"
#include "platform/objectgraph/ManagedObjectModel.h"
#include "platform/objectgraph/StoreError.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

struct CoordinatorPrivate;

// One row of an entity as a migration transform sees it: column values by attribute name
// (relationship columns by relationship name, as primary keys).
struct MigrationRow
{
    qint64 primaryKey = 0;
    QVariantMap values;
    bool remove = false; // set to delete the row
};

struct MigrationStep
{
    // The step brings a store of a lower version up to `toVersion`.
    int toVersion = 0;
    QString description;
    // Per-entity transforms: called for every row of the entity; a changed row is
    // written back, a row with `remove` set is deleted. Return false to fail the migration.
    struct EntityTransform
    {
        QString entityName;
        std::function<bool(MigrationRow& row, QString* error)> transform;
    };
    std::vector<EntityTransform> transforms;
};

struct StoreOptions
{
    // Open without writing anything (no creation, no migration).
    bool readOnly = false;
    // A store that may not be written (a read-only file system, or a file or folder
    // without write permission) is opened read-only instead of being refused; one that
    // would need a migration is still refused. isReadOnly() tells.
    bool readOnlyWhenNotWritable = false;
    std::vector<MigrationStep> migrationSteps;
};

class PersistentStoreCoordinator
{
public:
    // `model` must be finalized and outlive the coordinator.
    explicit PersistentStoreCoordinator(const ManagedObjectModel* model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ManagedObjectModel* managedObjectModel() const;

    // Opens (creating when missing) the store at `path`. See above for what is refused.
    bool addStore(const QString& path, const StoreOptions& options = {}, StoreError* error = nullptr);
    bool hasStore() const;
    QString storePath() const;
    // The store was opened read-only (asked, or because it may not be written): every save
    // fails with a read-only error.
    bool isReadOnly() const;
    QString storeUUID() const;
    // Version recorded in the file (the model's after a migration).
    int storeVersion() const;
    // What the last addStore did besides opening: code ForeignJournalSetAside with a
    // message naming the files set aside (filePath: the store); no error when nothing.
    StoreError openingNotice() const;

    // Read errors: every failed read of the store (a fetch, a fault, a to-many, a link
    // table) calls `handler` with code ReadFailed, SQLite's message and the store's path,
    // whether or not the caller asked for the error. It runs on the reading thread while
    // the store is locked: it must not wait for another thread that uses this store.
    // Set it before contexts use the store.
    void setReadErrorHandler(std::function<void(const StoreError&)> handler);

    // SQLite's quick_check of the whole file on a connection of its own (read-only, any
    // thread, the store stays usable meanwhile). False with a ReadFailed error carrying
    // SQLite's first findings when the file is damaged or cannot be read; the error also
    // goes to the read-error handler.
    bool quickCheck(StoreError* error = nullptr);

    // The id named by a URI of this store, or a null id for a URI of another store, an
    // unknown entity or a malformed text (no lookup in the file).
    ManagedObjectID managedObjectIDForURIRepresentation(const QString& uri) const;

    // Checks a file without opening it as a store: ok, not a store, or a newer version.
    static StoreError checkStoreFile(const QString& path, const ManagedObjectModel& model);

    // Limits the file to its present size plus `extraPages` pages, as a full disk would
    // (negative: no limit). For tests of saves that fail in SQLite itself.
    void setSizeLimitForTesting(qint64 extraPages);

    // The page cache's limit in KiB (SQLite's cache_size), for tests of when a large save's
    // cache is given back; 0 without a store.
    qint64 pageCacheKiBForTesting() const;

    // How many times the log's pages were copied into the store file on the copying
    // thread (after commits that left 1,000 pages or more in the log), for tests.
    int logCopiesForTesting() const;

    // How many filtered reads walked their rows in key order rather than through the
    // filter's index (see CoordinatorPrivate::keySpanOf), for tests.
    qint64 keySpanReadsForTesting() const;
    // How many looked their rows up by the keys the filter's index gave, in key order.
    qint64 sortedKeyReadsForTesting() const;

    // How long the last save's COMMIT took (wall, ms): the durable part of a save, the log
    // appended and synced to the disk. Benchmarks report a save's own work without it.
    double lastCommitMs() const;

    // Test hook: called on the reading thread after each statement that reads rows of an
    // entity or a link table (the store is locked meanwhile); empty clears it.
    void setAfterReadHookForTesting(std::function<void()> hook);

    // Test hook: when set, the next saves fail at the named point after writing part of
    // their rows ("afterInserts", "beforeCommit"); empty clears it.
    void setFailureInjection(const QString& point);

private:
    friend class ManagedObjectContext;
    friend class StoreSnapshot;
    friend struct ContextPrivate;
    std::unique_ptr<CoordinatorPrivate> d;
};
