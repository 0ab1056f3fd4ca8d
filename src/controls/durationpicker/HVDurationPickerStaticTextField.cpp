/*
 * Draws a duration picker label and turns a left press on it into a press on its field, so that
 * the field's own handler decides about focus and refusal, while other buttons and context menus
 * are ignored and travel on to the parent.
 */
#include "controls/durationpicker/HVDurationPickerStaticTextField.h"

#include "controls/durationpicker/HVDurationPickerTextField.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

HVDurationPickerStaticTextField::HVDurationPickerStaticTextField(const QString& text,
                                                                 HVDurationPickerTextField* correspondingTextField,
                                                                 QWidget* parent)
    : QLabel(text, parent), m_field(correspondingTextField)
{
    setFixedHeight(20);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void HVDurationPickerStaticTextField::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void HVDurationPickerStaticTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_field) {
        event->ignore();
        return;
    }
    // The press lands in the middle of the field, wherever the label was hit: a field of 28 by 20
    // gets (14, 10).
    const QPointF local = QRectF(m_field->rect()).center();
    QMouseEvent click(QEvent::MouseButtonPress, local, m_field->mapToGlobal(local), event->button(), event->buttons(),
                      event->modifiers());
    // sendEvent returns after the field has handled the press, so its answer can be copied to the
    // original event.
    QCoreApplication::sendEvent(m_field, &click);
    event->setAccepted(click.isAccepted());
}

void HVDurationPickerStaticTextField::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}

void HVDurationPickerStaticTextField::paintEvent(QPaintEvent* event)
{
    if (m_fill.isValid()) {
        QPainter painter(this);
        painter.fillRect(QRectF(2, 0, width() - 2, height()), m_fill);
    }
    QLabel::paintEvent(event);
}
