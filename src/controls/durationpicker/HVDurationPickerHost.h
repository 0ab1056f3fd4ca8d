// What a duration picker needs of the place it stands in: the start and end time pickers
// beside it (a timings-table row or the add-timing popover) and, in a timings-table row,
// the row's record and the table's part in the editing. The row or popover implements it
// and must outlive the picker, or clear it with HVDurationPicker::setHost(nullptr).
// Main thread only.
#pragma once

#include "platform/Date.h"

#include <optional>

class HVTimingSetOrTiming;

class HVDurationPickerHost
{
public:
    virtual ~HVDurationPickerHost() = default;

    // The start time picker's moment; nullopt while it shows none.
    virtual std::optional<Date> startPickerDate() const = 0;
    virtual void setStartPickerDate(Date date) = 0;
    virtual void setEndPickerDate(Date date) = 0;

    // ---- Timings-table rows ------------------------------------------------------------
    // The end picker shows "now" in place of a time (the row's timing runs).
    virtual bool endPickerShowsNow() const { return false; }
    // A time picker was moved: the row redraws the dash between its times.
    virtual void timePickersChanged() {}
    // The row's record: a timing, or a timing set in the daily sums; nullptr when there is
    // none or it was deleted.
    virtual HVTimingSetOrTiming* record() const { return nullptr; }
    // A duration field took the focus: the table highlights the row's duration.
    virtual void durationEditingBegan() {}
    // An edited duration field gave up the focus, whether or not anything was stored:
    // the table finishes the row's edit unless the focus stays inside the row.
    virtual void durationEditingEnded() {}
    // Tab in the minutes field: the row's date picker takes the focus.
    virtual void focusDatePicker() {}
};
