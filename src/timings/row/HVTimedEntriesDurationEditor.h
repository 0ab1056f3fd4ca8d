// The in-row editor of a timing's duration: a duration picker put over the row's painted
// duration for one edit, with the row as the place it stands in. Typing, arrows and the
// 96-hour cap are the picker's rules (HVDurationPickerState); a field that gives up the
// focus after a change writes the duration (HVDurationPickerCommit: one "Modify Timing"
// step, or "Modify Duration of Running Timing", saved; nothing for a timing deleted
// meanwhile). The times it moves (the end of a finished timing, the start of a running
// one) are reported through timesChanged for the row to show.
//
// The edited timing is held weakly. Main thread only.
#pragma once

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerHost.h"

#include "model/timings/HVCDTiming.h"
#include "platform/objectgraph/WeakObjectHandle.h"

class HVTimedEntriesDurationEditor : public HVDurationPicker, private HVDurationPickerHost
{
    Q_OBJECT

public:
    explicit HVTimedEntriesDurationEditor(HVCDTiming* timing, double shownDuration, QWidget* parent = nullptr);
    ~HVTimedEntriesDurationEditor() override;

    HVCDTiming* timing() const { return m_timing.get(); }
    std::optional<Date> start() const { return m_start; }
    std::optional<Date> end() const { return m_end; }
    bool running() const { return m_running; }
    // Writes what the fields show now when one of them is being edited (the shell's end of
    // in-place edits); the editor can go away afterwards.
    void commitNow();

signals:
    void timesChanged();
    // A field took the focus (the table marks the duration).
    void editingBegan();
    // Tab past the minutes: the row's day is next.
    void dateRequested();

private:
    std::optional<Date> startPickerDate() const override { return m_start; }
    void setStartPickerDate(Date date) override;
    void setEndPickerDate(Date date) override;
    bool endPickerShowsNow() const override { return m_running; }
    void timePickersChanged() override { emit timesChanged(); }
    HVTimingSetOrTiming* record() const override { return m_timing.get(); }
    void durationEditingBegan() override { emit editingBegan(); }
    void focusDatePicker() override { emit dateRequested(); }

    WeakObjectHandle<HVCDTiming> m_timing;
    std::optional<Date> m_start;
    std::optional<Date> m_end;
    bool m_running = false;
};
