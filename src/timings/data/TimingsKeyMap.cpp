/*
 * Decides what a key press or a click means without touching the table: map() takes the key and a
 * snapshot of the state and returns an action with the highlight to keep. Control combinations are
 * settled first, then the special keys, and what is left counts as typing only if its text is all
 * letters or digits. Only Tab and Escape can change the highlight; the other keys hand back the
 * one they got.
 */
#include "timings/data/TimingsKeyMap.h"

namespace {

bool isAlphanumeric(const QString& text)
{
    // An empty text would pass the loop below, and keys that type nothing would start a search.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

TimingsKeyResult result(TimingsKeyAction action, int highlight)
{
    return {action, highlight};
}

} // namespace

int TimingsKeyMap::nextHighlight(int highlight, bool running)
{
    int next = highlight > 3 ? 1 : highlight + 1;
    if (next == 3 && running)
        next = 4;
    return next;
}

int TimingsKeyMap::highlightForClick(double x, const std::array<TimingsControlSpan, 4>& controls, bool timingRow)
{
    if (!timingRow)
        return 0;
    // Scanned from the last control back, so where spans overlap the later one wins; a span of
    // width 0 never holds x.
    for (int index = 3; index >= 0; --index) {
        const double local = x - controls[size_t(index)].x;
        if (local > 0 && local < controls[size_t(index)].width)
            return index + 1;
    }
    return 0;
}

TimingsKeyResult TimingsKeyMap::map(int key, const QString& text, Qt::KeyboardModifiers modifiers,
                                    const TimingsKeyState& s)
{
    using A = TimingsKeyAction;
    const int h = s.highlight;
    const bool rowSelected = s.selectedRow >= 0 && s.selectedRow < s.rowCount;

    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return result(s.selectedCount > 0 ? A::DeleteSelected : A::Ignore, h);
        case Qt::Key_I:
            if (s.popoverShown)
                return result(A::ClosePopover, h);
            if (s.selectedCount == 1)
                return result(A::ShowInfo, h);
            return result(A::PassOn, h);
        case Qt::Key_F:
            return result(A::FocusSearch, h);
        default:
            return result(A::PassOn, h);
        }
    }

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!rowSelected)
            return result(A::PassOn, h);
        return result(s.timingSetRow ? A::Refuse : A::EditHighlighted, h);
    case Qt::Key_Tab:
        if (s.pickerHasFocus)
            return result(A::NextPickerField, h);
        // With no valid selected row or no loaded cell there is no control to move to, so the
        // focus goes to the sidebar and the highlight stays.
        if (h > 0) {
            if (!rowSelected || !s.cellLoaded)
                return result(A::MakeSidebarFirstResponder, h);
            if (s.timingSetRow)
                return result(A::Refuse, h);
            return result(A::Redraw, nextHighlight(h, s.endShowsText));
        }
        return result(s.popoverShown ? A::FocusPopoverNotes : A::MakeSidebarFirstResponder, h);
    case Qt::Key_Escape:
        // One press undoes one layer: the popover, then the highlight, then the selection.
        if (s.popoverShown)
            return result(A::ClosePopover, h);
        if (h >= 1)
            return result(A::Redraw, 0);
        return result(s.selectedCount > 0 ? A::DeselectAll : A::PassOn, h);
    case Qt::Key_Space:
        return result(A::Ignore, h);
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Only a table with rows but no selection needs a starting row: Down takes the first, Up
        // the last.
        if (s.selectedCount > 0 || s.rowCount == 0)
            return result(A::PassOnAndFocus, h);
        return result(key == Qt::Key_Down ? A::SelectFirst : A::SelectLast, h);
    default:
        break;
    }
    // Shift is let through, so capitals are typed into the search too.
    if (!(modifiers & (Qt::AltModifier | Qt::MetaModifier)) && isAlphanumeric(text))
        return result(s.popoverShown ? A::PopoverNotesTakeKey : A::TypeToSearch, h);
    return result(A::PassOn, h);
}
