/*
 * Moves a finished import or restore from the child context into the main context and ends the
 * run. pushAndSave hangs two hooks on the child's save: the first notes the state of the undo
 * history, the second saves the main context and takes the push back if that fails. Both write to
 * locals of pushAndSave, which it reads once the child's save has returned. endRun comes after
 * that, since it destroys the child.
 */
#include "exchange/import/ImportCommit.h"

#include "app/delegate/AppDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace ImportCommit {

Outcome pushAndSave(AppDelegate& delegate, HVManagedObjectContext* child, History history,
                    const QString& undoActionName, const std::function<void()>& beforePush)
{
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    // Filled on the main thread in the push's call; the child waits for that call.
    bool saved = false;
    bool mainSaveRan = false;
    qsizetype undoGroupsBefore = 0;
    const bool restore = history == History::Cleared;
    child->setParentUndoActionName(restore ? QString() : undoActionName);
    child->setParentPushHooks(
        [&] {
            if (beforePush)
                beforePush();
            HVManagedObjectContext* main = delegate.managedObjectContext();
            HVUndoManager* undo = delegate.undoManager();
            // Edits already pending in the main context are settled before the groups are counted,
            // so that they are not taken for the import's.
            main->processPendingChanges();
            undoGroupsBefore = undo ? qsizetype(undo->numberOfUndoActions()) : 0;
            if (restore && undo)
                undo->disableUndoRegistration();
        },
        [&] {
            outcome.pushMs = double(clock.nsecsElapsed()) / 1e6;
            QElapsedTimer saveClock;
            saveClock.start();
            HVManagedObjectContext* main = delegate.managedObjectContext();
            HVUndoManager* undo = delegate.undoManager();
            mainSaveRan = true;
            saved = delegate.saveContextQuietly(main, false);
            outcome.saveMs = double(saveClock.nsecsElapsed()) / 1e6;
            if (!saved) {
                outcome.detail = delegate.saveFailure();
                main->rollback();
                main->processPendingChanges();
                // Both tests guard the user's own history: if the push registered no group, the
                // count is unchanged and popUndo would drop an earlier action, perhaps a previous
                // import of the same name.
                if (!restore && undo && qsizetype(undo->numberOfUndoActions()) > undoGroupsBefore
                    && undo->undoActionName() == undoActionName)
                    undo->popUndo();
            }
            // Runs after the roll-back and whether or not the save succeeded, so registration is
            // never left off; a failed restore keeps the old undo steps.
            if (restore && undo) {
                undo->enableUndoRegistration();
                if (saved)
                    undo->removeAllActions();
            }
        });
    StoreError pushError;
    const bool pushed = child->save(&pushError);
    // The hooks capture locals by reference and must not outlive this call.
    child->setParentPushHooks({}, {});
    outcome.saved = pushed && mainSaveRan && saved;
    if (!pushed)
        outcome.detail = pushError.message;
    return outcome;
}

void endRun(AppDelegate& delegate, std::unique_ptr<HVManagedObjectContext>& child)
{
    if (child) {
        HVManagedObjectContext* c = child.get();
        // The child is emptied on its own thread, and the wait ensures that this is over before it
        // is destroyed.
        c->performAndWait([c] { c->reset(); });
        child.reset();
    }
    delegate.updateEntireUI_inContext(nullptr);
    delegate.enableAutomaticUIUpdateWithoutReload();
}

QString failureMessage()
{
    return QCoreApplication::translate("ImportCommit", "There has been a problem during import.");
}

QString failureInformativeText()
{
    return QCoreApplication::translate("ImportCommit", "No changes have been made.");
}

} // namespace ImportCommit
