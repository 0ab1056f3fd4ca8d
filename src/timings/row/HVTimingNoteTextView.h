// The note under a timings-table row while notes show: a timing's own note, editable, or a
// timing set's combined note (each timing's duration before its note as a time tag),
// read-only. Plain text, no undo of its own (the note's edits are steps of the store's undo
// manager). It draws itself as a ruled card and reports the height its text needs (23 points
// a line plus 39, as the row heights estimate it) to the table through its hooks, only when
// that height changed.
//
// Saving a timing's note: typing opens an edit; every change restarts a 10-second timer
// (Scheduler) whose save stores the trimmed text as one "Edit Timing Notes" step and saves
// the store; the end of the edit (the focus leaving, Escape, endEditing) stores the text as
// typed (a blank text as empty) the same way, unless nothing changed since the timed save. A
// timing deleted meanwhile is not written (no step, no save). The view going away or moving
// to another object saves a pending edit first. While a view is editing, a reload of the
// row leaves its text alone.
//
// While it has the focus the main menu's Undo and Redo are hidden (an editable note) and,
// with time tags, its Copy Special item shown; Copy Special ("CopySpecial") copies the notes
// without durations, Copy of a tagged note the "duration:\nnote" form (TimingNoteTags).
// Main thread only.
#pragma once

#include "app/menu/NoteMenuItems.h"

#include "controls/views/TimingNoteTags.h"

#include "model/timings/HVTimingSetOrTiming.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QTextEdit>

#include <functional>

class HVCDTiming;
class HVMainMenuController;

class HVTimingNoteTextView : public QTextEdit
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The height the text needs changed (row, object, height).
        std::function<void(int, HVTimingSetOrTiming*, double)> heightChanged;
        std::function<HVMainMenuController*()> mainMenu;
        // Escape: where the focus goes (the table).
        std::function<void()> focusTable;
    };

    explicit HVTimingNoteTextView(QWidget* parent = nullptr);
    ~HVTimingNoteTextView() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }
    // Shows the object's note (saving a pending edit of the previous object first). The same
    // object while an edit is open keeps the text being typed.
    void setTimingSetOrTiming(HVTimingSetOrTiming* item);
    HVTimingSetOrTiming* timingSetOrTiming() const { return dynamic_cast<HVTimingSetOrTiming*>(m_item.get()); }
    // The note the text was set from.
    const QString& sourceText() const { return m_source; }

    bool isEditing() const { return m_isEditing; }
    bool didSave() const { return m_didSave; }
    bool hasTimeTags() const { return m_tagged.hasTimeTags; }
    // The height the text needs at the present width; the height last reported (-1: none).
    double neededHeight() const;
    double reportedHeight() const { return m_currentHeight; }
    // Ends an open edit now, saving it (the shell's end of in-place edits).
    void endEditing();
    // The main menu's Copy Special: acts only while this view has the focus.
    void copySpecial();

    static constexpr double kSaveDelay = 10.0;
    static constexpr double kLineHeight = 23.0;
    static constexpr double kExtraHeight = 39.0;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    HVCDTiming* liveTiming() const;
    void showText(const QString& note);
    void textEdited();
    void didChangeText();
    void reportHeight();
    void saveNote();
    void setMenuItems(bool focused);

    Hooks m_hooks;
    WeakObjectHandle<ManagedObject> m_item;
    int m_row = -1;
    QString m_source;
    TimingNoteTagged m_tagged;
    // The text at its last change: what a timed save stores.
    QString m_sss;
    double m_currentHeight = -1;
    bool m_isEditing = false;
    bool m_didSave = false;
    bool m_showing = false;
    NoteMenuItems m_menuItems;
};
