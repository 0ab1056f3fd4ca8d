#include "mainwindow/sidebar/HVLogoView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"
#include "util/colours/HVColorManager.h"

#include <QPainter>
#include <QVariantAnimation>

HVLogoView::HVLogoView(QWidget* parent, double initialAlpha)
    : QWidget(parent), m_state(initialAlpha, initialAlpha), m_viewAlpha(initialAlpha), m_labelAlpha(initialAlpha)
{
    setObjectName(QStringLiteral("logo"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kSize);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainWindowNotifications::ShowLogo, nullptr,
                       [this](const Notification& n) { m_state.showLogo(n.userInfo); });
    center.addObserver(this, MainWindowNotifications::HideLogo, nullptr,
                       [this](const Notification&) { m_state.hideLogo(); });
    connect(&m_state, &HVLogoState::changed, this, &HVLogoView::follow);
    setAccessibleName(m_viewAlpha > 0 ? m_state.text() : QString());
}

HVLogoView::~HVLogoView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QRectF HVLogoView::watermarkRect()
{
    const QSizeF size = HVMainWindowChrome::logoWatermarkSize();
    return QRectF((kSize.width() - size.width()) / 2, 20, size.width(), size.height());
}

QRectF HVLogoView::labelRect()
{
    return QRectF(0, 186, kSize.width(), 30);
}

void HVLogoView::follow()
{
    const double fromView = m_viewAlpha;
    const double fromLabel = m_labelAlpha;
    const double toView = m_state.viewAlpha();
    const double toLabel = m_state.labelAlpha();
    setAccessibleName(toView > 0 ? m_state.text() : QString());
    if (m_fade)
        m_fade->stop();
    if (fromView == toView && fromLabel == toLabel) {
        update();
        return;
    }
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(kFadeMs);
    }
    m_fade->disconnect(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        m_viewAlpha = fromView + (toView - fromView) * t;
        m_labelAlpha = fromLabel + (toLabel - fromLabel) * t;
        update();
    });
    m_fade->start();
}

void HVLogoView::finishAnimations()
{
    if (m_fade && m_fade->state() == QAbstractAnimation::Running)
        m_fade->setCurrentTime(m_fade->duration());
}

void HVLogoView::paintEvent(QPaintEvent*)
{
    if (m_viewAlpha <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_viewAlpha);
    m_watermark.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), 0, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(watermarkRect().topLeft());
        p.fillPath(HVMainWindowChrome::logoWatermark(), HVMainWindowChrome::logoWatermarkColor());
    });
    if (m_labelAlpha <= 0)
        return;
    painter.setOpacity(m_viewAlpha * m_labelAlpha);
    QFont font = HVColorManager::uiFont(13, QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.16f));
    painter.drawText(labelRect(), Qt::AlignCenter, m_state.text());
}
