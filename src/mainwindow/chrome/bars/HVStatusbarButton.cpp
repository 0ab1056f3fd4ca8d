/*
 * Draws a flat button by hand and keeps two pieces of state for it, a glow and an alpha, whose
 * changes ask for a repaint. A press lights the glow, and a release schedules the call that puts
 * it out; window activation and deactivation events set the alpha. The icon name alone decides
 * whether painting uses an image or a stroked chevron.
 */
#include "mainwindow/chrome/bars/HVStatusbarButton.h"

#include "mainwindow/chrome/HVMainWindowArtwork.h"
#include "mainwindow/chrome/HVWindowLook.h"
#include "mainwindow/chrome/bars/HVStatusbarLooks.h"

#include "platform/Scheduler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kFadeKey = QStringLiteral("fadeOutShadow");
} // namespace

HVStatusbarButton::HVStatusbarButton(QWidget* parent) : QAbstractButton(parent)
{
    // Tab reaches the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

HVStatusbarButton::~HVStatusbarButton()
{
    // A pending fade captures this and must not run after the button is gone.
    Scheduler::shared().cancelAll(this);
}

void HVStatusbarButton::setIconName(const QString& name)
{
    m_iconName = name;
    update();
}

bool HVStatusbarButton::usesPdfIcon() const
{
    return HVStatusbarLooks::usesImage(m_iconName);
}

void HVStatusbarButton::setTooltipString(const QString& text)
{
    m_tooltipString = text;
    setToolTip(text);
    setAccessibleName(text);
}

void HVStatusbarButton::didBecomeMainWindow()
{
    m_alpha = HVStatusbarLooks::kActiveButtonAlpha;
    update();
}

void HVStatusbarButton::didResignMainWindow()
{
    m_alpha = HVStatusbarLooks::kInactiveButtonAlpha;
    update();
}

void HVStatusbarButton::fadeOutShadow()
{
    m_glow = 0;
    update();
}

void HVStatusbarButton::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton) {
        // A fade still pending from the last click would otherwise put out the glow of this press.
        Scheduler::shared().cancel(this, kFadeKey);
        m_glow = HVStatusbarLooks::kGlowOpacity;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void HVStatusbarButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton) {
        Scheduler::shared().cancel(this, kFadeKey);
        Scheduler::shared().scheduleAfter(this, kFadeKey, HVStatusbarLooks::kGlowFadeDelay, [this] { fadeOutShadow(); });
    }
    // Comes last because clicked() is emitted in here: the fade is already scheduled even if a
    // slot disables the button.
    QAbstractButton::mouseReleaseEvent(event);
}

bool HVStatusbarButton::event(QEvent* event)
{
    const bool handled = QAbstractButton::event(event);
    if (event->type() == QEvent::WindowActivate)
        didBecomeMainWindow();
    else if (event->type() == QEvent::WindowDeactivate)
        didResignMainWindow();
    return handled;
}

void HVStatusbarButton::paintEvent(QPaintEvent*)
{
    // The opacities multiply: a disabled button in an inactive window draws at 0.55 * 0.4 = 0.22.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button (the export button with nothing to export) shows its drawing dimmed.
    painter.setOpacity(isEnabled() ? m_alpha : m_alpha * 0.4);
    // The drawing sits in a 24 × 24 square in the button's middle.
    painter.translate((width() - 24) / 2.0, (height() - 24) / 2.0);
    const QList<QPointF> chevron = HVStatusbarLooks::chevron(m_iconName, isChecked());
    QPainterPath path;
    QImage image;
    if (usesPdfIcon()) {
        image = HVMainWindowArtwork::image(m_iconName, devicePixelRatioF());
    } else if (!chevron.isEmpty()) {
        path.moveTo(chevron[0]);
        for (qsizetype i = 1; i < chevron.size(); ++i)
            path.lineTo(chevron[i]);
    }
    if (m_glow > 0) {
        // A white glow of radius 4 around what the button draws.
        const QRectF glowRect = image.isNull() ? path.boundingRect() : QRectF(1, 1, 22, 22);
        // Four layers lie on each other, with pens 10, 8, 6 and 4 wide for a chevron, so the glow
        // is strongest near the drawing. At a glow of 0.9 each layer has alpha 0.9 * 0.22 = 0.198,
        // and where all four overlap they build up to about 0.59.
        for (int r = 4; r >= 1; --r) {
            QColor white(255, 255, 255);
            white.setAlphaF(float(m_glow * 0.22));
            if (image.isNull())
                painter.strokePath(path, QPen(white, 2 + 2 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            else
                painter.fillRect(glowRect.adjusted(-r, -r, r, r), white);
        }
    }
    if (!image.isNull()) {
        // The size in points, not pixels: an image 32 pixels wide at a ratio of 2 counts as 16 and
        // starts at (24 - 16) / 2 = 4.
        const QSizeF size = image.deviceIndependentSize();
        painter.drawImage(QPointF((24 - size.width()) / 2, (24 - size.height()) / 2), image);
    } else if (!path.isEmpty()) {
        painter.strokePath(path, QPen(HVStatusbarLooks::chevronColor(isDown()), 2, Qt::SolidLine, Qt::FlatCap,
                                      Qt::MiterJoin));
    }
}
