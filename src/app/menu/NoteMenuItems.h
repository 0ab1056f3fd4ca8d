// The main menu's items a note view changes while it has the focus: "Copy Special" added
// while its text holds time tags, Undo and Redo hidden while it can be edited (a note's own
// typing is not undone through the menu). Each item is changed once per change of state, so
// the view calls apply() on every focus change and once more (unfocused) as it goes.
#pragma once

class HVMainMenuController;

class NoteMenuItems
{
public:
    // `menu` may be nullptr (no main menu): nothing is changed and nothing is remembered.
    void apply(HVMainMenuController* menu, bool focused, bool hasTimeTags, bool editable);

private:
    bool m_copySpecialAdded = false;
    bool m_undoRedoHidden = false;
};
