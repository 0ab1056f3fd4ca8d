#include "exchange/backup/DataFileBackup.h"

#include "exchange/backup/BackupProof.h"
#include "exchange/xml/WholeStoreExport.h"
#include "model/HVManagedObjectContext.h"
#include "platform/AtomicFile.h"
#include "platform/objectgraph/StoreSnapshot.h"

#include <QDebug>
#include <QFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::function<void(const QString&)>& afterWriteHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The document of the store as last saved; the read's error when it failed.
XmlDataDocument readStore(PersistentStoreCoordinator* coordinator, StoreError& readError)
{
    XmlDataDocument document;
    HVManagedObjectContext context(ConcurrencyType::PrivateQueue, coordinator);
    context.performAndWait([&] {
        StoreSnapshot snapshot(&context);
        document = WholeStoreExport::document(&context);
        readError = context.lastReadError();
    });
    return document;
}

void giveMemoryBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

DataFileBackup::Result DataFileBackup::backupToXML(PersistentStoreCoordinator* coordinator, const QString& path)
{
    Result result;
    if (!coordinator) {
        result.error = QStringLiteral("there is no data file to back up");
        result.readFailed = true;
        return result;
    }
    StoreError readError;
    XmlDataDocument document = readStore(coordinator, readError);
    giveMemoryBack();
    if (readError) {
        result.error = QStringLiteral("the data could not be read (%1)").arg(readError.message);
        result.readFailed = true;
        return result;
    }
    result.counts = document.counts;
    if (const std::optional<AtomicFile::Error> error = AtomicFile::writeFile(path, document.bytes)) {
        qWarning().noquote() << "Could not write document out..." << error->toString();
        result.error = error->toString();
        return result;
    }
    document.bytes = QByteArray();
    giveMemoryBack();
    if (afterWriteHook())
        afterWriteHook()(path);
    if (const std::optional<QString> failure = BackupProof::check(path, document.id, document.counts)) {
        qWarning().noquote() << "The backup written did not prove itself and is removed:" << *failure;
        QFile::remove(path);
        result.error = QStringLiteral("the file written could not be read back as written: %1").arg(*failure);
    }
    giveMemoryBack();
    return result;
}

void DataFileBackup::setAfterWriteHookForTesting(std::function<void(const QString& path)> hook)
{
    afterWriteHook() = std::move(hook);
}
