// Where the backups go: the folder the user chose, kept as an absolute path in the user
// defaults under "HVAutoBackupLocationData" (a path in place of the other platform's
// bookmark), else the default folder. Safe from any thread (the user defaults are).
#pragma once

#include <QString>

class HVUserDefaults
{
public:
    static inline const QString kAutoBackupLocationData = QStringLiteral("HVAutoBackupLocationData");

    // A chosen folder that no longer is one, and the default folder that took its place.
    struct FolderFallback
    {
        QString lostFolder;
        QString defaultFolder;
    };

    // Paths this long or longer (in bytes, as the file system takes them) are no paths:
    // Linux's PATH_MAX.
    static constexpr qsizetype kMaxPathBytes = 4096;

    // The backup folder: the chosen one while it is an existing folder, else the default
    // folder, which is then created with its missing parents when it is not a folder (a
    // failure is ignored: the backup that needs it reports it). A choice that no longer
    // leads to a folder (gone, a file, not an absolute path, not a path at all) is removed
    // and the defaults are written at once; `fallback`, when given, then says which (its
    // lostFolder empty for a stored value that is no path at all: see
    // chosenAutoBackupLocation).
    static QString getAutoBackupLocation(FolderFallback* fallback = nullptr);
    // The backup folder as it stands, changing nothing: the chosen one while it is an
    // existing folder, else the default folder when it exists; else empty.
    static QString existingAutoBackupLocation();
    // The folder the user chose, as stored; empty when there is none. A stored value that is
    // not a text, or is longer than any path (kMaxPathBytes), is refused (logged once) and
    // reads as no choice: the default folder is used.
    static QString chosenAutoBackupLocation();
    // Stores `folder` as the choice and writes the defaults to disk at once. False when they
    // could not be written; the former choice is then put back (in memory too).
    static bool setChosenAutoBackupLocation(const QString& folder);
    // Forgets the choice (the default folder is used again) and writes the defaults at
    // once; false (and the choice put back) when they could not be written.
    static bool removeChosenAutoBackupLocation();
};
