// The expanded calendar of HVDatePickerWithExpander: a frameless pop-up (176 × 205) whose
// bubble (a tab round the field over a body holding a QCalendarWidget, object name
// "visual") is drawn as one path; the field shows through the tab's opening. As a pop-up
// it holds the keyboard while open: the arrows move the calendar's day, Return and Enter
// take the day and close it, Escape closes it, and a click outside closes it as any
// pop-up. Every day the calendar selects (click or arrow) is the field's at once
// (dayChosen). Main thread only.
#pragma once

#include <QDate>
#include <QPainterPath>
#include <QWidget>

class QCalendarWidget;

class ExpandedDatePickerWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{176, 205};
    // In the window's own (y down) coordinates.
    static QRect calendarFrame() { return QRect(22, kSize.height() - 16 - 148, 139, 148); }
    static QRect openingFrame() { return QRect(24, kSize.height() - 184, 79, 17); }
    // The bubble: tab x 22..105, body x 22..163, rounded corners (y down).
    static QPainterPath bubblePath();
    // Where the window goes so that the opening lies over `fieldGlobal` (the field's rect on
    // the screen).
    static QPoint topLeftFor(const QRect& fieldGlobal);

    explicit ExpandedDatePickerWindow(QWidget* field);

    QCalendarWidget* visualPicker() const { return m_visual; }
    void propagateDate(QDate day);

signals:
    void dayChosen(QDate day);
    void hidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_field;
    QCalendarWidget* m_visual;
};
