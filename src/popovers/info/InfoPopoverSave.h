// The save after a notes edit: on the next turn of the event loop (the end of the edit is
// still under way), through the application delegate of the context. A newer request of the
// same owner replaces a pending one. Main thread only.
#pragma once

class HVManagedObjectContext;
class QObject;

namespace InfoPopoverSave {
void saveLater(const QObject* owner, HVManagedObjectContext* context);
} // namespace InfoPopoverSave
