/*
 * Opens and closes a calendar window round the date field and carries the day between the two.
 * expand() makes the window on first use, hands it the field's day, places it and shows it; a
 * chosen day comes back through a signal and is set on the field. The mouse, focus and key
 * handlers drive expand() and unExpand(), and m_expanded is the state they and the painting go by.
 */
#include "controls/dates/HVDatePickerWithExpander.h"

#include "controls/dates/ExpandedDatePickerWindow.h"

#include <QKeyEvent>
#include <QPainter>

HVDatePickerWithExpander::HVDatePickerWithExpander(QWidget* parent) : HVDatePicker(parent)
{
    setDisplayFormat(QStringLiteral("ddd, MMM d, yyyy"));
    setCurrentSection(DaySection);
}

HVDatePickerWithExpander::~HVDatePickerWithExpander()
{
    if (m_expanded)
        unExpand();
    // m_window is a QPointer, so this deletes nothing if the window is gone already.
    delete m_window;
}

ExpandedDatePickerWindow* HVDatePickerWithExpander::expandedWindow() const
{
    return m_window;
}

void HVDatePickerWithExpander::expand()
{
    if (m_expanded || !m_allowed || !isEnabled() || !isVisible())
        return;
    if (!m_window) {
        m_window = new ExpandedDatePickerWindow(this);
        connect(m_window, &ExpandedDatePickerWindow::dayChosen, this, [this](QDate day) {
            const QDateTime shown = toEditor(dateValue());
            // Only the day is replaced: with 14:30 shown, the chosen day is taken at 14:30. In UTC
            // no daylight-saving gap can shift that time.
            const Date chosen = fromEditor(QDateTime(day, shown.time(), Qt::UTC));
            setDateValue(chosen);
            emit visualDateChosen(chosen);
        });
        connect(m_window, &ExpandedDatePickerWindow::hidden, this, [this] {
            // unExpand() has cleared the flag by the time it hides the window, so the rest runs
            // only when the window was hidden some other way.
            if (!m_expanded)
                return;
            m_expanded = false;
            update();
        });
    }
    // Done before show(), so that a kept window does not come up with the day of an earlier
    // opening.
    propagateDateValue();
    m_expanded = true;
    m_window->move(ExpandedDatePickerWindow::topLeftFor(QRect(mapToGlobal(QPoint(0, 0)), size())));
    m_window->show();
    update();
}

void HVDatePickerWithExpander::unExpand()
{
    if (!m_expanded)
        return;
    m_expanded = false;
    if (m_window)
        m_window->hide();
    update();
}

void HVDatePickerWithExpander::propagateDateValue()
{
    if (m_window)
        m_window->propagateDate(toEditor(dateValue()).date());
}

void HVDatePickerWithExpander::mousePressEvent(QMouseEvent* event)
{
    HVDatePicker::mousePressEvent(event);
    // If the same click brought the focus and that opened the calendar, this call does nothing.
    expand();
}

void HVDatePickerWithExpander::focusInEvent(QFocusEvent* event)
{
    // A pop-up closing gives the focus back to the field: that does not reopen it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        expand();
    HVDatePicker::focusInEvent(event);
}

void HVDatePickerWithExpander::focusOutEvent(QFocusEvent* event)
{
    // The calendar taking the keyboard is not a loss of focus that closes it.
    if (event->reason() != Qt::PopupFocusReason)
        unExpand();
    HVDatePicker::focusOutEvent(event);
}

void HVDatePickerWithExpander::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        unExpand();
        return;
    case Qt::Key_Escape:
        if (m_expanded)
            unExpand();
        else
            emit closeRequested();
        return;
    default:
        HVDatePicker::keyPressEvent(event);
    }
}

void HVDatePickerWithExpander::paintEvent(QPaintEvent* event)
{
    if (m_expanded) {
        // The field blends into the bubble's tab.
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), height() - 3), QColor::fromRgbF(0.98f, 0.98f, 0.98f));
    }
    // Comes after the fill, which would otherwise cover what the base class draws.
    HVDatePicker::paintEvent(event);
}
