// The start and end time fields of the add-timing popover (object names "time start" and
// "time end"): hours and minutes on the grey lozenge. The field proposes, its owner
// corrects: a typed value goes out as `proposed`, an arrow as `stepRequested` for the
// section under the cursor (a minute or an hour, carried across the hour and the day, or
// the AM/PM half), and the owner answers with the corrected values of all its pickers
// (TimeSpanEditRules). Alt with the latest key keeps the other end while the start moves
// (the duration follows); it also governs a value typed later.
//
// Digits, separators and AM/PM are typed as TimeFieldTyping says, into the section the
// focus or a click put the cursor in (shown selected; from the keyboard, the hour); a
// completed hour or minute is proposed at once, a lone first digit after its wait, or when
// typing ends (commitTyping: an arrow, Return, the focus leaving). Tab and Shift+Tab go
// from field to field, not from section to section. Main thread only.
#pragma once

#include "controls/dates/HVDatePicker.h"
#include "controls/dates/TimeFieldTyping.h"
#include "controls/durationpicker/TimeSpanEditRules.h"

class HVAddTimingTimePicker : public HVDatePicker
{
    Q_OBJECT

public:
    HVAddTimingTimePicker(TimeSpanField field, bool clock24, QWidget* parent = nullptr);
    ~HVAddTimingTimePicker() override;

    TimeSpanField field() const { return m_field; }
    // The latest key press came with Alt.
    bool altKeyPressed() const { return m_alt; }
    void setClock24(bool clock24);
    // A digit still waiting for its second one counts now.
    void commitTyping();
    const TimeFieldTyping& typing() const { return m_typing; }

signals:
    void proposed(TimeSpanField field, Date date);
    void stepRequested(TimeSpanField field, TimeSpanSection section, bool up);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QTime shownTime() const;
    Date dateAt(QTime time) const;
    // Typing starts in the section under the cursor, which shows selected.
    void beginAtCursor();
    void selectTypingSection();
    void apply(const TimeFieldTyping::Outcome& outcome);

    TimeSpanField m_field;
    bool m_alt = false;
    TimeFieldTyping m_typing;
};
