#include "controls/views/ThemedProgressIndicator.h"

#include "controls/drawing/InsetTrack.h"
#include "controls/drawing/KeptImages.h"
#include "controls/drawing/ShadowPainter.h"
#include "controls/drawing/ThemedProgressDrawing.h"
#include "platform/AnimationTicks.h"
#include "util/colours/HVColorManager.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace ThemedProgress;

namespace {

QLinearGradient verticalGradient(const QRectF& rect, const QColor* colors, const double* stops, size_t count)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    for (size_t i = 0; i < count; ++i)
        gradient.setColorAt(stops[i], colors[i]);
    return gradient;
}

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The layers and tracks are kept for every indicator (main thread only) within 64 pictures
// and 2 MB: a 16-point spinner's rise goes through 17 bars, a 200-point bar's through some
// 15 of its 201.
constexpr size_t kKeptCount = 64;
constexpr qsizetype kKeptBytes = 2 * 1024 * 1024;

int g_paintedLayers = 0;

} // namespace

ThemedProgressIndicator::ThemedProgressIndicator(QWidget* parent)
    : QWidget(parent), m_rise(new QVariantAnimation(this))
{
    m_rise->setDuration(int(kRiseSeconds * 1000));
    m_rise->setEasingCurve(QEasingCurve::Linear);
    connect(m_rise, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setInternalDoubleValue(value.toDouble()); });
    m_animationTimer.setInterval(kStepIntervalMs);
    m_animationTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_animationTimer, &QTimer::timeout, this, &ThemedProgressIndicator::stepFallsDue);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setDoubleValue(100);
}

ThemedProgressIndicator::~ThemedProgressIndicator() = default;

void ThemedProgressIndicator::setDoubleValue(double value)
{
    m_rise->stop();
    if (value > m_doubleValue && !m_indeterminate) {
        m_rise->setStartValue(m_internalDoubleValue);
        m_rise->setEndValue(value);
        m_doubleValue = value;
        m_rise->start();
        return;
    }
    m_doubleValue = value;
    setInternalDoubleValue(value);
}

void ThemedProgressIndicator::setInternalDoubleValue(double value)
{
    m_internalDoubleValue = value;
    if (!isAnimating())
        update();
}

void ThemedProgressIndicator::setTheme(int theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    if (!isAnimating())
        update();
}

void ThemedProgressIndicator::setStatusLabel(const QString& label)
{
    m_statusLabel = label;
    setAccessibleName(label);
    update();
}

void ThemedProgressIndicator::startAnimation()
{
    if (isAnimating())
        return;
    AnimationTicks::install();
    m_animationTimer.start();
}

void ThemedProgressIndicator::stopAnimation()
{
    m_waitingSteps = 0;
    if (!isAnimating())
        return;
    m_animationTimer.stop();
    update();
}

void ThemedProgressIndicator::advanceAnimation()
{
    m_step = nextStep(m_step);
    update();
}

void ThemedProgressIndicator::stepFallsDue()
{
    if (m_waitingSteps > 0) {
        ++m_waitingSteps;
        return;
    }
    if (AnimationTicks::callAtNextTick(this, [this] { showWaitingStep(); })) {
        m_waitingSteps = 1;
        return;
    }
    advanceAnimation();
}

void ThemedProgressIndicator::showWaitingStep()
{
    if (m_waitingSteps == 0)
        return;
    --m_waitingSteps;
    advanceAnimation();
    // More than one waits only when a tick came over 20 ms late. If the animations ended
    // meanwhile, the late ones are let go, as the timer itself lets go of timeouts it
    // could not deliver in time.
    if (m_waitingSteps > 0 && !AnimationTicks::callAtNextTick(this, [this] { showWaitingStep(); }))
        m_waitingSteps = 0;
}

QRectF ThemedProgressIndicator::progressBarRect() const
{
    return ThemedProgress::progressBarRect(QSizeF(size()), m_internalDoubleValue, m_minValue, m_maxValue);
}

QSize ThemedProgressIndicator::sizeHint() const { return {200, 20}; }

bool ThemedProgressIndicator::activeLook() const
{
    const QWidget* w = window();
    return w->isActiveWindow() || w->isFullScreen();
}

bool ThemedProgressIndicator::keyLook() const { return window()->isActiveWindow(); }

bool ThemedProgressIndicator::event(QEvent* event)
{
    // The window's activation (reaching its visible children as these two events) changes
    // the bar's and the track's colours.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) && !isAnimating())
        update();
    return QWidget::event(event);
}

void ThemedProgressIndicator::paintStill(QPainter& painter, const QRectF& bar) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrack(painter);
    paintClippedBar(painter, bar);
}

void ThemedProgressIndicator::paintTrack(QPainter& painter) const
{
    InsetTrack::paint(painter, QRectF(0, 0, width(), height() - 1), 3.5, activeLook());
}

void ThemedProgressIndicator::paintClippedBar(QPainter& painter, const QRectF& bar) const
{
    painter.save();
    painter.setClipPath(roundedRect(QRectF(1, 1, width() - 2, height() - 3), 3.0));
    paintBar(painter, bar);
    painter.restore();
}

int ThemedProgressIndicator::paintedLayers() { return g_paintedLayers; }

const QImage& ThemedProgressIndicator::stillLayer(const LayerKey& key)
{
    if (m_layer.isNull() || !(key == m_layerKey)) {
        m_layerKey = key;
        static KeptImages<LayerKey> layers(kKeptCount, kKeptBytes);
        if (const QImage* kept = layers.find(key)) {
            m_layer = *kept;
        } else {
            m_layer = paintedLayer(key);
            layers.keep(key, m_layer);
        }
    }
    return m_layer;
}

QImage ThemedProgressIndicator::paintedLayer(const LayerKey& key) const
{
    ++g_paintedLayers;
    // The track alone is kept apart: during a rise the bar changes at every step and the
    // track does not. A copy of it with the bar painted in is the layer paintStill gives:
    // the track's painting saves and restores the painter's state, so the bar is painted
    // after it under the same state.
    static KeptImages<TrackKey> tracks(kKeptCount, kKeptBytes);
    const TrackKey trackKey{key.size, key.dpr, key.activeLook};
    const QImage* track = tracks.find(trackKey);
    if (!track) {
        const QSize pixels(int(std::ceil(key.size.width() * key.dpr)), int(std::ceil(key.size.height() * key.dpr)));
        QImage painted(pixels, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(key.dpr);
        painted.fill(Qt::transparent);
        QPainter trackPainter(&painted);
        trackPainter.setRenderHint(QPainter::Antialiasing);
        paintTrack(trackPainter);
        trackPainter.end();
        tracks.keep(trackKey, painted);
        track = tracks.find(trackKey);
    }
    QImage layer = track->copy();
    QPainter layerPainter(&layer);
    layerPainter.setRenderHint(QPainter::Antialiasing);
    paintClippedBar(layerPainter, key.bar);
    return layer;
}

void ThemedProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double w = width();
    const double h = height();
    const QRectF bar = progressBarRect();
    // The kept layer lands on whole device pixels only when the painter moves by whole
    // device pixels (a widget's paint always does; a render at an odd offset may not).
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QTransform& t = painter.deviceTransform();
    const bool wholePixels = t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) &&
                             t.dy() == std::round(t.dy());
    if (m_layerKept && wholePixels) {
        const LayerKey key{size(), dpr, bar, m_doubleValue > 0, activeLook(), keyLook(), m_theme};
        painter.drawImage(QPointF(0, 0), stillLayer(key));
        painter.setRenderHint(QPainter::Antialiasing);
    } else {
        paintStill(painter, bar);
    }

    if (isAnimating()) {
        painter.save();
        painter.setClipPath(roundedRect(QRectF(1, 1, w - 2, h - 3), 3.0));
        if (m_indeterminate)
            paintStripes(painter, bar);
        else
            paintParticles(painter, bar);
        painter.restore();
    }

    // The label, centred at the top of the bottom 21 pixels, over a light shadow below it.
    if (m_statusLabel.isEmpty())
        return;
    const QRectF labelRect(0, h - 21, w, 21);
    painter.setFont(HVColorManager::uiFont(11.5, QFont::Medium));
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.8f));
    painter.drawText(labelRect.translated(0, 1), Qt::AlignHCenter | Qt::AlignTop, m_statusLabel);
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.75f));
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, m_statusLabel);
}

void ThemedProgressIndicator::paintBar(QPainter& painter, const QRectF& bar) const
{
    if (m_doubleValue <= 0)
        return;
    QColor innerShadow = QColor::fromRgbF(1, 1, 1, 0.293f);
    if (keyLook()) {
        const auto colors = themeColors(m_theme);
        painter.fillRect(bar, verticalGradient(bar, colors.data(), kActiveStops.data(), colors.size()));
    } else {
        const auto colors = inactiveColors();
        painter.fillRect(bar, verticalGradient(bar, colors.data(), kInactiveStops.data(), colors.size()));
    }
    // The inner shadow: the shadow of the area around the bar, falling inwards.
    if (!bar.isEmpty()) {
        painter.save();
        painter.setClipRect(bar, Qt::IntersectClip);
        QPainterPath around;
        around.addRect(bar.adjusted(-4, -4, 4, 4));
        around.addRect(bar);
        around.setFillRule(Qt::OddEvenFill);
        ShadowPainter::paintShadow(painter, around, QPointF(0.1, 1.1), 1.0, innerShadow);
        painter.restore();
    }
    // A one-pixel end line at the bar's right end, light at the bottom, dark at the top.
    const QRectF endLine(bar.width() + 1, bar.y(), 1, bar.height());
    QLinearGradient line(endLine.bottomLeft(), endLine.topLeft());
    line.setColorAt(0, QColor::fromRgbF(0.742f, 0.742f, 0.742f));
    line.setColorAt(1, QColor::fromRgbF(0.463f, 0.463f, 0.463f));
    painter.fillRect(endLine, line);
}

void ThemedProgressIndicator::paintParticles(QPainter& painter, const QRectF& bar) const
{
    if (bar.isEmpty())
        return;
    painter.save();
    painter.setClipPath(roundedRect(bar, 3.0), Qt::IntersectClip);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Particle& particle : particles(bar, m_step, height())) {
        QRadialGradient glow(particle.centre, particle.radius);
        glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.07f));
        glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        glow.setSpread(QGradient::PadSpread);
        QPainterPath oval;
        oval.addEllipse(particle.oval);
        painter.fillPath(oval, glow);
    }
    painter.restore();
}

void ThemedProgressIndicator::paintStripes(QPainter& painter, const QRectF& bar) const
{
    if (bar.isEmpty())
        return;
    painter.save();
    painter.setClipPath(roundedRect(bar, 3.0), Qt::IntersectClip);
    const auto colors = stripeColors();
    const QLinearGradient gradient =
        verticalGradient(QRectF(0, 0, 1, height()), colors.data(), kInactiveStops.data(), colors.size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    for (const QPolygonF& stripe : stripes(bar, m_step, height()))
        painter.drawPolygon(stripe);
    painter.restore();
}
