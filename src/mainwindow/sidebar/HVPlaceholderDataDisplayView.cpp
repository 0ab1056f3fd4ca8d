/*
 * Paints a title and otherwise passes keyboard focus along: a notification brings the focus in,
 * focusInEvent() reports it, and event() sends it on at Tab.
 */
#include "mainwindow/sidebar/HVPlaceholderDataDisplayView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"
#include "util/colours/HVColorManager.h"

#include <QKeyEvent>
#include <QPainter>

HVPlaceholderDataDisplayView::HVPlaceholderDataDisplayView(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title)
{
    // A click may give the view the focus, but Qt's own Tab chain passes it by.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(title);
    NotificationCenter::defaultCenter().addObserver(this, MainWindowNotifications::MakeDataDisplayFirstResponder,
                                                    nullptr,
                                                    [this](const Notification&) { setFocus(Qt::OtherFocusReason); });
}

bool HVPlaceholderDataDisplayView::event(QEvent* event)
{
    // Tab has to be caught here, because QWidget::event() would use it to move the focus along
    // Qt's chain. Returning true ends its handling.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeSidebarFirstResponder);
        return true;
    }
    return QWidget::event(event);
}

void HVPlaceholderDataDisplayView::focusInEvent(QFocusEvent* event)
{
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{MainWindowNotifications::FirstResponderSenderKey, 3}});
    QWidget::focusInEvent(event);
}

void HVPlaceholderDataDisplayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(HVColorManager::sharedColorManager().lightText());
    // Moving just the top edge down by 16 starts the text 16 pixels below the view's top, centred
    // across its width.
    painter.drawText(rect().adjusted(0, 16, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_title);
}
