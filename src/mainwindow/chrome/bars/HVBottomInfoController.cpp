/*
 * Colours one label through its palette, taking the colour from another entry of that same
 * palette. The controller is an event filter on the label itself, and an activation or
 * deactivation event seen there leads to a handler that first checks that the label's window is
 * the main one. Being a child of the label, it is deleted with it.
 */
#include "mainwindow/chrome/bars/HVBottomInfoController.h"

#include "mainwindow/chrome/HVWindowLook.h"

#include <QLabel>

HVBottomInfoController::HVBottomInfoController(QLabel* textField) : QObject(textField), m_textField(textField)
{
    textField->installEventFilter(this);
    setTextColor(textField->palette().color(QPalette::Disabled, QPalette::WindowText));
}

QColor HVBottomInfoController::textColor() const
{
    return m_textField ? m_textField->palette().color(QPalette::WindowText) : QColor();
}

void HVBottomInfoController::setTextColor(const QColor& color)
{
    // The QPointer turns null when the label is destroyed, and then there is nothing to colour.
    if (!m_textField)
        return;
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::WindowText, color);
    m_textField->setPalette(palette);
}

void HVBottomInfoController::didBecomeMainWindow()
{
    if (m_textField && HVWindowLook::isMainWindow(m_textField->window()))
        setTextColor(m_textField->palette().color(QPalette::Disabled, QPalette::WindowText));
}

void HVBottomInfoController::didResignMainWindow()
{
    if (m_textField && HVWindowLook::isMainWindow(m_textField->window()) && !m_textField->window()->isFullScreen())
        setTextColor(m_textField->palette().color(QPalette::Dark));
}

bool HVBottomInfoController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textField) {
        if (event->type() == QEvent::WindowActivate)
            didBecomeMainWindow();
        else if (event->type() == QEvent::WindowDeactivate)
            didResignMainWindow();
    }
    // Events are watched, not consumed: the label still handles its own activation.
    return QObject::eventFilter(watched, event);
}
