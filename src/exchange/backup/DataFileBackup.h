// One whole-store data file, written and proven (what both the automatic and the manual
// backup write). The store is read as it was last saved: a fresh context on the given
// coordinator (the store's second connection) reads inside one snapshot, so a backup
// never holds half of a save or half of an import, and the main thread is not touched.
// The file is written atomically (platform/AtomicFile) while the store is read, in pieces
// (the whole file is never kept in memory), and the timings are read from the store task
// by task as the file is written, never as objects (WholeStoreExport::stream), so a
// backup's memory does not grow with the history; a read error leaves no file. Then it is read
// back from disk and proven (BackupProof); a file that fails the proof is removed again.
// The memory of the read and of the proof goes back to the system when they are done.
//
// Runs on the calling thread (the backup controller runs it on a worker, so the main
// thread stays free); it does not need the main thread.
#pragma once

#include "exchange/xml/XmlDataWriter.h"

#include <QString>

#include <functional>
#include <optional>

class PersistentStoreCoordinator;

namespace DataFileBackup {

struct Result
{
    // Why nothing (or nothing proven) was written; empty when the file is in place and proven.
    std::optional<QString> error;
    // What the file holds.
    XmlDataCounts counts;
    // The store could not be read: nothing was written.
    bool readFailed = false;
    // The integrity id of what was written (backupToXML: proven in the file).
    QString id;
};

Result backupToXML(PersistentStoreCoordinator* coordinator, const QString& path);
// The writing alone, not proven: the file in place, and its id in `id` when given.
Result writeWholeStore(PersistentStoreCoordinator* coordinator, const QString& path, QString* id = nullptr);

// Test hook: called with the path right after each file is written, before its proof (a
// test changes the file there); empty clears it. Process-wide.
void setAfterWriteHookForTesting(std::function<void(const QString& path)> hook);

} // namespace DataFileBackup
