/*
 * Fills its whole rectangle with one stored colour, which is looked up again whenever an event
 * changes the window's look.
 */
#include "mainwindow/chrome/titlebar/HVTitleBarSeparatorView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVWindowLook.h"

#include <QPainter>

HVTitleBarSeparatorView::HVTitleBarSeparatorView(QWidget* parent)
    : QWidget(parent), m_color(HVMainWindowChrome::titleBarSeparatorColor(true))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVTitleBarSeparatorView::changeMain()
{
    m_color = HVMainWindowChrome::titleBarSeparatorColor(HVWindowLook::looksActive(this));
    update();
}

bool HVTitleBarSeparatorView::event(QEvent* event)
{
    // The base class handles the event first, so the look is read after Qt has processed the
    // change.
    const bool handled = QWidget::event(event);
    if (HVWindowLook::changesLook(event))
        changeMain();
    return handled;
}

void HVTitleBarSeparatorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_color);
}
