// The add-timing popover: one for the whole run, shared by the panel's table, the tree and
// the month list's drop on a day. It records a timing of its task by hand: a day (with the
// expanded calendar), a start and an end time or a duration kept consistent
// (TimeSpanEditRules, 96 hours at most), an optional note, and Add, one "Add Timing" undo
// step with its save.
//
// Each showing starts from now (seconds zero) and a duration of 0, unless the opener chose
// the day itself (setCustomDay: the drop on a day), which lasts until the popover closes.
// Add is enabled only with a task, a positive duration and a start between 2001-01-01 and
// now + 730 days; it is re-evaluated on every change of the day, the times and the
// duration, and checked again when Add is pressed. The calendar lock, a task deleted
// meanwhile or a refused creation play the refusal sound and keep the popover open with
// its values; a stored timing closes it. Main thread only.
#pragma once

#include "app/interfaces/AddTimingPopoverInterface.h"
#include "controls/durationpicker/HVDurationPickerHost.h"
#include "controls/durationpicker/TimeSpanEditRules.h"
#include "popovers/info/NotesPopoverContent.h"

#include "platform/objectgraph/WeakObjectHandle.h"

#include <QObject>

#include <functional>

class HVAddTimingTimePicker;
class HVDatePickerWithExpander;
class HVDurationPickerWithBackground;
class HVNotesPopover;
class QPushButton;

class HVAddTimingPopoverViewController : public QObject,
                                         public AddTimingPopoverInterface,
                                         public NotesPopoverContent,
                                         private HVDurationPickerHost
{
    Q_OBJECT

public:
    static inline const QString kAddTiming = QStringLiteral("Add Timing");

    explicit HVAddTimingPopoverViewController(QObject* parent = nullptr);
    ~HVAddTimingPopoverViewController() override;

    // While it answers true, Add is refused (the calendar lock). Empty: never locked.
    void setCalendarLocked(std::function<bool()> locked) { m_locked = std::move(locked); }

    // ---- AddTimingPopoverInterface --------------------------------------------------------
    bool isShown() const override;
    HVCDTask* task() const override;
    void close() override;
    void showRelativeToRect(const QRect& rect, QWidget* view) override;
    void setTask(HVCDTask* task) override;
    void setDatePickerEnabled(bool enabled) override;
    void setAllowedToShowExpandedDatePicker(bool allowed) override;
    // The opener chose the day (the drop on a day, after showing it): the day, start and end
    // take `day` until the popover closes.
    void setCustomDay(Date day);
    // The day field takes the keyboard focus.
    void makeDatePickerFirstResponder() override;

    // ---- NotesPopoverContent --------------------------------------------------------------
    QStringList pathComponents() const override;
    QString notesText() const override { return QString(); }
    bool notesEditable() const override { return true; }
    void updateView() override;
    bool shownObjectIsGone() const override { return task() == nullptr; }
    void notesEditingEnded(const QString&) override {}
    void popoverDidClose() override;

    // The day picker's action (also the expanded calendar's).
    void dateChanged(Date day);
    // Add (also Return in the popover's fields): true when a timing was stored; refused
    // with the sound while Add is disabled.
    bool addTiming();

    bool customDate() const { return m_customDate; }
    bool dateIsValid() const { return m_dateIsValid; }
    const TimeSpanValues& values() const { return m_values; }
    HVNotesPopover& popover() const { return *m_popover; }
    HVDatePickerWithExpander* datePicker() const { return m_datePicker; }
    HVAddTimingTimePicker* startTimePicker() const { return m_startPicker; }
    HVAddTimingTimePicker* endTimePicker() const { return m_endPicker; }
    HVDurationPickerWithBackground* durationPicker() const { return m_durationPicker; }
    QPushButton* addTimingButton() const { return m_addButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- HVDurationPickerHost -------------------------------------------------------------
    std::optional<Date> startPickerDate() const override { return m_values.start; }
    void setStartPickerDate(Date date) override;
    void setEndPickerDate(Date date) override;

    QWidget* buildMiddle();
    TimeSpanEditSettings settings(bool alt) const;
    void timeProposed(TimeSpanField field, Date date);
    void timeStepped(TimeSpanField field, TimeSpanSection section, bool up);
    void takeValues(const TimeSpanValues& values);
    void showValues();
    void refreshAddButton();

    WeakObjectHandle<ManagedObject> m_task;
    TimeSpanValues m_values;
    bool m_customDate = false;
    bool m_dateIsValid = true;
    std::function<bool()> m_locked;
    HVNotesPopover* m_popover = nullptr;
    HVDatePickerWithExpander* m_datePicker = nullptr;
    HVAddTimingTimePicker* m_startPicker = nullptr;
    HVAddTimingTimePicker* m_endPicker = nullptr;
    HVDurationPickerWithBackground* m_durationPicker = nullptr;
    QPushButton* m_addButton = nullptr;
};
