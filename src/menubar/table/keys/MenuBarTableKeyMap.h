// The keys of the panel's task table: a key and its modifiers become one action; what the
// action does (it may depend on the selection and on open popovers) is the table's.
// Ctrl stands where the other platform's Command key stood and is the one modifier that
// matters; Shift matters only for telling Ctrl+Shift+Z (redo) from Ctrl+Z. Typed letters
// and digits without Ctrl go to the search field. Pure functions, no widget.
#pragma once

#include <QString>
#include <Qt>

enum class MenuBarTableKeyAction {
    // ---- With Ctrl ----------------------------------------------------------------------------
    InfoPopover,         // Return or Enter: toggles the task info popover
    AddTask,             // +
    PreferencesMenuBar,  // ,
    PreferencesSync,     // s
    PreferencesBackup,   // b
    PreferencesImport,   // o
    Undo,                // z
    Redo,                // Shift+z
    ShowInMainWindow,    // e
    FocusSearchField,    // f
    GetInfo,             // i
    OpenMainWindow,      // m
    NewTaskOrSubtask,    // n
    AddTiming,           // t
    ClosePanel,          // w
    DeleteTask,          // Backspace or Delete
    // ---- Without Ctrl ---------------------------------------------------------------------------
    TypeIntoSearch,      // letters and digits
    Up,
    Down,
    ToggleDisclosure,    // Left or Right
    ScrollToBeginning,   // Home
    ScrollToEnd,         // End
    PageUp,
    PageDown,
    Tab,
    Escape,
    Space,
    EditName,            // Return or Enter
    BackspaceToSearch,   // Backspace
    // ---- Anything else ------------------------------------------------------------------------
    Inherited,           // the table's default handling
};

namespace MenuBarTableKeyMap {

// The action of a key press: `key` is the Qt key code, `text` the characters it typed.
MenuBarTableKeyAction actionFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// Whether every character of `text` is a letter, a digit or a combining mark (and there is
// at least one): such text starts or continues a search.
bool isAlphanumeric(const QString& text);

} // namespace MenuBarTableKeyMap

