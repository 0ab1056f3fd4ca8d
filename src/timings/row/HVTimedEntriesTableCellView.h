// One row of the timings table: the strip of controls (the task's colour dot, the task
// path, the day, the start and end times with the separator between them, the duration)
// and, when notes show, the note under them. The table's delegate fills it from a
// TimingsCellConfiguration and the row's place; the cell lays its controls out by
// TimingRowLayout whenever its size or content changes.
//
// Only the dot, the path and the note (HVTimingNoteTextView) are widgets. The day, the times, the separator and
// the duration are texts the cell paints at their places (a page of rows would otherwise
// make a dozen widgets a row); editing one puts an editor widget over its place for that
// edit only (the display does: HVTimedEntriesDatePicker, HVTimedEntriesDurationEditor),
// and the cell leaves the edited field unpainted meanwhile. The painted duration has the
// duration picker's look, taken once from a picker made for the purpose.
//
// Clicks on anything but the dot go to the table beneath. Main thread only.
#pragma once

#include "timings/data/TimingRowLayout.h"
#include "timings/data/TimingsCellConfiguration.h"
#include "timings/row/HVTimingNoteTextView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class HVPathControl;
class HVTimedEntriesTaskColorIndicator;
class HVTimingSetOrTiming;

class HVTimedEntriesTableCellView : public QWidget
{
    Q_OBJECT

public:
    // The painted fields.
    enum class Field { Day, Start, Dash, End, Duration };

    explicit HVTimedEntriesTableCellView(QWidget* parent = nullptr);

    // Where the row stands: the same day as the row above (not row 0), and the width of the
    // enclosing scroll view.
    struct Place
    {
        bool sameDayAsAbove = false;
        double scrollViewWidth = 0;
        double noteHeight = 0;
    };

    void configure(HVTimingSetOrTiming* item, const TimingsCellConfiguration& config, const Place& place);
    // Sets the shown duration (the minute tick of running rows, an edit in the row).
    void setDuration(double seconds);
    double duration() const { return m_config.duration; }

    const TimingsCellConfiguration& configuration() const { return m_config; }
    HVTimingSetOrTiming* objectValue() const { return m_item; }
    const TimingRowGeometry& geometry() const { return m_geometry; }

    HVTimedEntriesTaskColorIndicator* taskColorIndicator() const { return m_indicator; }
    HVPathControl* pathbar() const { return m_path; }
    // The note under the row (made when a note first shows in this cell, then kept and
    // hidden while none shows); nullptr before.
    HVTimingNoteTextView* noteTextView() const { return m_note; }
    // What the note views of this cell are given.
    void setNoteHooks(HVTimingNoteTextView::Hooks hooks) { m_noteHooks = std::move(hooks); }

    // A painted field's place in the cell; empty when the row does not show it (the day and
    // times of a timing set's row).
    QRect fieldRect(Field field) const;
    // Its text: the day, "HH:mm", "now", "»" or "-"; the duration as "1h 05m".
    QString fieldText(Field field) const;
    // Shows another day, start or end (an edit in the row shows its corrections).
    void setFieldText(Field field, const QString& text);
    // The field an editor stands over (left unpainted), or none.
    void setEditedField(std::optional<Field> field);
    std::optional<Field> editedField() const { return m_edited; }

    // The fitted widths of the day and time texts.
    static TimingRowPickerWidths pickerWidths();
    // The texts of a duration's hours and minutes, as the duration picker shows them.
    static QString hoursText(double seconds);
    static QString minutesText(double seconds);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutControls();
    void updateAccessibleText();
    QRectF durationRect() const;

    HVTimingSetOrTiming* m_item = nullptr;
    TimingsCellConfiguration m_config;
    Place m_place;
    TimingRowGeometry m_geometry;
    // The strip's top-left corner in the cell.
    QPoint m_stripOrigin;
    double m_durationX = 0;
    std::optional<Field> m_edited;
    HVTimedEntriesTaskColorIndicator* m_indicator = nullptr;
    HVPathControl* m_path = nullptr;
    HVTimingNoteTextView* m_note = nullptr;
    HVTimingNoteTextView::Hooks m_noteHooks;
};
