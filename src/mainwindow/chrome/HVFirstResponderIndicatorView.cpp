/*
 * Shows or hides one focus notch in answer to a broadcast notice and fades its glow. A matching
 * notice shows the view and starts the animation, whose steps go through setGlowOpacity; that asks
 * for a paint only if the shade differs from the one paintEvent last recorded. Separately, an
 * event filter on the top-level window switches the notch's colours as the window gains or loses
 * activation. Both paths meet in paintEvent, which reads the current opacity and colours.
 */
#include "mainwindow/chrome/HVFirstResponderIndicatorView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/drawing/RecipeRenderer.h"
#include "platform/NotificationCenter.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

HVFirstResponderIndicatorView::HVFirstResponderIndicatorView(int identifier, QWidget* parent)
    : QWidget(parent), m_identifier(identifier), m_colors(HVDataSelectionDecorations::notchColors(true))
{
    setObjectName(QStringLiteral("firstResponderIndicator%1").arg(identifier));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(HVDataSelectionDecorations::kNotchSize.toSize());
    hide();
    NotificationCenter::defaultCenter().addObserver(
        this, MainWindowNotifications::FirstResponderChanged, nullptr, [this](const Notification& n) {
            bool ok = false;
            const int sender = n.userInfo.value(QStringLiteral("Sender")).toInt(&ok);
            // A notice without a usable number counts as 0, which matches none of the areas 1 to
            // 4, so their indicators hide.
            handleFirstResponderChanged(ok ? sender : 0);
        });
    watchWindow();
}

HVFirstResponderIndicatorView::~HVFirstResponderIndicatorView()
{
    if (m_glow)
        m_glow->stop();
    // The window can outlive this view, so the filter is taken off it; the guarded pointer is null
    // if the window went first.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void HVFirstResponderIndicatorView::handleFirstResponderChanged(int sender)
{
    if (sender != m_identifier) {
        if (m_glow)
            m_glow->stop();
        m_glowOpacity = 0;
        hide();
        return;
    }
    // The recorder runs before the early return below, so a repeated notice for the same area
    // records it again without restarting the glow.
    if (m_recorder)
        m_recorder(m_identifier);
    // isHidden tests this view's own flag, so one already shown inside a parent not yet on screen
    // is not started twice.
    if (!isHidden())
        return;
    m_glowOpacity = 1;
    show();
    raise();
    fadeOutShadow();
}

void HVFirstResponderIndicatorView::fadeOutShadow()
{
    if (!m_glow) {
        m_glow = new QVariantAnimation(this);
        // The animation runs over elapsed seconds, not opacity: from 0 to 1.4 in 1400 ms.
        // glowOpacity turns each time into the eased value.
        m_glow->setStartValue(0.0);
        m_glow->setEndValue(HVDataSelectionDecorations::kGlowSeconds);
        m_glow->setDuration(int(HVDataSelectionDecorations::kGlowSeconds * 1000));
        connect(m_glow, &QVariantAnimation::valueChanged, this, [this](const QVariant& elapsed) {
            setGlowOpacity(HVDataSelectionDecorations::glowOpacity(elapsed.toDouble()));
        });
        connect(m_glow, &QVariantAnimation::finished, this, [this] { setGlowOpacity(0); });
    }
    // The animation object is kept between shows, so a fade cut short by another area is rewound
    // before it starts again.
    m_glow->stop();
    m_glow->setCurrentTime(0);
    m_glowOpacity = 1;
    m_glow->start();
    update();
}

void HVFirstResponderIndicatorView::setGlowOpacity(double opacity)
{
    m_glowOpacity = opacity;
    // A paint still to come paints the opacity of its time: only a shade other than the
    // one on the screen needs one.
    if (!m_paintedShade || *m_paintedShade != glowShade(opacity, m_deepTarget))
        update();
}

quint64 HVFirstResponderIndicatorView::glowShade(double opacity, bool deep)
{
    // The raster engine fills with the colour premultiplied at 16 bits a channel and
    // blends it into a target of 8 bits a channel at 8 bits.
    const QRgba64 premultiplied = HVDataSelectionDecorations::glowRingColor(std::max(opacity, 0.0)).rgba64().premultiplied();
    // In the 8-bit case nearby opacities can round to one ARGB value and compare equal, while the
    // 16-bit form keeps them apart.
    return deep ? quint64(premultiplied) : quint64(premultiplied.toArgb32());
}

double HVFirstResponderIndicatorView::glowOpacity() const
{
    return m_glowOpacity;
}

bool HVFirstResponderIndicatorView::glowRunning() const
{
    return m_glow && m_glow->state() == QAbstractAnimation::Running;
}

void HVFirstResponderIndicatorView::advanceGlow(int milliseconds)
{
    if (!glowRunning())
        return;
    const int next = m_glow->currentTime() + milliseconds;
    // At 1300 ms a step of 200 would pass the 1400 ms end, so the fade is set to its end, stopped
    // and left at opacity 0.
    if (next >= m_glow->duration()) {
        m_glow->setCurrentTime(m_glow->duration());
        m_glow->stop();
        setGlowOpacity(0);
        return;
    }
    m_glow->setCurrentTime(next);
}

void HVFirstResponderIndicatorView::didBecomeMainWindow()
{
    m_colors = HVDataSelectionDecorations::notchColors(true);
    if (isVisible())
        update();
}

void HVFirstResponderIndicatorView::didResignMainWindow(bool fullScreen)
{
    // Returning early keeps the active greys for a full-screen window.
    if (fullScreen)
        return;
    m_colors = HVDataSelectionDecorations::notchColors(false);
    if (isVisible())
        update();
}

void HVFirstResponderIndicatorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only a paint into the window's own pixels says what the screen shows (not one into a
    // picture, such as a grab or an effect's).
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    QBackingStore* store = window()->backingStore();
    if (target && store && target == store->paintDevice()) {
        // A target that is not a QImage is taken as deep: the finer comparison may cost an extra
        // repaint but does not miss a change.
        m_deepTarget = true;
        if (target->devType() == QInternal::Image) {
            const QPixelFormat format = static_cast<const QImage*>(target)->pixelFormat();
            m_deepTarget = format.redSize() > 8 || format.greenSize() > 8 || format.blueSize() > 8 ||
                           format.alphaSize() > 8;
        }
        // The shade is recorded only if the paint region covers the whole view. After a partial
        // paint old and new shades may stand side by side, so the record is cleared and the next
        // glow step repaints.
        if (QRegion(rect()).subtracted(event->region()).isEmpty())
            m_paintedShade = glowShade(m_glowOpacity, m_deepTarget);
        else
            m_paintedShade.reset();
    }
    painter.setClipRect(rect());
    // The glow is drawn first so that the notch lies on top of it.
    RecipeRenderer::shared().render(painter, HVDataSelectionDecorations::notchGlow(m_glowOpacity), size());
    RecipeRenderer::shared().render(painter, HVDataSelectionDecorations::notch(m_colors), size());
}

void HVFirstResponderIndicatorView::showEvent(QShowEvent* event)
{
    // The view may have moved to another window since it was built, so the filter is checked again
    // on each show.
    watchWindow();
    QWidget::showEvent(event);
}

void HVFirstResponderIndicatorView::watchWindow()
{
    QWidget* top = window();
    // A view without a parent is its own window and has nothing to watch.
    if (top == m_watchedWindow || top == this)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool HVFirstResponderIndicatorView::eventFilter(QObject* watched, QEvent* event)
{
    // Only the main window's own activation counts (its class is HVWindow).
    if (watched == m_watchedWindow && event->type() == QEvent::ActivationChange &&
        m_watchedWindow->inherits("HVWindow")) {
        if (m_watchedWindow->isActiveWindow())
            didBecomeMainWindow();
        else
            didResignMainWindow(m_watchedWindow->isFullScreen());
    }
    // The base result is passed on, so watching does not keep activation events from the window.
    return QWidget::eventFilter(watched, event);
}
