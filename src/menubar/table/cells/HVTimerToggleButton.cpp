/*
 * Draws the timer button and drives its pointer from the clock. The setters record state and
 * schedule a repaint; paintEvent is where the rotation starts or stops to match m_on, after which
 * updateFrameTimer decides whether repaints continue. Each frame computes the angle from the time,
 * so late or dropped frames do not slow the pointer. Presses are filtered by the lock before the
 * base class sees them.
 */
#include "menubar/table/cells/HVTimerToggleButton.h"

#include "menubar/table/PanelTableNames.h"
#include "menubar/table/drawing/PanelArtwork.h"

#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
double nowSeconds()
{
    return Clock::shared().now().timeIntervalSinceReferenceDate();
}
} // namespace

HVTimerToggleButton::HVTimerToggleButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // A right click toggles the timer; it opens no context menu (not the table's either).
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFixedSize(kSide, kSide);
    setAccessibleName(tr("Start or stop the timer"));
    updateAccessibleText();
    // Integer division gives 33 ms, slightly above 30 frames per second.
    m_frames.setInterval(1000 / kFramesPerSecond);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
    NotificationCenter::defaultCenter().addObserver(
        this, PanelTableNames::kMainPanelChangedVisibility, nullptr, [this](const Notification& n) {
            visibilityChanged(n.userInfo.value(PanelTableNames::kVisibleKey).toBool());
        });
}

HVTimerToggleButton::~HVTimerToggleButton() = default;

// Leaves the rotation and the frame timer alone; the repaint it schedules brings both into line.
void HVTimerToggleButton::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    updateAccessibleText();
    update();
}

void HVTimerToggleButton::setAlphaValue(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

double HVTimerToggleButton::pointerAngle() const
{
    return m_rotation.angle(nowSeconds());
}

void HVTimerToggleButton::resetRotation()
{
    m_rotation.stop();
    updateFrameTimer();
}

void HVTimerToggleButton::pauseRotation()
{
    m_rotation.pause(nowSeconds());
    updateFrameTimer();
}

void HVTimerToggleButton::resumRotation()
{
    m_rotation.resume(nowSeconds());
    updateFrameTimer();
    update();
}

void HVTimerToggleButton::visibilityChanged(bool visible)
{
    // A pointer not yet started has nothing to freeze; paintEvent passes the window's visibility
    // when it starts one.
    if (!m_rotation.isAttached())
        return;
    if (visible)
        resumRotation();
    else
        pauseRotation();
}

bool HVTimerToggleButton::locked() const
{
    return m_locked && m_locked();
}

bool HVTimerToggleButton::windowShown() const
{
    const QWidget* w = window();
    return w && w->isVisible();
}

void HVTimerToggleButton::updateFrameTimer()
{
    // All three conditions must hold, so whatever changes the rotation or the visibility calls
    // this again.
    const bool run = m_on && m_rotation.isTurning() && isVisible();
    // Starting an active QTimer restarts its interval, and paintEvent comes here on every frame,
    // hence the check.
    if (run && !m_frames.isActive())
        m_frames.start();
    else if (!run && m_frames.isActive())
        m_frames.stop();
}

void HVTimerToggleButton::updateAccessibleText()
{
    setAccessibleDescription(m_on ? tr("Timer running") : tr("Timer stopped"));
}

void HVTimerToggleButton::paintEvent(QPaintEvent*)
{
    // One reading serves both the start and the angle, so they agree within a frame.
    const double now = nowSeconds();
    if (!m_on) {
        if (m_rotation.isAttached())
            m_rotation.stop();
    } else if (!m_rotation.isAttached()) {
        // The detached panel's fill asks for a brighter button; the drawing that starts the
        // pointer tones it down to the attached panel's look.
        if (m_alpha == 0.93)
            m_alpha = 0.6;
        else if (m_alpha == 0.52)
            m_alpha = 0.2;
        m_rotation.start(now, windowShown());
    }
    updateFrameTimer();

    QPainter painter(this);
    painter.setOpacity(m_alpha);
    const QRectF face(0, 0, kSide, kSide);
    PanelArtwork::paintTimerButtonFace(painter, face, m_on);
    if (m_on) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(face.center());
        // The angle is in radians and QPainter wants degrees: a quarter turn, pi/2, becomes 90,
        // clockwise on screen.
        painter.rotate(m_rotation.angle(now) * 180.0 / M_PI);
        // Puts the path's point (6.5, 6.5) on the disc's centre (11.5, 11.5), so the pointer turns
        // about that point.
        painter.translate(-6.5, -6.5);
        painter.fillPath(PanelArtwork::clockPointer(), Qt::white);
    }
}

void HVTimerToggleButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        // Other buttons are left for the parent widget to handle.
        event->ignore();
        return;
    }
    // A refused left press does not reach the base class, so the button is not down and the
    // release that follows emits no click.
    if (locked()) {
        Feedback::shared().playRefusalSound();
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        // The base class reacts to the left button alone, so the right click is emitted by hand.
        emit clicked(false);
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void HVTimerToggleButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    updateFrameTimer();
}

// Stops the repaints but does not pause the rotation; the pointer's time runs on while the button
// alone is hidden.
void HVTimerToggleButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    updateFrameTimer();
}
