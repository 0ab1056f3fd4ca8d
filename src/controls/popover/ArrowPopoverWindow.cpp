#include "controls/popover/ArrowPopoverWindow.h"

#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindowFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QWheelEvent>

namespace {

Qt::WindowFlags flagsFor(bool takesFocus)
{
    const Qt::WindowFlags common = Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (takesFocus)
        return Qt::Popup | common;
    // Past the window manager: a managed window stands in a frame of the manager's, which
    // takes the pointer's events (the wheel too) that the window's empty input shape lets
    // through, so they never reached the window beneath.
    return Qt::Tool | common | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput
           | Qt::BypassWindowManagerHint;
}

} // namespace

ArrowPopoverWindow::ArrowPopoverWindow(ArrowPopoverController* controller)
    : QWidget(nullptr, flagsFor(false)), m_controller(controller), m_frame(new ArrowPopoverWindowFrame(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_frame->setGeometry(rect());
    connect(m_frame, &ArrowPopoverWindowFrame::outlineChanged, this, &ArrowPopoverWindow::updateShape);
}

ArrowPopoverWindow::~ArrowPopoverWindow() = default;

void ArrowPopoverWindow::setPopoverContentView(QWidget* view)
{
    if (view == m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = view;
    if (!view)
        return;
    view->setParent(m_frame);
    layoutContent();
    view->show();
}

QRectF ArrowPopoverWindow::contentRectForFrameRect(const QRectF& frameRect) const
{
    const double inset = m_frame->arrowSize().height();
    return QRectF(QPointF(0, 0), frameRect.size()).adjusted(inset, inset, -inset, -inset);
}

QRectF ArrowPopoverWindow::frameRectForContentRect(const QRectF& contentRect) const
{
    const double grow = m_frame->arrowSize().height();
    return contentRect.adjusted(-grow, -grow, grow, grow);
}

void ArrowPopoverWindow::configure(bool takesFocus, bool translucent)
{
    Q_ASSERT(!isVisible());
    if (translucent != isTranslucent()) {
        setAttribute(Qt::WA_TranslucentBackground, translucent);
        if (windowHandle())
            destroy(true, false); // the next show makes a window with (or without) alpha
    }
    if (takesFocus != m_takesFocus) {
        m_takesFocus = takesFocus;
        setWindowFlags(flagsFor(takesFocus));
        setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus);
        setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    }
    m_frame->setTranslucent(translucent);
    updateShape();
}

bool ArrowPopoverWindow::isTranslucent() const { return testAttribute(Qt::WA_TranslucentBackground); }

void ArrowPopoverWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
    layoutContent();
}

void ArrowPopoverWindow::layoutContent()
{
    if (m_content)
        m_content->setGeometry(contentRectForFrameRect(QRectF(rect())).toRect());
}

void ArrowPopoverWindow::updateShape()
{
    if (isTranslucent()) {
        clearMask();
        return;
    }
    setMask(QRegion(m_frame->outlinePath().toFillPolygon().toPolygon()));
}

void ArrowPopoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_controller && m_controller->closesWhenEscapeKeyPressed())
            m_controller->closePopover();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ArrowPopoverWindow::wheelEvent(QWheelEvent* event)
{
    // A pointing popover lets input through to what lies beneath it; where the window gets
    // the wheel all the same (a server without input shapes), it hands it to the widget
    // under the pointer in the window it points into.
    QWidget* view = !m_takesFocus && m_controller ? m_controller->positionView() : nullptr;
    if (!view) {
        QWidget::wheelEvent(event);
        return;
    }
    QWidget* beneath = view->window();
    const QPoint global = event->globalPosition().toPoint();
    if (QWidget* child = beneath->childAt(beneath->mapFromGlobal(global)))
        beneath = child;
    QWheelEvent copy(QPointF(beneath->mapFromGlobal(global)), event->globalPosition(), event->pixelDelta(),
                     event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                     event->source());
    QCoreApplication::sendEvent(beneath, &copy);
    event->accept();
}

void ArrowPopoverWindow::closeEvent(QCloseEvent* event)
{
    // The toolkit closes a popup on a click outside it: that goes through the controller's
    // rules (its delegate may keep the popover open), which hide the window themselves.
    if (m_controller && !m_controller->isClosing()) {
        event->ignore();
        m_controller->closePopover();
        return;
    }
    QWidget::closeEvent(event);
}
