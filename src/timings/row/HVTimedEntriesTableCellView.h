// One row of the timings table: the strip of controls (the task's colour dot, the task
// path, the day, the start and end times with the separator between them, the duration)
// and, when notes show, the note under them. The table's delegate fills it from a
// TimingsCellConfiguration and the row's place; the cell lays its controls out by
// TimingRowLayout whenever its size or content changes.
//
// The day and the times are shown as read-only texts (the in-row pickers come later); the
// note is shown read-only. Clicks on anything but the duration's fields and the dot's
// go to the table beneath. Main thread only.
#pragma once

#include "timings/data/TimingRowLayout.h"
#include "timings/data/TimingsCellConfiguration.h"

#include <QPointer>
#include <QWidget>

class HVDurationPicker;
class HVPathControl;
class HVTimedEntriesTaskColorIndicator;
class HVTimingSetOrTiming;
class QLabel;

class HVTimedEntriesTableCellView : public QWidget
{
    Q_OBJECT

public:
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
    // Sets the shown duration (the minute tick of running rows).
    void setDuration(double seconds);

    const TimingsCellConfiguration& configuration() const { return m_config; }
    HVTimingSetOrTiming* objectValue() const { return m_item; }
    const TimingRowGeometry& geometry() const { return m_geometry; }

    QWidget* subviewContainer() const { return m_container; }
    HVTimedEntriesTaskColorIndicator* taskColorIndicator() const { return m_indicator; }
    HVPathControl* pathbar() const { return m_path; }
    QLabel* datePicker() const { return m_date; }
    QLabel* startTimePicker() const { return m_start; }
    QLabel* dashView() const { return m_dash; }
    QLabel* endTimePicker() const { return m_end; }
    HVDurationPicker* durationPicker() const { return m_duration; }
    // The note under the row; nullptr when none shows.
    QLabel* noteTextView() const { return m_note; }

    // The fitted widths of the day and time texts.
    static TimingRowPickerWidths pickerWidths();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();

    HVTimingSetOrTiming* m_item = nullptr;
    TimingsCellConfiguration m_config;
    Place m_place;
    TimingRowGeometry m_geometry;
    QWidget* m_container = nullptr;
    HVTimedEntriesTaskColorIndicator* m_indicator = nullptr;
    HVPathControl* m_path = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_start = nullptr;
    QLabel* m_dash = nullptr;
    QLabel* m_end = nullptr;
    HVDurationPicker* m_duration = nullptr;
    QLabel* m_note = nullptr;
};
