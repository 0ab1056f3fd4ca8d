// The in-row editor of a timing's day, start or end: a date-time edit opened over the row's
// text for one edit. While it has the focus every value is corrected at once by
// TimeSpanEditRules (valuesChanged tells the row to show the siblings and the duration);
// the arrows step the section under the cursor with carries (AM/PM refused for an end
// before the start, with the refusal sound); Alt keeps the end while the start moves;
// Return, Enter and Escape end the edit (Escape saves like Return). A typed character no
// day or time is written with plays the refusal sound and changes nothing. When the focus leaves,
// the commit runs one pass later (TimeSpanCommit: one "Modify Timing" step, nothing for an
// unchanged edit, a stopped or a deleted timing) and editEnded reports it.
//
// Wall times are shown in the timing's zone. Main thread only.
#pragma once

#include "controls/durationpicker/TimeSpanCommit.h"
#include "controls/durationpicker/TimeSpanEditRules.h"

#include "model/timings/HVCDTiming.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QDateTimeEdit>

class HVTimedEntriesDatePicker : public QDateTimeEdit
{
    Q_OBJECT

public:
    HVTimedEntriesDatePicker(TimeSpanField field, HVCDTiming* timing, const TimeSpanEditSettings& settings,
                             QWidget* parent = nullptr);
    ~HVTimedEntriesDatePicker() override;

    TimeSpanField field() const { return m_field; }
    const TimeSpanValues& values() const { return m_values; }
    HVCDTiming* timing() const { return m_timing.get(); }
    bool isEditing() const { return !m_ended; }
    // Commits now (when the focus left, a pass later; the shell's end of in-place edits at once).
    void commit();

signals:
    void valuesChanged();
    // Return, Enter or Escape: the row asks the table to take the focus.
    void finishRequested();
    void editEnded(TimeSpanCommit::Result result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QDateTime toEditor(Date date) const;
    Date fromEditor(const QDateTime& shown) const;
    void showValue();
    // Whether a typed text can be part of a day (digits, letters, separators) or a time
    // (digits, ':', '.', AM/PM letters).
    bool isTypable(const QString& typed) const;
    void proposed(const QDateTime& shown);

    TimeSpanField m_field;
    WeakObjectHandle<HVCDTiming> m_timing;
    TimeSpanEditSettings m_settings;
    TimeSpanValues m_values;
    QTimeZone m_zone;
    bool m_wasRunning = false;
    bool m_showing = false;
    bool m_ended = false;
};
