/*
 * Paints a named white icon and a glow whose strength is the single value m_shadowOpacity. A press
 * sets that value and cancels a pending fade, a release schedules fadeOutShadow, and each change
 * calls update so that paintEvent draws the new state. The icon's name decides between two
 * painting paths, image or drawn shape, and each has its own form of glow.
 */
#include "menubar/panel/HVStatusbarButtonLight.h"

#include "menubar/extras/PanelExtrasArtwork.h"
#include "menubar/statusitem/drawing/StatusItemArtwork.h"

#include "platform/Scheduler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

namespace {
const QString kFadeKey = QStringLiteral("fadeOutShadow");
} // namespace

HVStatusbarButtonLight::HVStatusbarButtonLight(const QString& iconName, const QString& tooltipString, QWidget* parent)
    : QToolButton(parent), m_scheduler(Scheduler::shared()), m_tooltipString(tooltipString)
{
    setObjectName(iconName);
    setIconName(iconName);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kSide, kSide);
    if (!m_tooltipString.isEmpty())
        setToolTip(m_tooltipString);
    setAccessibleName(m_tooltipString.isEmpty() ? iconName : m_tooltipString);
}

HVStatusbarButtonLight::~HVStatusbarButtonLight()
{
    // The scheduled fade captures this, so it must not be left pending once the button is gone.
    m_scheduler.cancelAll(this);
}

void HVStatusbarButtonLight::setIconName(const QString& name)
{
    m_iconName = name;
    // The test is case-sensitive and looks at the prefix only; whether artwork of that name exists
    // is asked in paintEvent.
    m_iconIsImage = name.startsWith(QLatin1String("HV"));
    update();
}

void HVStatusbarButtonLight::fadeOutShadow()
{
    m_shadowOpacity = 0;
    update();
}

void HVStatusbarButtonLight::mousePressEvent(QMouseEvent* event)
{
    // The glow stays while the button is held; the release starts its 0.3 s again.
    m_scheduler.cancel(this, kFadeKey);
    m_shadowOpacity = kGlowOpacity;
    update();
    // The base class still gets the press and the release, which it needs to emit clicked.
    QToolButton::mousePressEvent(event);
}

void HVStatusbarButtonLight::mouseReleaseEvent(QMouseEvent* event)
{
    m_scheduler.scheduleAfter(this, kFadeKey, kGlowAfterRelease, [this] { fadeOutShadow(); });
    QToolButton::mouseReleaseEvent(event);
}

void HVStatusbarButtonLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The icon's box is centred in the button.
    painter.translate((width() - kSide) / 2.0, (height() - kSide) / 2.0);
    if (m_iconIsImage) {
        if (m_shadowOpacity > 0) {
            QPainterPath halo;
            // Halo and image share the centre (17, 17) of the 34-point box. At a glow of 0.7 the
            // halo's alpha is 0.7 × 0.35 = 0.245.
            halo.addEllipse(QRectF(5, 5, 24, 24));
            painter.fillPath(halo, QColor::fromRgbF(1, 1, 1, float(m_shadowOpacity * 0.35)));
        }
        if (StatusItemArtwork::isKnown(m_iconName))
            StatusItemArtwork::paint(painter, m_iconName, QRectF(9.5, 9.5, 15, 15));
        return;
    }
    const PanelExtrasArtwork::LightIcon icon = PanelExtrasArtwork::lightIcon(m_iconName);
    if (icon.isEmpty())
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    // The strokes become outlines joined with the fill, so the icon is one path and the glow can
    // follow its whole edge.
    const QPainterPath shape = icon.fill.united(stroker.createStroke(icon.stroke));
    if (m_shadowOpacity > 0) {
        // The glow: rings of white fading out to the glow's radius.
        for (int ring = int(kGlowRadius); ring >= 1; --ring) {
            QPainterPathStroker glow;
            glow.setWidth(2.0 * ring);
            glow.setJoinStyle(Qt::RoundJoin);
            // Rings of 3, 2 and 1 points each have alpha 0.7 / 4 = 0.175. They overlap, so the
            // glow is about 0.44 next to the icon and 0.175 at its rim.
            painter.fillPath(glow.createStroke(shape).united(shape),
                             QColor::fromRgbF(1, 1, 1, float(m_shadowOpacity / (kGlowRadius + 1))));
        }
    }
    painter.fillPath(shape, Qt::white);
}
