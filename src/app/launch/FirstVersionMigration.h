// The migration of a first-version store ("Horavant.sqlite" in the user's own Application
// Support folder) into the current store, once: the launch decides whether it is due, then
// the whole first-version store is written as a version-1 transfer file (V1TransferFile)
// and read into the main context by the XML import's version-1 reader (FirstVersionImporter),
// while the "updating database" window shows; the file is deleted and the main context saved.
// Everything runs on the main thread inside the launch, with undo registration off.
//
// Due when the first-version folder has entries and the old group folder has none
// ("HVFilesInOldDirectory" > 0, "HVFilesInNewDirectory" 0), or when an earlier migration did
// not finish ("HVNotMigrated") and the store holds no task; never once a migration finished
// ("HVFirstVersionMigrated", set at the end of a successful one: nothing else would keep the
// folder counts from making it due again, and a second run would add every task twice).
//
// Failures lose nothing and are told:
// - a first-version store that cannot be opened: told once (an alert; "HVFirstVersionStore
//   ReportedUnreadable" remembers it), the migration stays pending and the launch goes on
//   with the current store; a folder without a store file has nothing to migrate;
// - an older transfer file is deleted before the write; a write that fails (or an old file
//   that cannot be deleted) aborts the migration: the refusal sound, the log line "Could not
//   write document out...", an alert, the migration stays pending;
// - an import that fails (no import yet, a file that is not UTF-8, an XML error): whatever
//   the reader inserted is discarded, the transfer file stays, the migration stays pending,
//   and an alert says so.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class AppDelegate;
class FirstVersionImporter;
class UpdatingDatabaseDisplay;

class FirstVersionMigration
{
public:
    static inline const QString kNotMigratedKey = QStringLiteral("HVNotMigrated");
    static inline const QString kMigratedKey = QStringLiteral("HVFirstVersionMigrated");
    static inline const QString kUnreadableReportedKey = QStringLiteral("HVFirstVersionStoreReportedUnreadable");
    static inline const QString kFilesInOldDirectoryKey = QStringLiteral("HVFilesInOldDirectory");
    static inline const QString kFilesInNewDirectoryKey = QStringLiteral("HVFilesInNewDirectory");

    // The window's message.
    static QString updatingMessage();

    // What the decision reads.
    struct DecisionInputs
    {
        qint64 filesInOldDirectory = 0;
        qint64 filesInNewDirectory = 0;
        bool notMigrated = false;
        bool migrated = false;
        qsizetype tasksInStore = 0;
    };
    static bool isDue(const DecisionInputs& inputs);

    enum class Outcome {
        NotDue,         // nothing to do
        Migrated,       // done and recorded
        NothingToRead,  // the folder holds no first-version store: recorded as done
        NoReader,       // no version-1 reader in this build: the data waits, nothing is touched
        StoreUnreadable,
        WriteFailed,
        ImportFailed,
    };

    // `importer` and `window` may be nullptr (no reader yet: a due migration is logged and
    // waits, nothing is written or shown; no window: nothing is shown). Not owned; they and the delegate must outlive it.
    FirstVersionMigration(AppDelegate& delegate, FirstVersionImporter* importer, UpdatingDatabaseDisplay* window);

    // The launch's step: the decision and, when due, the migration.
    Outcome run();
    // The decision, from the user defaults and the main context.
    bool isDue() const;

    // The transfer file's path (the transfer folder).
    static QString transferFilePath();

    // Writes the transfer file: nothing on success, else why it failed. By default through
    // AtomicFile, making the transfer folder when missing; tests make it fail.
    using FileWriter = std::function<std::optional<QString>(const QString& path, const QByteArray& bytes)>;
    void setFileWriter(FileWriter writer) { m_writeFile = std::move(writer); }

private:
    Outcome migrate();
    bool backupV1ForMigrationToV2(class ManagedObjectContext* firstVersion);
    bool importHoravantV1File();
    void tell(const QString& message, const QString& informativeText) const;

    AppDelegate& m_delegate;
    FirstVersionImporter* m_importer;
    UpdatingDatabaseDisplay* m_window;
    FileWriter m_writeFile;
    QString m_failure;
};
