// What the undo manager needs of the application around an undo or redo: the main
// context is saved after a group was undone or redone, and its unsaved changes are
// rolled back when undoing or redoing a group failed half-way.
#pragma once

class UndoSaveDelegate
{
public:
    virtual ~UndoSaveDelegate() = default;
    virtual void saveMainContext() = 0;
    virtual void rollbackMainContext() = 0;
};
