#include "popovers/addtiming/HVAddTimingTimePicker.h"

#include <QKeyEvent>

HVAddTimingTimePicker::HVAddTimingTimePicker(TimeSpanField field, bool clock24, QWidget* parent)
    : HVDatePicker(parent), m_field(field)
{
    setObjectName(field == TimeSpanField::End ? QStringLiteral("time end") : QStringLiteral("time start"));
    setAccessibleName(field == TimeSpanField::End ? tr("End time") : tr("Start time"));
    setClock24(clock24);
    connect(this, &HVDatePicker::dateValueEdited, this, [this](Date date) { emit proposed(m_field, date); });
}

void HVAddTimingTimePicker::setClock24(bool clock24)
{
    setDisplayFormat(clock24 ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

void HVAddTimingTimePicker::keyPressEvent(QKeyEvent* event)
{
    m_alt = event->modifiers().testFlag(Qt::AltModifier);
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
        HVDatePicker::keyPressEvent(event);
        return;
    }
    const Section current = currentSection();
    const TimeSpanSection section = current == HourSection   ? TimeSpanSection::Hour
                                    : current == AmPmSection ? TimeSpanSection::AmPm
                                                             : TimeSpanSection::Minute;
    emit stepRequested(m_field, section, event->key() == Qt::Key_Up);
}
