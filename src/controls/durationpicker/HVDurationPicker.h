// The hours-and-minutes editor of a timing's duration, in each row of the timings table
// and in the add-timing popover, between a start-time and an end-time picker. Its rules
// are HVDurationPickerState's; the widget holds the two fields ("hours", "minutes") and
// their labels, shows the state and passes events on. In a table row an edited field
// that gives up the focus writes the duration into the row's timing (one undo step with
// its save) and tells the table; in the popover only the end picker follows.
// Main thread only.
#pragma once

#include "controls/durationpicker/HVDurationPickerState.h"

#include <QWidget>

class HVDurationPickerHost;
class HVDurationPickerStaticTextField;
class HVDurationPickerTextField;

class HVDurationPicker : public QWidget
{
    Q_OBJECT

public:
    using Placement = HVDurationPickerState::Placement;
    using Field = HVDurationPickerState::Field;

    explicit HVDurationPicker(Placement placement = Placement::TimingsTable, QWidget* parent = nullptr);
    ~HVDurationPicker() override;

    HVDurationPickerState& state() { return m_state; }
    const HVDurationPickerState& state() const { return m_state; }
    Placement placement() const { return m_state.placement(); }
    // Not owned (see HVDurationPickerHost for its lifetime).
    void setHost(HVDurationPickerHost* host) { m_state.setHost(host); }

    double durationInSeconds() const { return m_state.durationInSeconds(); }
    quint64 hoursValue() const { return m_state.hoursValue(); }
    quint64 minutesValue() const { return m_state.minutesValue(); }
    void setDurationInSeconds(double seconds) { m_state.setDurationInSeconds(seconds); }
    void setDurationInSecondsAndPropagateToTimePickers(double seconds)
    {
        m_state.setDurationInSecondsAndPropagateToTimePickers(seconds);
    }
    void increaseOneMinute() { m_state.increaseOneMinute(); }
    void increaseOneHour() { m_state.increaseOneHour(); }
    void decreaseOneMinute() { m_state.decreaseOneMinute(); }
    void decreaseOneHour() { m_state.decreaseOneHour(); }
    void setToMaxAndPropagateToEndTimePicker() { m_state.setToMaxAndPropagateToEndTimePicker(); }
    // True while one of its fields is being edited (a running row keeps its duration then).
    bool isEditing() const { return m_state.isEditing(); }

    // Ends the editing of a field that is being edited as its giving up the focus would
    // (an edited field commits), without moving the focus.
    void endEditing();

    // Both fields editable, or neither (not even selectable).
    void setEditable(bool editable);
    bool isEditable() const;

    HVDurationPickerTextField* hours() const { return m_hours; }
    HVDurationPickerTextField* minutes() const { return m_minutes; }
    HVDurationPickerTextField* field(Field field) const { return field == Field::Hours ? m_hours : m_minutes; }
    HVDurationPickerStaticTextField* hoursLabel() const { return m_hoursLabel; }
    HVDurationPickerStaticTextField* minutesLabel() const { return m_minutesLabel; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The variants with a background fill their fields and labels (see
    // HVDurationPickerWithBackground).
    void setFieldFill(const QColor& color);

private:
    void showState();
    void focusChanged(QWidget* old, QWidget* now);

    HVDurationPickerState m_state;
    HVDurationPickerTextField* m_hours = nullptr;
    HVDurationPickerTextField* m_minutes = nullptr;
    HVDurationPickerStaticTextField* m_hoursLabel = nullptr;
    HVDurationPickerStaticTextField* m_minutesLabel = nullptr;
};
