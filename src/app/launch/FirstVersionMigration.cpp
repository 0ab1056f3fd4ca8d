/*
 * Carries a first-version store into the current one by way of a transfer file on disk. run()
 * checks that a migration is due and that a reader exists; migrate() then opens the old store,
 * saves the current context, writes the file and has it imported. Progress is recorded in the user
 * defaults: kNotMigratedKey is set before the file is written and cleared on success, so an
 * interrupted run leaves its mark. The two helper steps leave the reason for a failure in
 * m_failure, which migrate() puts into its alerts.
 */
#include "app/launch/FirstVersionMigration.h"

#include "app/delegate/AppDelegate.h"
#include "app/launch/FirstVersionImporter.h"
#include "app/launch/UpdatingDatabaseDisplay.h"
#include "app/datafile/V1TransferFile.h"
#include "model/repairs/CoreDataUniqueID.h"
#include "model/tasks/HVCDTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "platform/Alerts.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Feedback.h"
#include "platform/UserDefaults.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FirstVersionMigration", text);
}

} // namespace

QString FirstVersionMigration::updatingMessage()
{
    return tr("This is necessary only once after upgrading from Horavant v1.2.4 or lower to v1.3 or higher. "
              "Please be patient.");
}

// A finished migration outranks every other input. With 3 old files and 0 new ones the answer is
// true whatever the task count; with 3 old and 2 new it is true only if notMigrated is set and
// tasksInStore is 0.
bool FirstVersionMigration::isDue(const DecisionInputs& in)
{
    if (in.migrated)
        return false;
    if (in.filesInOldDirectory > 0 && in.filesInNewDirectory == 0)
        return true;
    return in.notMigrated && in.tasksInStore == 0;
}

FirstVersionMigration::FirstVersionMigration(AppDelegate& delegate, FirstVersionImporter* importer,
                                             UpdatingDatabaseDisplay* window)
    : m_delegate(delegate), m_importer(importer), m_window(window),
      m_writeFile([](const QString& path, const QByteArray& bytes) -> std::optional<QString> {
          AtomicFile::Options options;
          options.createFolders = true;
          // The error is reduced to its text; no value means success, and a writer set through
          // setFileWriter() must keep to the same convention.
          if (const std::optional<AtomicFile::Error> error = AtomicFile::writeFile(path, bytes, options))
              return error->toString();
          return std::nullopt;
      })
{
}

QString FirstVersionMigration::transferFilePath()
{
    return QDir(AppPaths::transferFolder()).filePath(V1TransferFile::kFileName);
}

bool FirstVersionMigration::isDue() const
{
    const UserDefaults& defaults = UserDefaults::standard();
    DecisionInputs in;
    in.filesInOldDirectory = defaults.integerForKey(kFilesInOldDirectoryKey);
    in.filesInNewDirectory = defaults.integerForKey(kFilesInNewDirectoryKey);
    in.notMigrated = defaults.boolForKey(kNotMigratedKey);
    in.migrated = defaults.boolForKey(kMigratedKey);
    // Counted only when it matters: a count reads the store.
    if (!isDue(in) && in.notMigrated && !in.migrated)
        if (HVManagedObjectContext* context = m_delegate.managedObjectContext())
            in.tasksInStore = HVCDTask::numberOfTasks_inContext(context);
    return isDue(in);
}

FirstVersionMigration::Outcome FirstVersionMigration::run()
{
    // migrate() uses the main context without checking it again, so this test has to come first.
    if (!m_delegate.managedObjectContext() || !isDue())
        return Outcome::NotDue;
    // Asked only after the decision, so a launch with nothing to migrate logs nothing. No default
    // is changed here, which leaves the migration due for a build that has a reader.
    if (!m_importer) {
        qInfo() << "The data of the first version waits: this build has no reader of its transfer file";
        return Outcome::NoReader;
    }
    return migrate();
}

void FirstVersionMigration::tell(const QString& message, const QString& informativeText) const
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = message;
    request.informativeText = informativeText;
    // The answer is ignored because these alerts only inform; the launch waits until the alert is
    // dismissed.
    Alerts::shared().runModal(request);
}

FirstVersionMigration::Outcome FirstVersionMigration::migrate()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString storePath = AppPaths::firstVersionStorePath();
    if (!QFileInfo::exists(storePath)) {
        // Entries in the folder, but no store among them: nothing to carry over.
        qInfo().noquote() << "No first-version store at" << storePath << "- nothing to migrate";
        // Without this record the folder counts alone could make the migration due again at the
        // next launch.
        defaults.setBool(true, kMigratedKey);
        defaults.setBool(false, kNotMigratedKey);
        defaults.synchronize();
        return Outcome::NothingToRead;
    }
    StoreStack::Failure failure;
    ManagedObjectContext* firstVersion = m_delegate.storeStack().managedObjectContextV1(&failure);
    if (!firstVersion) {
        qWarning().noquote() << "The first-version store cannot be opened:" << failure.message
                             << failure.informativeText;
        // The flag is stored before the alert opens, so the alert is not repeated even if the
        // application ends while it is up. Later launches try the store again and only log the
        // failure.
        if (!defaults.boolForKey(kUnreadableReportedKey)) {
            defaults.setBool(true, kUnreadableReportedKey);
            defaults.synchronize();
            tell(tr("The data of the first version of Horavant cannot be read."),
                 tr("The file %1 could not be opened (%2). Horavant goes on with its current data and leaves the "
                    "file as it is.")
                     .arg(QDir::toNativeSeparators(storePath), failure.message));
        }
        return Outcome::StoreUnreadable;
    }

    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    HVUndoManager* undo = m_delegate.undoManager();
    // Lives until migrate() returns, so the saves, the import and a rollback all run with
    // registration off.
    UndoRegistrationDisabler noUndo(undo);
    // What the launch changed so far goes into the store first, so that discarding a failed
    // import touches nothing but the import.
    m_delegate.saveContext(context);

    // Written out before the transfer file is touched, so that a run that dies halfway is still
    // known as unfinished.
    defaults.setBool(true, kNotMigratedKey);
    defaults.synchronize();
    if (m_window) {
        m_window->show(updatingMessage());
        // The maximum is the old store's UID count, while the steps come from the importer, one
        // for each task or timing element it reads.
        m_window->setMaximum(qint64(CoreDataUniqueID::getUIDCount_inContext(firstVersion)));
    }

    Outcome outcome = Outcome::Migrated;
    if (!backupV1ForMigrationToV2(firstVersion)) {
        outcome = Outcome::WriteFailed;
    } else {
        // Writing the file reports no steps; from here on the importer does, so the bar can show
        // real progress.
        if (m_window)
            m_window->setIndeterminate(false);
        if (importHoravantV1File()) {
            QFile::remove(transferFilePath());
            defaults.setBool(false, kNotMigratedKey);
            defaults.setBool(true, kMigratedKey);
            defaults.synchronize();
        } else {
            outcome = Outcome::ImportFailed;
        }
    }
    // Closed before any alert below, on success and failure alike.
    if (m_window)
        m_window->close();

    if (outcome == Outcome::Migrated) {
        context->processPendingChanges();
        m_delegate.saveContext(context);
    } else if (outcome == Outcome::WriteFailed) {
        tell(tr("The data of the first version of Horavant could not be carried over."),
             tr("The transfer file could not be written: %1. Nothing was changed; Horavant tries again at its next "
                "start.")
                 .arg(m_failure));
    } else {
        tell(tr("The data of the first version of Horavant could not be carried over."),
             tr("The transfer file %1 could not be read: %2. Nothing was imported; the file stays where it is and "
                "Horavant tries again at its next start.")
                 .arg(QDir::toNativeSeparators(transferFilePath()), m_failure));
    }
    return outcome;
}

bool FirstVersionMigration::backupV1ForMigrationToV2(ManagedObjectContext* firstVersion)
{
    const QString path = transferFilePath();
    // A file left by an earlier run must never be read in place of this one.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        m_failure = tr("an older transfer file %1 cannot be removed").arg(QDir::toNativeSeparators(path));
    } else {
        // The whole store is turned into one byte array in memory before the writer sees it. Both
        // kinds of failure, an old file that stays and a failed write, end in the shared sound and
        // log line below.
        const std::optional<QString> error = m_writeFile(path, V1TransferFile::write(firstVersion));
        if (!error)
            return true;
        m_failure = *error;
    }
    Feedback::shared().playRefusalSound();
    qWarning().noquote() << "Could not write document out..." << m_failure;
    return false;
}

bool FirstVersionMigration::importHoravantV1File()
{
    QFile file(transferFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        m_failure = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Stateless makes an incomplete sequence at the end an error instead of something kept for a
    // next chunk: a file whose last byte is a lone 0xC3 is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        m_failure = tr("it is not UTF-8 text");
        return false;
    }
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    // The reader gets the text encoded anew, not the raw bytes; decoding has dropped a leading
    // byte order mark, if there was one.
    const bool read = m_importer->importHoravantV1File(text.toUtf8(), context, [this] {
        if (m_window)
            m_window->step();
    });
    if (!read) {
        // The reader answers only true or false, so the reason given to the user stays general.
        // The rollback drops everything unsaved in the main context, which is why migrate() saves
        // before it starts.
        m_failure = tr("the reader stopped at an error");
        // Nothing half-read is kept.
        context->rollback();
        return false;
    }
    return true;
}
