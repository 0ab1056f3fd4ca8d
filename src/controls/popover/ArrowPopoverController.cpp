/*
 * Shows a popover window beside a target rectangle, keeps it there and takes it down again.
 * Presenting maps the target to the screen, gets a Placement from the geometry functions, applies
 * it to the window and its frame view, and then starts watching the view, its window and the
 * application state. What these report leads to a new placement, a deferred focus check or a
 * close. closePopover can refuse; forceClosePopover does the actual closing and resets the state
 * for the next presentation.
 */
#include "controls/popover/ArrowPopoverController.h"

#include "controls/popover/ArrowPopoverWindow.h"
#include "controls/popover/ArrowPopoverWindowFrame.h"
#include "controls/drawing/Compositing.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

namespace {

const QString kKeyCheck = QStringLiteral("ArrowPopover.keyCheck");
const QString kReactivate = QStringLiteral("ArrowPopover.reactivate");
constexpr int kResizeAnimationMs = 250;

// Position and size are rounded separately, so a fractional position never changes the size: x
// 10.4 or 10.6 with width 100 gives 10 or 11, both 100 wide.
QRect toWindowRect(const QRectF& frame)
{
    return {qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height())};
}

// No content counts as 0 by 0. A widget without a layout usually has an invalid size hint, so its
// current size is used instead.
QSizeF initialSizeOf(const QWidget* content)
{
    if (!content)
        return {0, 0};
    if (!content->testAttribute(Qt::WA_Resized) && content->sizeHint().isValid())
        return QSizeF(content->sizeHint());
    return QSizeF(content->size());
}

} // namespace

ArrowPopoverController::ArrowPopoverController(QObject* parent) : QObject(parent) { setUp(); }

ArrowPopoverController::ArrowPopoverController(QWidget* content, QObject* parent) : QObject(parent)
{
    setUp();
    setContentViewController(content);
}

void ArrowPopoverController::setUp()
{
    // The window comes first, because the setters below write straight into its frame view.
    m_window = std::make_unique<ArrowPopoverWindow>(this);
    setColor(QColor::fromRgbF(0.94f, 0.94f, 0.94f, 0.92f));
    setBorderColor(QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.92f));
    setBorderWidth(1.0);
    m_window->installEventFilter(this);
}

ArrowPopoverController::~ArrowPopoverController()
{
    // Deferred jobs and event filters go before the window is hidden, so that hiding cannot start
    // a close on a half-destroyed controller. Destroying an open popover bypasses
    // forceClosePopover and its delegate calls.
    Scheduler::shared().cancelAll(this);
    stopObserving();
    m_window->removeEventFilter(this);
    m_window->clearPopoverController();
    m_window->hide();
}

void ArrowPopoverController::setContentViewController(QWidget* content)
{
    if (content == m_content)
        return;
    // The old content leaves before the size changes, and the new one is measured before it enters
    // the window, so each is kept apart from the other's size.
    m_window->setPopoverContentView(nullptr);
    m_content = content;
    setContentSize(initialSizeOf(content));
    m_window->setPopoverContentView(content);
}

QWidget* ArrowPopoverController::contentView() const { return m_window->popoverContentView(); }

void ArrowPopoverController::setContentSize(QSizeF size)
{
    m_contentSize = size;
    if (!popoverIsVisible())
        return;
    // The frame adds the arrow's height on each side: with height 10, content of 200 by 100 needs
    // 220 by 120. The current direction is kept, so a resize never flips the popover.
    const QSizeF frameSize = ArrowPopover::frameSizeForContentSize(size, arrowSize());
    applyPlacement(ArrowPopover::placeInDirection(frameSize, m_screenTarget, arrowDirection(),
                                                  screenAreaFor(m_screenTarget), cornerRadius(), arrowSize()),
                   m_animates);
}

// The controller keeps no copy of these values. Corner radius and arrow size are also read from
// the frame view whenever a placement is worked out.
QColor ArrowPopoverController::color() const { return m_window->frameView()->color(); }
void ArrowPopoverController::setColor(const QColor& color) { m_window->frameView()->setColor(color); }
QColor ArrowPopoverController::borderColor() const { return m_window->frameView()->borderColor(); }
void ArrowPopoverController::setBorderColor(const QColor& color) { m_window->frameView()->setBorderColor(color); }
double ArrowPopoverController::borderWidth() const { return m_window->frameView()->borderWidth(); }
void ArrowPopoverController::setBorderWidth(double width) { m_window->frameView()->setBorderWidth(width); }
QColor ArrowPopoverController::topHighlightColor() const { return m_window->frameView()->topHighlightColor(); }
void ArrowPopoverController::setTopHighlightColor(const QColor& color) { m_window->frameView()->setTopHighlightColor(color); }
double ArrowPopoverController::cornerRadius() const { return m_window->frameView()->cornerRadius(); }
void ArrowPopoverController::setCornerRadius(double radius) { m_window->frameView()->setCornerRadius(radius); }
QSizeF ArrowPopoverController::arrowSize() const { return m_window->frameView()->arrowSize(); }
void ArrowPopoverController::setArrowSize(QSizeF size) { m_window->frameView()->setArrowSize(size); }
unsigned ArrowPopoverController::arrowDirection() const { return m_window->frameView()->arrowDirection(); }

bool ArrowPopoverController::popoverIsVisible() const { return m_window->isVisible(); }

QRectF ArrowPopoverController::targetInScreen() const
{
    if (!m_positionView)
        return {QPointF(0, 0), m_viewRect.size()};
    // Only the corner is mapped: a rectangle at 10, 20 in a view at 300, 200 on the screen starts
    // at 310, 220.
    return {QPointF(m_positionView->mapToGlobal(m_viewRect.topLeft())), m_viewRect.size()};
}

QRectF ArrowPopoverController::screenAreaFor(const QRectF& target) const
{
    if (!m_positionView)
        return {};
    QScreen* screen = QGuiApplication::screenAt(target.center().toPoint());
    if (!screen)
        screen = m_positionView->window()->screen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF();
}

QRectF ArrowPopoverController::popoverFrameWithSize(QSizeF size, unsigned direction) const
{
    // No screen limit is applied, so the window may really stand elsewhere. An unknown direction
    // gives an empty rectangle.
    return ArrowPopover::frameForDirection(ArrowPopover::frameSizeForContentSize(size, arrowSize()),
                                           m_screenTarget, direction);
}

void ArrowPopoverController::applyPlacement(const ArrowPopover::Placement& placement, bool animated)
{
    ArrowPopoverWindowFrame* frame = m_window->frameView();
    frame->setArrowDirection(placement.direction);
    frame->setArrowPosition(placement.arrowPosition, placement.arrowCentred);
    const QRect geometry = toWindowRect(placement.frame);
    // A running animation would overwrite the new geometry with its next step.
    if (m_resizeAnimation)
        m_resizeAnimation->stop();
    if (!animated || geometry == m_window->geometry()) {
        m_window->setGeometry(geometry);
        return;
    }
    if (!m_resizeAnimation) {
        m_resizeAnimation = new QVariantAnimation(this);
        m_resizeAnimation->setDuration(kResizeAnimationMs);
        m_resizeAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_resizeAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { m_window->setGeometry(value.toRect()); });
    }
    // Starting from the present geometry lets an interrupted resize go on without a jump.
    m_resizeAnimation->setStartValue(m_window->geometry());
    m_resizeAnimation->setEndValue(geometry);
    m_resizeAnimation->start();
}

void ArrowPopoverController::presentPopoverFromRect(const QRectF& rect, QWidget* view,
                                                    unsigned preferredArrowDirection, bool anchorsToPositionView)
{
    if (popoverIsVisible())
        return;
    m_positionView = view;
    m_viewRect = rect;
    m_anchors = anchorsToPositionView;
    m_parentWindow = view ? view->window() : nullptr;
    m_screenTarget = targetInScreen();

    m_window->configure(m_takesFocus, Compositing::isCompositingManagerRunning());
    applyPlacement(ArrowPopover::place(m_contentSize, m_screenTarget, preferredArrowDirection,
                                       screenAreaFor(m_screenTarget), cornerRadius(), arrowSize()),
                   false);

    // The placement is already done and the window still hidden, so a content size set in this
    // call is stored but does not change this showing.
    if (m_delegate)
        m_delegate->popoverWillShow(this);
    m_window->setWindowOpacity(1.0);
    // Read before activation, which would move the focus into the popover.
    m_previousFocus = m_takesFocus ? QApplication::focusWidget() : nullptr;
    if (m_parentWindow && m_parentWindow->windowHandle()) {
        // The native window is created early, so that its transient parent is set before it is
        // shown.
        m_window->createWinId();
        if (QWindow* handle = m_window->windowHandle())
            handle->setTransientParent(m_parentWindow->windowHandle());
    }
    m_window->show();
    m_window->raise();
    if (m_takesFocus) {
        m_window->activateWindow();
        if (m_content)
            m_content->setFocus(Qt::PopupFocusReason);
    }
    if (m_delegate)
        m_delegate->popoverDidShow(this);
    emit popoverDidShow();

    // The view and its window are watched for moves, hiding and the focus; the view's going
    // away closes the popover.
    if (m_positionView) {
        m_positionView->installEventFilter(this);
        connect(m_positionView, &QObject::destroyed, this, &ArrowPopoverController::forceClosePopover);
    }
    if (m_parentWindow && m_parentWindow != m_positionView)
        m_parentWindow->installEventFilter(this);
    m_applicationStateConnection = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                           &ArrowPopoverController::applicationStateChanged);
}

bool ArrowPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    // Hiding the popover during a close sends events too; they must not start another one.
    if (!popoverIsVisible() || m_closing)
        return false;
    // A view that is itself a window sets both flags, and then follows its own moves only when
    // anchored.
    const bool isView = watched == m_positionView;
    const bool isParentWindow = watched == m_parentWindow;
    const bool isPopover = watched == m_window.get();
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // The view's own frame: only when anchored; its window's: always, as a child
        // window moves with its parent.
        if ((isView && m_anchors) || (isParentWindow && !isView))
            followPositionView();
        break;
    case QEvent::Hide:
        if (isParentWindow || isView)
            forceClosePopover();
        break;
    case QEvent::WindowDeactivate:
        if (isParentWindow || isPopover)
            scheduleKeyCheck();
        break;
    default:
        break;
    }
    return false;
}

void ArrowPopoverController::followPositionView()
{
    QWidget* view = m_positionView;
    if (!view)
        return;
    // A child view must lie wholly inside its parent: in a parent 100 high, a view at y 90 with
    // height 20 closes the popover.
    if (!view->isWindow()) {
        const QWidget* parent = view->parentWidget();
        if (!parent || !parent->rect().contains(view->geometry())) {
            forceClosePopover();
            return;
        }
    }
    m_screenTarget = targetInScreen();
    // The window's size already includes the arrow margin, so it is not added again. Keeping the
    // direction stops the popover from changing sides while the view moves.
    applyPlacement(ArrowPopover::placeInDirection(QSizeF(m_window->size()), m_screenTarget, arrowDirection(),
                                                  screenAreaFor(m_screenTarget), cornerRadius(), arrowSize()),
                   false);
}

void ArrowPopoverController::scheduleKeyCheck()
{
    if (!m_closesWhenPopoverResignsKey)
        return;
    // The toolkit tells the new focus window after the old one's deactivation: look on the
    // next turn of the event loop.
    Scheduler::shared().cancel(this, kKeyCheck);
    Scheduler::shared().scheduleAfter(this, kKeyCheck, 0, [this] { checkKeyState(); });
}

void ArrowPopoverController::checkKeyState()
{
    // Checked again, as the popover may have closed or the setting changed since the job was
    // scheduled.
    if (!popoverIsVisible() || !m_closesWhenPopoverResignsKey)
        return;
    const bool parentKey = m_parentWindow && m_parentWindow->isActiveWindow();
    if (parentKey || m_window->isActiveWindow())
        return;
    closePopover(CloseRequest::PopoverResignedKey);
}

void ArrowPopoverController::applicationStateChanged(Qt::ApplicationState state)
{
    if (!popoverIsVisible())
        return;
    const bool active = state == Qt::ApplicationActive;
    // With both rules on, nothing closes here: the key check does it, and closePopover then lets
    // that request through.
    if (!active && !m_closesWhenPopoverResignsKey && m_closesWhenApplicationBecomesInactive) {
        closePopover(CloseRequest::ApplicationResignedActive);
        return;
    }
    // With these settings the popover stayed open while the application was inactive.
    if (active && m_closesWhenPopoverResignsKey && !m_closesWhenApplicationBecomesInactive && m_takesFocus) {
        // Back in the application: the popover takes the focus again when its parent has it.
        Scheduler::shared().cancel(this, kReactivate);
        Scheduler::shared().scheduleAfter(this, kReactivate, 0, [this] {
            if (popoverIsVisible() && m_parentWindow && m_parentWindow->isActiveWindow())
                m_window->activateWindow();
        });
    }
}

bool ArrowPopoverController::isApplicationActive() const
{
    // A probe replaces the toolkit's answer for the closing rule and the focus return, but not for
    // applicationStateChanged, which uses its argument.
    if (m_isApplicationActive)
        return m_isApplicationActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void ArrowPopoverController::closePopover(CloseRequest request)
{
    if (!popoverIsVisible() || m_closing)
        return;
    // Losing the focus only because the application was left keeps the popover open.
    if (request == CloseRequest::PopoverResignedKey && !m_closesWhenApplicationBecomesInactive
        && !isApplicationActive())
        return;
    // The delegate is asked last, once the rules above allow the close.
    if (m_delegate && !m_delegate->popoverShouldClose(this))
        return;
    forceClosePopover();
}

void ArrowPopoverController::forceClosePopover()
{
    if (!popoverIsVisible() || m_closing)
        return;
    // Set before the delegate is called, so a nested close from it or from the window's hiding
    // ends at the check above.
    m_closing = true;
    if (m_delegate)
        m_delegate->popoverWillClose(this);
    if (m_resizeAnimation)
        m_resizeAnimation->stop();
    m_window->hide();
    if (m_delegate)
        m_delegate->popoverDidClose(this);
    if (QWindow* handle = m_window->windowHandle())
        handle->setTransientParent(nullptr);
    // The focus goes back where it was, but never pulls the application to the front.
    if (m_takesFocus && isApplicationActive()) {
        // The previous widget may have been deleted meanwhile, which leaves its weak pointer null;
        // the parent window then takes the focus.
        QWidget* back = m_previousFocus ? m_previousFocus.data() : m_parentWindow.data();
        if (back) {
            back->window()->activateWindow();
            back->setFocus(Qt::PopupFocusReason);
        }
    }
    m_window->frameView()->setArrowDirection(ArrowPopover::NoArrow);
    // Must run before the pointers are cleared, since it removes the filters through them.
    stopObserving();
    m_positionView = nullptr;
    m_parentWindow = nullptr;
    m_previousFocus = nullptr;
    m_viewRect = QRectF();
    m_screenTarget = QRectF();
    m_closing = false;
    // Emitted after the reset, so a slot can present the popover again.
    emit popoverDidClose();
}

void ArrowPopoverController::stopObserving()
{
    Scheduler::shared().cancel(this, kKeyCheck);
    Scheduler::shared().cancel(this, kReactivate);
    // A deleted view has already cleared this pointer, and Qt drops its filters and connections
    // itself.
    if (m_positionView) {
        m_positionView->removeEventFilter(this);
        disconnect(m_positionView, &QObject::destroyed, this, &ArrowPopoverController::forceClosePopover);
    }
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    disconnect(m_applicationStateConnection);
}
