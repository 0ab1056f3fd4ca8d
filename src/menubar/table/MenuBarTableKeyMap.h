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

// The typing between an accepted add (Ctrl+N, Ctrl++) and the opening of the new row's name
// editor. The row is made and its editor opens some tenths of a second later (after the list
// scrolls to its top), and a quick typist has begun the name by then: sent on as usual, the
// letters would narrow the list through the search field and a blank would start the selected
// task's timer. Printable text, Backspace and Return or Enter are kept instead; the editor
// then starts with the kept text in place of the selected "Untitled Task", and a kept Return
// ends the edit. Any other key, and the end of the editor's wait, end the keeping; so does
// kLimit seconds without the editor.
class NameTypedAhead
{
public:
    static constexpr double kLimit = 5.0;
    struct Typed
    {
        QString text;
        bool returnPressed = false;
    };

    // An add was accepted: its name editor is on its way.
    void begin(Date now);
    bool isActive(Date now) const;
    // Whether the key belongs to the coming name (then it is kept); false: the key takes its
    // usual course (a key that is not text ends the keeping).
    bool take(int key, Qt::KeyboardModifiers modifiers, const QString& text, Date now);
    // What was kept; the keeping ends.
    Typed finish();
    void cancel() { *this = NameTypedAhead(); }

private:
    std::optional<Date> m_began;
    Typed m_typed;
};
