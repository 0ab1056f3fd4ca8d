#include "app/menu/UndoCommands.h"

#include "model/store/HVUndoManager.h"
#include "platform/Feedback.h"

namespace {
// Closes the group of the present event; false (with the refusal sound) when a group stays
// open or `possible` says there is nothing to do.
template <typename Possible>
bool ready(HVUndoManager& manager, Possible possible)
{
    if (manager.groupingLevel() == 1 && manager.groupsByEvent())
        manager.endUndoGrouping();
    if (manager.groupingLevel() > 0 || !possible()) {
        Feedback::shared().playRefusalSound();
        return false;
    }
    return true;
}
} // namespace

void UndoCommands::undo(HVUndoManager* manager)
{
    if (manager && ready(*manager, [manager] { return manager->canUndo(); }))
        manager->undo();
}

void UndoCommands::redo(HVUndoManager* manager)
{
    if (manager && ready(*manager, [manager] { return manager->canRedo(); }))
        manager->redo();
}
