// The keys of the panel's task table: a key and its modifiers become one action; what the
// action does (it may depend on the selection and on open popovers) is the table's.
// Ctrl stands where the other platform's Command key stood and is the one modifier that
// matters; Shift matters only for telling Ctrl+Shift+Z (redo) from Ctrl+Z. Typed letters
// and digits without Ctrl go to the search field. Pure functions, no widget.
#pragma once

#include "platform/Date.h"

#include <QString>
#include <Qt>

#include <optional>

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

// The typing that follows a refused add. Ctrl+N where no task may be added plays the
// refusal sound; the user, expecting a name field, usually types the name right away. Those
// letters go nowhere: sent on into the search field (as typed letters otherwise are) they
// would narrow the list to nothing. The keystrokes of that burst are dropped, the first with
// the refusal sound; the burst ends with a pause of kPause seconds, any other key, a click
// or the focus leaving the table, and typing searches again.
class TypingAfterRefusedAdd
{
public:
    static constexpr double kPause = 2.0;
    enum class Verdict {
        Search,         // the text goes on into the search field
        DropWithSound,  // dropped, the refusal sound plays
        Drop,           // dropped quietly
    };

    void addRefused(Date now);
    Verdict typed(Date now);
    void otherInput() { m_last.reset(); }
    bool isDropping(Date now) const;

private:
    std::optional<Date> m_last;
    bool m_soundPlayed = false;
};
