/*
 * Keeps a name field stretched over its whole area and paints the dark backing while that field
 * has an editor; the field is a child widget, so Qt deletes it together with the view.
 */
#include "mainwindow/tree/cells/HVTaskTextFieldBackgroundView.h"

#include "mainwindow/tree/cells/HVTaskTextField.h"

#include <QPainter>

HVTaskTextFieldBackgroundView::HVTaskTextFieldBackgroundView(QWidget* parent)
    : QWidget(parent), m_field(new HVTaskTextField(this))
{
}

bool HVTaskTextFieldBackgroundView::drawsEditingBackground() const
{
    return m_field->isEditing();
}

void HVTaskTextFieldBackgroundView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_field->setGeometry(rect());
}

void HVTaskTextFieldBackgroundView::paintEvent(QPaintEvent*)
{
    // Idle rows get no backing, so whatever lies behind shows through.
    if (!drawsEditingBackground())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.19f));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
