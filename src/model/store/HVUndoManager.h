// The undo manager of the running application: the grouped undo manager with three
// additions. It accepts registrations only while the top group of its undo stack has a
// non-empty action name; it gives every task back its selection and visibility flags after
// an undo or redo (the undone changes may carry older ones); and it asks the views for the
// refresh the undone or redone action calls for.
//
// It lives in the data model rather than with the grouped undo manager because it needs the
// model's selection snapshots. Main thread only.
#pragma once

#include "model/tasks/HVCDTask.h"

#include "util/undo/GroupUndoManager.h"

class HVManagedObjectContext;

// Posted after an undo or redo that changed a selection flag (object: the manager).
inline const QString kReloadDataSelectionTableViewWithoutFading =
    QStringLiteral("ReloadDataSelectionTableViewWithoutFading");

// Action names that ask for more than the plain refresh after an undo or redo.
inline const QString kChangeTaskColorActionName = QStringLiteral("Change Task Color");
inline const QString kCSVDataImportActionName = QStringLiteral("CSV Data Import");
inline const QString kImportHoravantDataActionName = QStringLiteral("Import Horavant Data");

class HVUndoManager : public GroupUndoManager
{
public:
    using GroupUndoManager::GroupUndoManager;
    ~HVUndoManager() override;

    // Dropped unless the top undo group carries a non-empty action name.
    void registerUndoWithTarget(const void* target, const QString& selector,
                                std::function<void()> call) override;
    void undo() override;
    void redo() override;
    // Restores the snapshot taken before the last undo or redo and asks for the refresh
    // `name` calls for.
    void updateUiAfterActionName(const QString& name);

    // The snapshot taken before the last undo or redo.
    const HVCDTask::SelectionSnapshot& selectionAndVisibilityOfAllTasks() const { return m_snapshot; }

    // The context whose tasks are snapshot: the application delegate's main context unless
    // one is set here.
    void setMainContext(HVManagedObjectContext* context) { m_mainContext = context; }

private:
    HVManagedObjectContext* mainContext() const;
    void takeSnapshot();

    HVCDTask::SelectionSnapshot m_snapshot;
    HVManagedObjectContext* m_mainContext = nullptr;
};
