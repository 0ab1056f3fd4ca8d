/*
 * Keeps the selection and visibility of tasks across a named undo or a redo. Both take a snapshot,
 * let the base class change the data, then put the snapshot back and refresh the affected views.
 */
#include "model/store/HVUndoManager.h"

#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"

#include "platform/NotificationCenter.h"

HVUndoManager::~HVUndoManager() = default;   // the base cancels the delayed close of a group

// The action name has to be set before the change that registers. Without one the call is dropped,
// and the pending target is cleared so that it cannot linger.
void HVUndoManager::registerUndoWithTarget(const void* target, const QString& selector,
                                           std::function<void()> call)
{
    if (undoActionName().isEmpty()) {
        setNextTarget(nullptr);
        return;
    }
    GroupUndoManager::registerUndoWithTarget(target, selector, std::move(call));
}

// A context set on this object wins over the application's main context.
HVManagedObjectContext* HVUndoManager::mainContext() const
{
    if (m_mainContext)
        return m_mainContext;
    HVDelegate* delegate = HVDelegate::applicationDelegate();
    return delegate ? delegate->managedObjectContext() : nullptr;
}

void HVUndoManager::takeSnapshot()
{
    m_snapshot = HVCDTask::getSelectionAndVisibilityOfAllTasks_inContext(mainContext());
}

void HVUndoManager::undo()
{
    // Read before undoing, since afterwards undoActionName() no longer describes the action just
    // undone.
    const QString name = undoActionName();
    if (name.isEmpty()) {
        GroupUndoManager::undo();
        return;
    }
    takeSnapshot();
    GroupUndoManager::undo();
    updateUiAfterActionName(name);
}

void HVUndoManager::redo()
{
    const QString name = redoActionName();
    takeSnapshot();
    GroupUndoManager::redo();
    updateUiAfterActionName(name);
}

void HVUndoManager::updateUiAfterActionName(const QString& name)
{
    const bool selectionChanged = HVCDTask::setSelectionAndVisibilityOfTasks(m_snapshot, mainContext());
    if (selectionChanged || name == kChangeTaskColorActionName)
        NotificationCenter::defaultCenter().post(kReloadDataSelectionTableViewWithoutFading, this);
    // Imports get the full refresh.
    if (name == kCSVDataImportActionName || name == kImportHoravantDataActionName) {
        if (HVDelegate* delegate = HVDelegate::applicationDelegate())
            delegate->updateEntireUI_inContext(nullptr);
    }
}
