/*
 * Passes a left press on the label to its check box as a click, which takes effect at the press
 * and not at the release. Press and release are both accepted, so neither goes on to the bar
 * underneath.
 */
#include "mainwindow/chrome/titlebar/HVTitleBarCheckBoxTextField.h"

#include <QAbstractButton>
#include <QMouseEvent>

HVTitleBarCheckBoxTextField::HVTitleBarCheckBoxTextField(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void HVTitleBarCheckBoxTextField::mousePressEvent(QMouseEvent* event)
{
    if (m_checkBox && event->button() == Qt::LeftButton)
        m_checkBox->click();
    event->accept();
}

void HVTitleBarCheckBoxTextField::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
