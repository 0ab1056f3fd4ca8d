// The day field of the add-timing popover. A click or the focus opens, when allowed, the
// expanded calendar (ExpandedDatePickerWindow) round the field; a day chosen there becomes
// the field's day. Return and Enter close the calendar (the key is used up either way);
// Escape closes the calendar, or with the calendar closed asks the popover to close
// (closeRequested). Losing the focus closes the calendar. It is not allowed to open until
// the owner says so (the openers keep it shut while they place the popover). Main thread.
#pragma once

#include "controls/dates/HVDatePicker.h"

#include <QPointer>

class ExpandedDatePickerWindow;

class HVDatePickerWithExpander : public HVDatePicker
{
    Q_OBJECT

public:
    explicit HVDatePickerWithExpander(QWidget* parent = nullptr);
    ~HVDatePickerWithExpander() override;

    bool isExpanded() const { return m_expanded; }
    bool allowedToShowExpandedDatePicker() const { return m_allowed; }
    void setAllowedToShowExpandedDatePicker(bool allowed) { m_allowed = allowed; }
    // Opens the calendar round the field (made on first use, then kept); nothing when it is
    // open, not allowed, or the field is disabled or hidden.
    void expand();
    void unExpand();
    // Nullptr until the first expansion.
    ExpandedDatePickerWindow* expandedWindow() const;
    // The calendar shows the field's day.
    void propagateDateValue();

signals:
    // A day was chosen in the calendar (at the field's time of day).
    void visualDateChosen(Date date);
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool drawsLozenge() const override { return !m_expanded; }

private:
    QPointer<ExpandedDatePickerWindow> m_window;
    bool m_expanded = false;
    bool m_allowed = false;
};
