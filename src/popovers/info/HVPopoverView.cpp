/*
 * A press anywhere on the bare view is accepted and runs the close hook, if set.
 */
#include "popovers/info/HVPopoverView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

HVPopoverView::HVPopoverView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void HVPopoverView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_close)
        m_close();
}

void HVPopoverView::keyPressEvent(QKeyEvent* event)
{
    if (!m_table) {
        QWidget::keyPressEvent(event);
        return;
    }
    // sendEvent delivers before it returns and takes no ownership, so the copy can live on the
    // stack.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(m_table, &copy);
    event->accept();
}
