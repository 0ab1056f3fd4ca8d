// The error a store operation returns: a code the caller can branch on and a message for
// the user. Store operations never throw; they return false or null and fill a StoreError.
#pragma once

#include <QString>

enum class StoreErrorCode {
    None = 0,
    NotAStore,       // the file is not a SQLite database or not one of our stores
    NewerVersion,    // written by a newer model version than this program knows
    MigrationFailed, // a migration step failed; the file is left as it was
    CannotOpen,      // the file or its folder cannot be opened or created
    SaveFailed,      // the save transaction failed and was rolled back
    ReadFailed,      // reading rows failed
    NoStore,         // the coordinator has no store yet
    InvalidObject,   // an object of another context, or one that no longer exists
    // Not a failure: opening found a write-ahead journal of another store beside the file
    // and moved it aside (the store opened with its own data; the message names the files).
    ForeignJournalSetAside,
};

struct StoreError
{
    StoreErrorCode code = StoreErrorCode::None;
    QString message;
    // The SQLite result code behind the failure, 0 when there is none.
    int sqliteCode = 0;
    // The operating system's error number behind it (ENOSPC, EROFS, ...), 0 when none.
    int systemErrno = 0;
    // The store file concerned, when the error comes from reading or opening one.
    QString filePath;

    bool isError() const { return code != StoreErrorCode::None; }
    // The failure came from a full disk (or a full quota).
    bool isDiskFull() const;
    // The failure came from a store that may not be written: a read-only file system, or a
    // file or folder without write permission.
    bool isReadOnly() const;
    explicit operator bool() const { return isError(); }
    void clear() { *this = StoreError(); }
};
