/*
 * Cancels and reschedules a zero-delay save under one key per owner, so several requests before it
 * runs lead to one save; the context must still exist by then.
 */
#include "popovers/info/InfoPopoverSave.h"

#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "platform/Scheduler.h"

namespace InfoPopoverSave {

void saveLater(const QObject* owner, HVManagedObjectContext* context)
{
    if (!context)
        return;
    const QString key = QStringLiteral("saveContext");
    Scheduler::shared().cancel(owner, key);
    Scheduler::shared().scheduleAfter(owner, key, 0, [context] {
        if (HVDelegate* app = context->delegate())
            app->saveContext(context);
    });
}

} // namespace InfoPopoverSave
