/*
 * Writes the whole store to a data file and, for a backup, proves the file afterwards.
 * writeWholeStore opens an atomic file, streams the export into it through a FileSink and commits
 * it only when the store was read without error. backupToXML adds the proof on top, with the id
 * and counts reported by the writer as the measure, and removes a file that does not match.
 */
#include "exchange/backup/DataFileBackup.h"

#include "app/launch/FreedMemory.h"
#include "exchange/backup/BackupProof.h"
#include "exchange/xml/WholeStoreExport.h"
#include "model/store/HVManagedObjectContext.h"
#include "platform/AtomicFile.h"
#include "platform/objectgraph/StoreSnapshot.h"

#include <QDebug>
#include <QFile>

namespace {

std::function<void(const QString&)>& afterWriteHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The document's pieces go straight into the file.
class FileSink final : public XmlDataSink
{
public:
    explicit FileSink(AtomicFile& file) : m_file(file) {}
    // The file's calls give back an error or nothing, so the negation turns "no error" into the
    // true that the sink reports as success.
    bool append(QByteArrayView bytes) override { return !m_file.write(bytes); }
    bool rewriteHead(QByteArrayView head) override { return !m_file.overwrite(0, head); }

private:
    AtomicFile& m_file;
};

// The store as last saved, written into `file` as it is read; the read's error when it failed.
XmlDataDocument writeStore(PersistentStoreCoordinator* coordinator, AtomicFile& file, StoreError& readError)
{
    XmlDataDocument document;
    FileSink sink(file);
    HVManagedObjectContext context(ConcurrencyType::PrivateQueue, coordinator);
    // The context works on a private queue, so its reads belong inside this call. It blocks until
    // the block is done, which is why the locals can be captured by reference.
    context.performAndWait([&] {
        StoreSnapshot snapshot(&context);
        bool failed = false;
        document = WholeStoreExport::stream(&context, &sink, &failed);
        readError = context.lastReadError();
        // A failure without an error of its own gets one here. The caller looks only at readError
        // and would otherwise commit an incomplete file.
        if (failed && !readError) {
            readError.code = StoreErrorCode::ReadFailed;
            readError.message = QStringLiteral("the timings could not be read");
        }
    });
    return document;
}

// Leaves readFailed false, which is how a caller tells a file problem from a store that could not
// be read.
DataFileBackup::Result writeFailed(const AtomicFile::Error& error)
{
    qWarning().noquote() << "Could not write document out..." << error.toString();
    DataFileBackup::Result result;
    result.error = error.toString();
    return result;
}

} // namespace

DataFileBackup::Result DataFileBackup::writeWholeStore(PersistentStoreCoordinator* coordinator, const QString& path,
                                                       QString* id)
{
    Result result;
    if (!coordinator) {
        result.error = QStringLiteral("there is no data file to back up");
        result.readFailed = true;
        return result;
    }
    AtomicFile file(path);
    if (const std::optional<AtomicFile::Error> error = file.open())
        return writeFailed(*error);
    StoreError readError;
    const XmlDataDocument document = writeStore(coordinator, file, readError);
    // Checked before the commit, so that an export cut short by a read error never takes its place
    // at the path.
    if (readError) {
        file.discard();
        result.error = QStringLiteral("the data could not be read (%1)").arg(readError.message);
        result.readFailed = true;
        return result;
    }
    if (const std::optional<AtomicFile::Error> error = file.commit())
        return writeFailed(*error);
    result.counts = document.counts;
    if (id)
        *id = document.id;
    return result;
}

DataFileBackup::Result DataFileBackup::backupToXML(PersistentStoreCoordinator* coordinator, const QString& path)
{
    QString id;
    Result result = writeWholeStore(coordinator, path, &id);
    // Done once before the proof, so that memory freed after the export is not still held while
    // the file is parsed, and again at the end.
    returnFreedMemoryToTheSystem();
    if (result.error)
        return result;
    result.id = id;
    if (afterWriteHook())
        afterWriteHook()(path);
    if (const std::optional<QString> failure = BackupProof::check(path, id, result.counts)) {
        qWarning().noquote() << "The backup written did not prove itself and is removed:" << *failure;
        // Only the file and the success are withdrawn: the counts and the id stay in the result,
        // so a caller must look at error first.
        QFile::remove(path);
        result.error = QStringLiteral("the file written could not be read back as written: %1").arg(*failure);
    }
    returnFreedMemoryToTheSystem();
    return result;
}

void DataFileBackup::setAfterWriteHookForTesting(std::function<void(const QString& path)> hook)
{
    afterWriteHook() = std::move(hook);
}
