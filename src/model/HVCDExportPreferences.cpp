/*
 * Finds the export preferences record or creates it, keeping the creation out of the undo history.
 */
#include "model/HVCDExportPreferences.h"

#include "model/HVManagedObjectContext.h"
#include "model/HVModelSchema.h"

HVCDExportPreferences* HVCDExportPreferences::getPreferences_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return nullptr;
    const QList<HVCDExportPreferences*> found = context->fetch<HVCDExportPreferences>(HVEntity::ExportPreferences);
    if (!found.isEmpty())
        return found.first();
    // Earlier edits are processed while undo still records them; the second call processes the
    // insertion before recording resumes.
    context->processPendingChanges();
    UndoRegistrationDisabler noUndo(context->undoManager());
    auto* record = context->insertNew<HVCDExportPreferences>(HVEntity::ExportPreferences);
    context->processPendingChanges();
    context->saveThroughDelegate();
    return record;
}
