// The start and end time fields of the add-timing popover (object names "time start" and
// "time end"): hours and minutes on the grey lozenge. The field proposes, its owner
// corrects: a typed value goes out as `proposed`, an arrow as `stepRequested` for the
// section under the cursor (a minute or an hour, carried across the hour and the day, or
// the AM/PM half), and the owner answers with the corrected values of all its pickers
// (TimeSpanEditRules). Alt with the latest key keeps the other end while the start moves
// (the duration follows); it also governs a value typed later. Main thread only.
#pragma once

#include "controls/dates/HVDatePicker.h"
#include "controls/durationpicker/TimeSpanEditRules.h"

class HVAddTimingTimePicker : public HVDatePicker
{
    Q_OBJECT

public:
    HVAddTimingTimePicker(TimeSpanField field, bool clock24, QWidget* parent = nullptr);

    TimeSpanField field() const { return m_field; }
    // The latest key press came with Alt.
    bool altKeyPressed() const { return m_alt; }
    void setClock24(bool clock24);

signals:
    void proposed(TimeSpanField field, Date date);
    void stepRequested(TimeSpanField field, TimeSpanSection section, bool up);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TimeSpanField m_field;
    bool m_alt = false;
};
