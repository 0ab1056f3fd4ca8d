// Undo and redo as the user asks for them (the Edit menu's items and their keys): the group
// of the present event closes first, as at the end of the event; with nothing to undo (or
// redo), or inside a group still open, the refusal sound plays and nothing changes. A null
// manager does nothing. Main thread only.
#pragma once

class HVUndoManager;

namespace UndoCommands {
void undo(HVUndoManager* manager);
void redo(HVUndoManager* manager);
} // namespace UndoCommands
