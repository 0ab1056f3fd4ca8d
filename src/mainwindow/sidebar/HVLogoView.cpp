#include "mainwindow/sidebar/HVLogoView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"
#include "util/colours/HVColorManager.h"

#include <QApplication>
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
    if (!m_backdrop.isNull())
        qApp->removeEventFilter(this);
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
    dropBackdrop();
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
    connect(m_fade, &QAbstractAnimation::finished, this, &HVLogoView::dropBackdrop);
    keepBackdrop();
    m_fade->start();
}

void HVLogoView::keepBackdrop()
{
    // follow() dropped the last fade's picture.
    QWidget* top = window();
    if (!m_keepsBackdrop || !isVisible() || top == this || !top->isVisible())
        return;
    // The window's pixels under the message, without it: what a repaint of its rectangle
    // draws under it, under the same clip.
    const qreal ratio = devicePixelRatioF();
    QImage backdrop((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    backdrop.setDevicePixelRatio(ratio);
    backdrop.fill(Qt::transparent);
    const QRect area(mapTo(top, QPoint(0, 0)), size());
    m_drawingBackdrop = true;
    top->render(&backdrop, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_drawingBackdrop = false;
    m_backdrop = std::move(backdrop);
    m_backdropShown = false;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    qApp->installEventFilter(this);
}

void HVLogoView::dropBackdrop()
{
    if (m_backdrop.isNull())
        return;
    qApp->removeEventFilter(this);
    m_backdrop = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Everything under the message again, through its parent: Qt moves an opaque view's
    // pixels along with it and would keep the picture's.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    else
        update();
}

bool HVLogoView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        break;
    default:
        return false;
    }
    // Until the picture first shows, paints are the frame that shows it: of what changed
    // before it was drawn, so in it already.
    if (event->type() == QEvent::Paint && !m_backdropShown)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || m_backdrop.isNull() || widget->window() != window() || isAncestorOf(widget))
        return false;
    if (widget == this) {
        // The picture is of where the message was.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            dropBackdrop();
        return false;
    }
    // The views holding the message paint their part of a repaint anywhere in them (another
    // column's animation); what they draw under it themselves is their fill, which only
    // moves and resizes change.
    if (event->type() == QEvent::Paint && widget->isAncestorOf(this))
        return false;
    // Moves and resizes report where the widget is now: where it was is under its parent.
    QWidget* reach = (event->type() == QEvent::Move || event->type() == QEvent::Resize) && widget->parentWidget()
                         ? widget->parentWidget()
                         : widget;
    const QRect there(reach->mapTo(window(), QPoint(0, 0)), reach->size());
    if (there.intersects(QRect(mapTo(window(), QPoint(0, 0)), size())))
        dropBackdrop();
    return false;
}

void HVLogoView::finishAnimations()
{
    if (m_fade && m_fade->state() == QAbstractAnimation::Running)
        m_fade->setCurrentTime(m_fade->duration());
}

void HVLogoView::paintEvent(QPaintEvent*)
{
    if (m_drawingBackdrop)
        return;
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        painter.drawImage(QPointF(0, 0), m_backdrop);
        m_backdropShown = true;
    }
    if (m_viewAlpha <= 0)
        return;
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
    // The text is kept as a picture too: a fade's every step would lay it out and shape it
    // anew.
    const QString text = m_state.text();
    m_label.followText(text);
    const QRect label = labelRect().toRect();
    m_label.paint(painter, label.topLeft(), label.size(), devicePixelRatioF(), 0, [&](QPainter& p) {
        p.setFont(HVColorManager::uiFont(13, QFont::Medium));
        p.setPen(QColor::fromRgbF(0, 0, 0, 0.16f));
        p.drawText(QRectF(QPoint(0, 0), label.size()), Qt::AlignCenter, text);
    });
}
