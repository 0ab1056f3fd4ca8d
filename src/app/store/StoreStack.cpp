/*
 * Builds and owns the objects between the data file and the application: two coordinators on the
 * same file, the undo manager and the main context. build() opens both stores into local variables
 * and moves them into the private data only once both are open, so a failed build leaves the stack
 * empty and can be tried again. The accessors lend plain pointers that are null before a
 * successful build and end with the stack. The store of the first version is separate and opened
 * on first request.
 */
#include "app/store/StoreStack.h"

#include "model/repairs/HVV1Model.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVUndoManager.h"
#include "platform/AppPaths.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

// Owns every object of the stack. The contexts hold plain pointers to the coordinators, so a
// coordinator must not be replaced or released while its context exists.
struct StoreStack::Private
{
    std::unique_ptr<PersistentStoreCoordinator> coordinator;
    std::unique_ptr<PersistentStoreCoordinator> backgroundCoordinator;
    std::unique_ptr<HVUndoManager> undoManager;
    std::unique_ptr<HVManagedObjectContext> context;
    std::unique_ptr<PersistentStoreCoordinator> coordinatorV1;
    std::unique_ptr<ManagedObjectContext> contextV1;
    QString readOnlyReason;
};

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("StoreStack", text);
}

// Returns an open coordinator, or null after filling `failure` if the caller passed one. A
// coordinator whose store did not open is destroyed on return.
std::unique_ptr<PersistentStoreCoordinator> openStore(const QString& path, StoreOptions options,
                                                      const ManagedObjectModel& model,
                                                      StoreStack::Failure* failure)
{
    auto coordinator = std::make_unique<PersistentStoreCoordinator>(&model);
    StoreError error;
    if (coordinator->addStore(path, options, &error))
        return coordinator;
    if (failure) {
        // What stands in the way, in the user's words: a full disk or a read-only file is
        // no damage.
        failure->message = error.isDiskFull()   ? tr("The disk is full: the data file cannot be opened until there is room.")
                           : error.isReadOnly() ? tr("The data file is read-only: changes cannot be saved.")
                                                : tr("The data file could not be opened.");
        failure->informativeText = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error.message);
    }
    return nullptr;
}

} // namespace

StoreStack::StoreStack() : d(std::make_unique<Private>()) {}

StoreStack::~StoreStack()
{
    // Contexts before the coordinators they read from, the undo manager after its context.
    d->contextV1.reset();
    d->context.reset();
    d->undoManager.reset();
}

bool StoreStack::prepareFolder(const QString& folder, Failure* failure)
{
    const QFileInfo info(folder);
    // A file in the folder's place is told apart first, so the user reads what is in the way and
    // not a general error.
    if (info.exists() && !info.isDir()) {
        if (failure) {
            failure->message = tr("Expected a folder to store application data, found a file (%1).")
                                   .arg(QDir::toNativeSeparators(folder));
            failure->informativeText.clear();
        }
        return false;
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        // Saved at once, since the calls that build the message could overwrite errno.
        const int reason = errno;
        if (failure) {
            // An exhausted disk quota is reported as a full disk, because making room is the
            // remedy for both.
            failure->message = reason == ENOSPC || reason == EDQUOT
                                   ? tr("The disk is full: the folder for the application data cannot be made until "
                                        "there is room.")
                                   : tr("The folder for the application data could not be created.");
            failure->informativeText =
                QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(reason)));
        }
        return false;
    }
    return true;
}

bool StoreStack::build(Failure* failure, const QString& storePath)
{
    // A stack already built is kept, even if this call names another path.
    if (d->context)
        return true;
    const QString path = storePath.isEmpty() ? AppPaths::storePath() : storePath;
    if (!prepareFolder(QFileInfo(path).path(), failure))
        return false;
    StoreOptions options;
    options.migrationSteps = HVModelSchema::migrationSteps();
    options.readOnlyWhenNotWritable = true;
    // This opening must come first: it alone carries the migration steps, and its outcome decides
    // how the background connection is opened.
    auto coordinator = openStore(path, options, HVModelSchema::model(), failure);
    if (!coordinator)
        return false;
    // The background connection opens a store that exists and is current by now.
    StoreOptions backgroundOptions;
    // Both connections agree: if the main one could only be opened for reading, the background one
    // does not try to write.
    backgroundOptions.readOnly = coordinator->isReadOnly();
    auto background = openStore(path, backgroundOptions, HVModelSchema::model(), failure);
    if (!background)
        return false;
    // Nothing in the private data has changed up to here. The reason stays empty for a writable
    // store.
    d->readOnlyReason = coordinator->isReadOnly() ? readOnlyMessage(path) : QString();
    d->coordinator = std::move(coordinator);
    d->backgroundCoordinator = std::move(background);
    d->undoManager = std::make_unique<HVUndoManager>();
    d->undoManager->setLevelsOfUndo(kLevelsOfUndo);
    // Takes the pointer from the member, as the local variable was emptied by the move above.
    d->context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, d->coordinator.get());
    // The context and the undo manager refer to each other, so both must exist before they are
    // linked.
    d->context->setUndoManager(d->undoManager.get());
    d->undoManager->setMainContext(d->context.get());
    return true;
}

QString StoreStack::readOnlyMessage(const QString& storePath)
{
    return tr("The data file is read-only: changes cannot be saved (%1).").arg(QDir::toNativeSeparators(storePath));
}

QString StoreStack::readOnlyReason() const
{
    return d->readOnlyReason;
}

HVManagedObjectContext* StoreStack::managedObjectContext() const
{
    return d->context.get();
}

HVUndoManager* StoreStack::undoManager() const
{
    return d->undoManager.get();
}

PersistentStoreCoordinator* StoreStack::persistentStoreCoordinator() const
{
    return d->coordinator.get();
}

PersistentStoreCoordinator* StoreStack::persistentStoreCoordinatorForBackground() const
{
    return d->backgroundCoordinator.get();
}

ManagedObjectContext* StoreStack::managedObjectContextV1(Failure* failure)
{
    // Later calls get the same context without looking at the file again.
    if (d->contextV1)
        return d->contextV1.get();
    const QString path = AppPaths::firstVersionStorePath();
    // Checked before opening, so that a missing file gets its own message. A folder at that path
    // counts as missing too.
    if (!QFileInfo(path).isFile()) {
        if (failure) {
            failure->message = tr("There is no data file of the first version.");
            failure->informativeText = QDir::toNativeSeparators(path);
        }
        return nullptr;
    }
    StoreOptions options;
    options.readOnly = true;
    // If opening fails the member is null again and no context is made, so the next call starts
    // over. The file is opened only for reading and without migration steps, with the model of the
    // first version.
    d->coordinatorV1 = openStore(path, options, HVV1Model::model(), failure);
    if (!d->coordinatorV1)
        return nullptr;
    d->contextV1 = std::make_unique<ManagedObjectContext>(ConcurrencyType::MainQueue, d->coordinatorV1.get());
    return d->contextV1.get();
}
