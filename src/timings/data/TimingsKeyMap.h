// The keys of the timings table: what a key press does, given the table's state, and the
// highlight (the marked control of the selected row: 0 none, 1 date, 2 start, 3 end, 4
// duration) afterwards. Tab walks the highlight over date, start, end and duration (end
// skipped while the row runs), Return opens the marked control, Escape clears the
// highlight and then the selection, letters and digits search the notes (or go into the
// open info popover's note), Ctrl+Delete deletes the selected rows, Ctrl+I shows the info
// popover, Ctrl+F the search field. The table carries the action out.
//
// Also the highlight a click sets from its x position over the row's controls.
//
// TimingsKeyState, TimingsKeyResult and TimingsControlSpan are plain data of this class
// and stay with it. Pure; any thread.
#pragma once

#include <Qt>
#include <QString>

#include <array>

struct TimingsKeyState
{
    int highlight = 0;
    // The first selected row, or -1; the number of rows and of selected rows.
    int selectedRow = -1;
    int rowCount = 0;
    int selectedCount = 0;
    // The selected row is a timing set's (no editable controls).
    bool timingSetRow = false;
    // The selected row's cell is on screen.
    bool cellLoaded = true;
    // The selected row's end shows a text ("now": it runs).
    bool endShowsText = false;
    bool popoverShown = false;
    // The focus is in one of the row's date or time fields.
    bool pickerHasFocus = false;
};

enum class TimingsKeyAction {
    PassOn,              // the table's default handling
    Ignore,
    Refuse,              // the refusal sound
    PopoverNotesTakeKey, // the info popover's note takes the focus and the key
    TypeToSearch,        // the search field takes the focus and the typed text
    EditHighlighted,     // the marked control takes the focus; the row is scrolled into view
    NextPickerField,     // the focused picker's next field takes the focus
    MakeSidebarFirstResponder,
    FocusPopoverNotes,
    ClosePopover,
    DeselectAll,
    Redraw,              // the highlight changed; the selected row is drawn again
    PassOnAndFocus,      // the default handling, then the table takes the focus
    SelectFirst,
    SelectLast,
    DeleteSelected,
    ShowInfo,            // the info popover for the one selected row
    FocusSearch,
};

struct TimingsKeyResult
{
    TimingsKeyAction action = TimingsKeyAction::PassOn;
    int highlight = 0;
};

// A control of the row by its left edge and width in row coordinates.
struct TimingsControlSpan
{
    double x = 0;
    double width = 0;
};

class TimingsKeyMap
{
public:
    TimingsKeyMap() = delete;

    // `key` is the Qt key, `text` the typed text; Ctrl stands for Command.
    static TimingsKeyResult map(int key, const QString& text, Qt::KeyboardModifiers modifiers,
                                const TimingsKeyState& state);

    // The highlight a click at row x sets: the first of duration, end, start and date
    // (in that order) whose span holds x strictly inside gives 4, 3, 2 or 1; none, or a
    // timing set's row, gives 0. `controls` lists date, start, end, duration.
    static int highlightForClick(double x, const std::array<TimingsControlSpan, 4>& controls, bool timingRow);

    // The highlight after Tab on a timing row: 4 and above wrap to 1; 3 is skipped while
    // the row runs.
    static int nextHighlight(int highlight, bool running);
};
