/*
 * Fetches the export preferences of a context and hands back the first record, or inserts and
 * saves one when a successful fetch finds none.
 */
#include "model/records/HVCDExportPreferences.h"
#include "platform/UndoRegistrationDisabler.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"

#include <QDebug>

HVCDExportPreferences* HVCDExportPreferences::getPreferences_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return nullptr;
    StoreError error;
    const QList<HVCDExportPreferences*> found =
        context->fetch<HVCDExportPreferences>(HVEntity::ExportPreferences, {}, {}, &error);
    if (!found.isEmpty())
        return found.first();
    if (error) {
        // A failed fetch is not an absence (the read error has gone to the application).
        qWarning().noquote() << "No export preferences record: it could not be read:" << error.message;
        return nullptr;
    }
    // Pending changes are processed before undo registration goes off, and the insertion before it
    // comes back on, so the two stay apart in the undo history.
    context->processPendingChanges();
    UndoRegistrationDisabler noUndo(context->undoManager());
    auto* record = context->insertNew<HVCDExportPreferences>(HVEntity::ExportPreferences);
    context->processPendingChanges();
    context->saveThroughDelegate();
    return record;
}
