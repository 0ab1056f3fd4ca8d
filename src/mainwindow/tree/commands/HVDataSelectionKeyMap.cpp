/*
 * Maps a key press to an action in three stages: Ctrl combinations, which return from their own
 * switch, then typing meant for the info popover's notes, then plain keys. It keeps no state and
 * carries nothing out; the caller supplies the facts and performs the answer.
 */
#include "mainwindow/tree/commands/HVDataSelectionKeyMap.h"

namespace {
constexpr int kRowHeight = 26;

bool allAlphanumeric(const QString& text)
{
    for (const QChar c : text)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}
} // namespace

HVDataSelectionKeyMap::Action HVDataSelectionKeyMap::actionForKey(int key, const QString& text,
                                                                   Qt::KeyboardModifiers modifiers, const Facts& facts)
{
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
            return Action::SelectAllTasks;
        case Qt::Key_I:
            if (facts.infoPopoverShown)
                return Action::CloseInfoPopover;
            return facts.taskRowSelected ? Action::ShowInfoPopover : Action::Default;
        case Qt::Key_N:
            if (facts.showTasks == HVShowTasks::Current || facts.showTasks == HVShowTasks::All) {
                // A task with a running timing takes no subtask, so the new task goes to the top
                // level instead.
                if (!facts.taskRowSelected || facts.selectedTaskHasRunningTiming)
                    return Action::AddTask;
                return Action::AddChildTaskToSelectedRow;
            }
            return Action::Refuse;
        // Unlike Ctrl+N, this does not look at the show-tasks mode.
        case Qt::Key_Plus:
            return Action::AddTask;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return facts.taskRowSelected ? Action::DeleteTaskAndDescendants : Action::Default;
        default:
            return Action::Default;
        }
    }

    // Typing while the info popover shows goes into its notes (letters and digits only;
    // keys without text, such as the arrows, do not).
    if (facts.infoPopoverShown && !text.isEmpty() && allAlphanumeric(text))
        return Action::ForwardToInfoNotes;

    // Return, Tab, Escape and Space get here even while the info popover shows, since their text
    // is neither letter nor digit.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        return Action::Default;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return facts.taskRowSelected ? Action::ToggleDisclosure : Action::Nothing;
    case Qt::Key_PageUp:
        return Action::PageUp;
    case Qt::Key_PageDown:
        return Action::PageDown;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return Action::MakeSelectedRowEditing;
    case Qt::Key_Tab:
        if (facts.infoPopoverShown)
            return Action::FocusInfoNotes;
        if (facts.addTimingPopoverShown)
            return facts.tableIsFirstResponder ? Action::FocusAddTimingDatePicker : Action::Default;
        return Action::FocusNextKeyView;
    case Qt::Key_Escape:
        // One press undoes one thing: the info popover goes first, then the add-timing popover,
        // then the row selection.
        if (facts.infoPopoverShown)
            return Action::CloseInfoPopover;
        if (facts.addTimingPopoverShown)
            return Action::CloseAddTimingPopover;
        return facts.taskRowSelected ? Action::ClearRowSelection : Action::Default;
    case Qt::Key_Space:
        return facts.taskRowSelected ? Action::ToggleSelection : Action::Refuse;
    default:
        return Action::Default;
    }
}

int HVDataSelectionKeyMap::pageDownTarget(int visibleY, int visibleHeight)
{
    // With the top at 100 and a height of 260, the new top is 100 + 260 − 26 = 334.
    return visibleY + visibleHeight - kRowHeight;
}

int HVDataSelectionKeyMap::pageUpTarget(int visibleY, int visibleHeight)
{
    // From 400 with a height of 260 the target is 400 − 286 = 114; near the top of the list it can
    // be negative.
    return visibleY - (visibleHeight + kRowHeight);
}
