/*
 * Turns a key press into one action through two tables, one for presses with Ctrl and one for the
 * rest. actionFor() looks at Ctrl alone to pick the table; without Ctrl the typed text is judged
 * before the key code. Nothing is kept between calls, and a press that neither table knows comes
 * back as Inherited.
 */
#include "menubar/table/keys/MenuBarTableKeyMap.h"

#include <algorithm>

namespace MenuBarTableKeyMap {

namespace {

using A = MenuBarTableKeyAction;

A withCtrl(int key, bool shift)
{
    // These keys are matched before Shift is ruled out, since on many keyboard layouts the plus
    // sign needs Shift; only Z reads it.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return A::InfoPopover;
    case Qt::Key_Plus:
        return A::AddTask;
    case Qt::Key_Comma:
        return A::PreferencesMenuBar;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return A::DeleteTask;
    case Qt::Key_Z:
        return shift ? A::Redo : A::Undo;
    default:
        break;
    }
    // The other letters count in lower case only (Ctrl+Shift+S is not Ctrl+S).
    if (shift)
        return A::Inherited;
    switch (key) {
    case Qt::Key_S:
        return A::PreferencesSync;
    case Qt::Key_B:
        return A::PreferencesBackup;
    case Qt::Key_O:
        return A::PreferencesImport;
    case Qt::Key_E:
        return A::ShowInMainWindow;
    case Qt::Key_F:
        return A::FocusSearchField;
    case Qt::Key_I:
        return A::GetInfo;
    case Qt::Key_M:
        return A::OpenMainWindow;
    case Qt::Key_N:
        return A::NewTaskOrSubtask;
    case Qt::Key_T:
        return A::AddTiming;
    case Qt::Key_W:
        return A::ClosePanel;
    default:
        return A::Inherited;
    }
}

A withoutCtrl(int key, const QString& text)
{
    // Text goes before the key code, so digits from the keypad search too. Space and Return type
    // one character that is neither letter nor digit and so reach the switch below.
    if (isAlphanumeric(text))
        return A::TypeIntoSearch;
    if (text.size() > 1)
        return A::Inherited;
    switch (key) {
    case Qt::Key_Up:
        return A::Up;
    case Qt::Key_Down:
        return A::Down;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return A::ToggleDisclosure;
    case Qt::Key_Home:
        return A::ScrollToBeginning;
    case Qt::Key_End:
        return A::ScrollToEnd;
    case Qt::Key_PageUp:
        return A::PageUp;
    case Qt::Key_PageDown:
        return A::PageDown;
    case Qt::Key_Tab:
        return A::Tab;
    case Qt::Key_Escape:
        return A::Escape;
    case Qt::Key_Space:
        return A::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return A::EditName;
    case Qt::Key_Backspace:
        return A::BackspaceToSearch;
    default:
        return A::Inherited;
    }
}

} // namespace

bool isAlphanumeric(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Marks count so that "e" followed by a combining accent passes, although it is two
    // characters.
    for (const QChar c : text)
        if (!c.isLetterOrNumber() && !c.isMark())
            return false;
    return true;
}

MenuBarTableKeyAction actionFor(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (modifiers & Qt::ControlModifier)
        return withCtrl(key, modifiers & Qt::ShiftModifier);
    return withoutCtrl(key, text);
}

} // namespace MenuBarTableKeyMap

