// The store and everything that opens it: the store's folder and file (AppPaths), the
// main coordinator and main context (with the application's undo manager, 30 levels), a
// second coordinator on the same file for background work (charts, the date picker's
// refetch), and the first-version store read once by the migration.
//
// build() makes the folder, both coordinators on the current store and the main context,
// in that order, eagerly: the background coordinator is ready before any worker asks for
// it, so no worker ever waits for the main thread to build it. A store the object store
// refuses (not ours, damaged, newer) is never modified or replaced: build() fails with the
// store's error and the file stays as it was. A full disk and a read-only store are told as
// such, never as damage; a store that may not be written but can be read is opened
// read-only (readOnlyReason()). Main thread only, except
// persistentStoreCoordinatorForBackground(), which any thread may read once built.
#pragma once

#include "platform/objectgraph/StoreError.h"

#include <QString>

#include <memory>

class HVManagedObjectContext;
class HVUndoManager;
class ManagedObjectContext;
class PersistentStoreCoordinator;

class StoreStack
{
public:
    StoreStack();
    ~StoreStack();
    StoreStack(const StoreStack&) = delete;
    StoreStack& operator=(const StoreStack&) = delete;

    // What went wrong while building: the text a user is shown.
    struct Failure
    {
        QString message;         // e.g. "Expected a folder to store application data, found a file (...)."
        QString informativeText; // the store's or file system's explanation, may be empty
    };

    // Builds the stack on the store at `storePath` (the application's store by default).
    // True when the main context exists afterwards (also when it existed before). On
    // false, `failure` says why and nothing is kept: the next call tries again.
    bool build(Failure* failure = nullptr, const QString& storePath = QString());

    // Empty for a store that can be saved; for one that may not be written (a read-only
    // file system, file or folder), which is opened read-only, why changes cannot be saved.
    QString readOnlyReason() const;
    // "The data file is read-only: changes cannot be saved (<path>)."
    static QString readOnlyMessage(const QString& storePath);

    HVManagedObjectContext* managedObjectContext() const;
    HVUndoManager* undoManager() const;
    PersistentStoreCoordinator* persistentStoreCoordinator() const;
    PersistentStoreCoordinator* persistentStoreCoordinatorForBackground() const;

    // The first-version store's context, opened read-only on first use; nullptr when the
    // file is missing or cannot be opened (`failure` says why).
    ManagedObjectContext* managedObjectContextV1(Failure* failure = nullptr);

    // Folder checks of the store's folder: creates it (with parents) when missing. Fails
    // when a file stands where the folder belongs, or when it cannot be created.
    static bool prepareFolder(const QString& folder, Failure* failure);

    static constexpr int kLevelsOfUndo = 30;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
