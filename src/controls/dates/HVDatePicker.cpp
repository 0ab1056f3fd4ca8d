/*
 * Keeps a moment in m_value and shows it as wall time in a QDateTimeEdit. toEditor and fromEditor
 * convert between the two through the working calendar's zone. Values set by the program go
 * through setDateValue and emit no edit signal, while changes made in the editor arrive in
 * shownChanged, which stores them and emits dateValueEdited.
 */
#include "controls/dates/HVDatePicker.h"

#include "util/dates/Calendar.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/HVCalendar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

HVDatePicker::HVDatePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    // The editor holds bare wall time labelled as UTC, which has no daylight saving jumps, so the
    // digits put in are kept unchanged.
    setTimeSpec(Qt::UTC);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    // The desktop's font at 13 points; its digits are of one width in the usual UI fonts.
    setFont(HVColorManager::uiFont(13));
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    // The default minimum of QDateTimeEdit lies in 1752, and earlier dates would be raised to it.
    setMinimumDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &HVDatePicker::shownChanged);
}

QDateTime HVDatePicker::toEditor(Date date) const
{
    const QDateTime wall = date.toQDateTime(HVCalendar::hvCalendar().timeZone());
    // Fractions of a second are dropped for display; m_value still has them after setDateValue.
    return QDateTime(wall.date(), QTime(wall.time().hour(), wall.time().minute(), wall.time().second()), Qt::UTC);
}

Date HVDatePicker::fromEditor(const QDateTime& shown) const
{
    return HVCalendar::hvCalendar().dateFromComponents(shown.date().year(), shown.date().month(), shown.date().day(),
                                                       shown.time().hour(), shown.time().minute(),
                                                       shown.time().second());
}

bool HVDatePicker::isTimeField() const
{
    return objectName().startsWith(QLatin1String("time"));
}

void HVDatePicker::setDateValue(Date date)
{
    m_value = date;
    // setDateTime emits dateTimeChanged before it returns; without the flag, shownChanged would
    // replace m_value by the whole-second value and report an edit.
    m_showing = true;
    setDateTime(toEditor(date));
    m_showing = false;
}

void HVDatePicker::editTo(Date date)
{
    setDateValue(date);
    // setDateValue is silent, so the edit has to be announced here.
    emit dateValueEdited(date);
}

void HVDatePicker::shownChanged(const QDateTime& shown)
{
    if (m_showing)
        return;
    // Seconds the field does not show stay as they were.
    const Date proposed = fromEditor(shown);
    m_value = proposed;
    emit dateValueEdited(proposed);
}

void HVDatePicker::keyPressEvent(QKeyEvent* event)
{
    const bool up = event->key() == Qt::Key_Up;
    if (isTimeField() && (up || event->key() == Qt::Key_Down)) {
        const int hour = toEditor(m_value).time().hour();
        // Up at 23:40 adds 3600 seconds and normally gives 00:40 the next day; other hours go to
        // the base class.
        if ((up && hour == 23) || (!up && hour == 0)) {
            editTo(m_value.addingTimeInterval(up ? 3600 : -3600));
            if (objectName().endsWith(QLatin1String("end")))
                emit endTimeChanged();
            else
                emit startTimeChanged();
            return;
        }
    }
    QDateTimeEdit::keyPressEvent(event);
}

void HVDatePicker::paintEvent(QPaintEvent* event)
{
    // Painted first, so that the base class draws the text over it on its transparent background.
    if (drawsLozenge()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(lozengeRect(rect()), 8, 8);
        painter.fillPath(path, lozengeGrey());
    }
    QDateTimeEdit::paintEvent(event);
}
