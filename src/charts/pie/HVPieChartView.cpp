#include "charts/pie/HVPieChartView.h"

#include "charts/engine/ChartPainter.h"

#include "platform/TextMeasurer.h"
#include "util/HVColorManager.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

HVPieChartView::HVPieChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

HVPieChartView::~HVPieChartView()
{
    if (m_animation)
        m_animation->stop();
}

void HVPieChartView::setData(QList<PieSlice> slices, Legend legend, QString centreText)
{
    m_slices.clear();
    for (PieSlice& slice : slices)
        if (std::isfinite(slice.value) && slice.value > 0)
            m_slices.append(std::move(slice));
    m_legend = std::move(legend);
    m_centreText = std::move(centreText);
    invalidate();
}

void HVPieChartView::clearData()
{
    m_slices.clear();
    m_legend.entries.clear();
    finishAnimation();
    invalidate();
}

void HVPieChartView::setLegendShown(bool shown)
{
    m_legend.shown = shown;
    invalidate();
}

void HVPieChartView::invalidate()
{
    m_layout.reset();
    updateGeometry();
    update();
}

void HVPieChartView::animate(double seconds)
{
    if (m_animation)
        m_animation->stop();
    m_progress = 0.0;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool HVPieChartView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void HVPieChartView::finishAnimation()
{
    if (m_animation)
        m_animation->stop();
    m_progress = 1.0;
    update();
}

QRectF HVPieChartView::chartArea() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

const PieLayout& HVPieChartView::pieLayout() const
{
    if (!m_layout) {
        const HVColorManager& colors = HVColorManager::sharedColorManager();
        m_layout = PieLayouts::layout(m_slices, m_legend, colors.regularDataDisplayTextFont(),
                                      colors.regularDataDisplayTextColor(), chartArea(), TextMeasurer::shared());
    }
    return *m_layout;
}

std::optional<qsizetype> HVPieChartView::sliceAt(QPointF point) const
{
    if (m_slices.isEmpty())
        return std::nullopt;
    const PieLayout& layout = pieLayout();
    if (std::hypot(point.x() - layout.centre.x(), point.y() - layout.centre.y()) < layout.radius * kHoleShare)
        return std::nullopt;
    return PieLayouts::hitTest(layout, point);
}

int HVPieChartView::minimumHeightForWidth(int width) const
{
    double legendHeight = 0;
    if (m_legend.shown && !m_legend.entries.isEmpty()) {
        const PieLayout rows = PieLayouts::layout({}, m_legend, QFont(), QColor(),
                                                  QRectF(0, 0, std::max(1, width - 2 * kMargin), 1.0e6),
                                                  TextMeasurer::shared());
        legendHeight = rows.legendHeight;
    }
    return int(std::ceil(legendHeight)) + kMinimumPieHeight + 2 * kMargin;
}

void HVPieChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout.reset();
}

void HVPieChartView::paintEvent(QPaintEvent*)
{
    if (m_slices.isEmpty())
        return;
    QPainter painter(this);
    PieLayout shown = pieLayout();
    // The slices without their labels first; the labels go over the centre's circle.
    QList<PieSliceLayout> labelled = shown.slices;
    for (PieSliceLayout& slice : shown.slices) {
        slice.startAngle *= m_progress;
        slice.sweep *= m_progress;
        slice.label.clear();
    }
    ChartPainter::paint(painter, shown);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double hole = shown.radius * kHoleShare;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(shown.centre, hole, hole);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    painter.setFont(colors.regularDataDisplayTextFont());
    painter.setPen(colors.regularDataDisplayTextColor());
    painter.drawText(QRectF(shown.centre.x() - hole, shown.centre.y() - hole, 2 * hole, 2 * hole),
                     Qt::AlignCenter | Qt::TextDontClip, m_centreText);
    if (m_progress < 1.0)
        return;
    for (const PieSliceLayout& slice : labelled) {
        if (slice.label.isEmpty())
            continue;
        if (slice.outside) {
            painter.setPen(QPen(shown.labelColor, 1.0));
            painter.drawLine(slice.leader);
        }
        painter.setFont(shown.labelFont);
        painter.setPen(shown.labelColor);
        painter.drawText(slice.labelRect, Qt::AlignCenter | Qt::TextDontClip, slice.label);
    }
}
