#include "charts/pie/HVPieChartView.h"

#include "charts/engine/ChartPainter.h"

#include "platform/TextMeasurer.h"
#include "util/colours/HVColorManager.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The hole over the slices and the total in it, as the view's paint draws them after the
// slices (its painter smooths from there on).
void paintHoleAndTotal(QPainter& painter, const PieLayout& layout, const QColor& holeFill, const QString& total)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double hole = layout.radius * HVPieChartView::kHoleShare;
    painter.setPen(Qt::NoPen);
    painter.setBrush(holeFill);
    painter.drawEllipse(layout.centre, hole, hole);
    painter.setFont(layout.labelFont);
    painter.setPen(layout.labelColor);
    const QRectF centre(layout.centre.x() - hole, layout.centre.y() - hole, 2 * hole, 2 * hole);
    painter.drawText(centre, Qt::AlignCenter | Qt::TextDontClip, total);
}

} // namespace

HVPieChartView::HVPieChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

HVPieChartView::~HVPieChartView()
{
    if (m_animation)
        m_animation->stop();
    m_sweepFrames.clear();
    m_openFrame.clear();
}

void HVPieChartView::setData(QList<PieSlice> slices, Legend legend, QString centreText,
                             std::shared_ptr<const PieLabelAdvances> advances)
{
    m_advances = std::move(advances);
    if (m_advances)
        m_measurer.setKnownAdvances(std::shared_ptr<const QHash<QString, qreal>>(m_advances, &m_advances->advances),
                                    m_advances->font, m_advances->dpi, m_advances->direction);
    else
        m_measurer.setKnownAdvances({}, QFont(), 0, Qt::LeftToRight);
    QList<PieSlice> shown;
    shown.reserve(slices.size());
    for (PieSlice& slice : slices)
        if (std::isfinite(slice.value) && slice.value > 0)
            shown.append(std::move(slice));
    m_keptLayout = recolourLayout(shown, legend);
    m_slices = std::move(shown);
    m_legend = std::move(legend);
    m_centreText = std::move(centreText);
    if (m_keptLayout) {
        update();
        return;
    }
    m_laidOut.forgetUnused();
    invalidate();
}

// Keeps the layout when the new data has the same values, labels and fonts as the data it
// was made for: only the colours are taken over.
bool HVPieChartView::recolourLayout(const QList<PieSlice>& slices, const Legend& legend)
{
    if (!m_layout || slices.size() != m_slices.size() || legend.shown != m_legend.shown
        || legend.font != m_legend.font || legend.entries.size() != m_legend.entries.size())
        return false;
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    if (m_layout->labelFont != colors.regularDataDisplayTextFont())
        return false;
    for (qsizetype i = 0; i < slices.size(); ++i)
        if (slices.at(i).value != m_slices.at(i).value || slices.at(i).label != m_slices.at(i).label)
            return false;
    for (qsizetype i = 0; i < legend.entries.size(); ++i)
        if (legend.entries.at(i).label != m_legend.entries.at(i).label)
            return false;
    for (PieSliceLayout& slice : m_layout->slices)
        slice.color = slices.at(slice.index).color;
    if (m_layout->legend.size() == legend.entries.size()) {
        for (qsizetype i = 0; i < legend.entries.size(); ++i) {
            m_layout->legend[i].color = legend.entries.at(i).color;
            m_layout->legend[i].text.color = legend.textColor;
        }
    }
    m_layout->labelColor = colors.regularDataDisplayTextColor();
    layoutChanged();
    return true;
}

void HVPieChartView::clearData()
{
    m_slices.clear();
    m_legend.entries.clear();
    m_keptLayout = false;
    finishAnimation();
    invalidate();
}

void HVPieChartView::setLegendShown(bool shown)
{
    if (shown == m_legend.shown)
        return;
    m_legend.shown = shown;
    invalidate();
}

void HVPieChartView::layoutChanged()
{
    ++m_layoutNumber;
    m_sweepLayout.reset();
    m_sweepFrames.clear();
    m_openFrame.clear();
    m_openAsked = false;
    m_openLabelled = false;
    m_openLayout.reset();
    m_openRect.reset();
}

void HVPieChartView::invalidate()
{
    m_layout.reset();
    layoutChanged();
    m_legendHeight.reset();
    updateGeometry();
    update();
}

std::optional<QColor> HVPieChartView::opaqueBackground() const
{
    return opaqueBackground(palette());
}

std::optional<QColor> HVPieChartView::opaqueBackground(const QPalette& palette) const
{
    const QBrush background = palette.brush(backgroundRole());
    if (!autoFillBackground() || testAttribute(Qt::WA_StyledBackground) || background.style() != Qt::SolidPattern
        || background.color().alpha() != 255)
        return std::nullopt;
    return background.color();
}

void HVPieChartView::fillOwnBackground(bool own)
{
    // The toolkit fills an opaque widget's background before each paint (what a frame copied
    // in paints over at once) unless the widget says it paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, own && opaqueBackground().has_value());
}

void HVPieChartView::animate(double seconds)
{
    if (m_animation)
        m_animation->stop();
    m_progress = 0.0;
    fillOwnBackground(true);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        sweepStep();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool HVPieChartView::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void HVPieChartView::sweepStep()
{
    // While the slices open only the pie changes; the labels come with the last step.
    if (m_progress >= 1.0 || !m_layout) {
        m_sweepFrames.clear();
        fillOwnBackground(false);
        takeOpenFrame();
        update();
        return;
    }
    // Asked once a step: the widget's palette walks up to its window to choose the colour group.
    const QPalette palette = this->palette();
    std::optional<ChartFrames::Request> request = sweepRequest(m_progress, palette);
    if (!request) {
        update(sweepRect());
        return;
    }
    // The open pie of the last step is painted on a worker while the sweep runs.
    if (!m_openAsked) {
        const QColor hole = palette.color(QPalette::Base);
        if (std::optional<ChartFrames::Request> open = openRequest(hole)) {
            m_openBackground = open->background;
            m_openHole = hole;
            m_openDotsPerInch = open->dotsPerInch;
            m_openLabelled = open->rect != sweepRect();
            m_openFrame.step(std::move(*open));
            m_openAsked = true;
        }
    }
    // The square is repainted when the frame of an earlier step is there to copy in.
    const QRect square = request->rect;
    if (m_sweepFrames.step(std::move(*request)))
        update(square);
}

void HVPieChartView::finishAnimation()
{
    if (m_animation)
        m_animation->stop();
    m_progress = 1.0;
    m_sweepFrames.clear();
    fillOwnBackground(false);
    takeOpenFrame();
    update();
}

void HVPieChartView::takeOpenFrame()
{
    // Taken when done; else the last step paints the slices here.
    if (m_openAsked)
        m_openFrame.step({});
    m_openAsked = false;
}

std::optional<ChartFrames::Request> HVPieChartView::sweepRequest(double progress) const
{
    return sweepRequest(progress, palette());
}

std::optional<ChartFrames::Request> HVPieChartView::sweepRequest(double progress, const QPalette& palette) const
{
    // A frame stands for the view's own background fill and the slices over it: it needs a
    // fill of one opaque colour under them.
    const std::optional<QColor> background = opaqueBackground(palette);
    if (m_slices.isEmpty() || !background)
        return std::nullopt;
    const PieLayout& shown = pieLayout();
    if (!m_sweepLayout || m_sweepLayoutNumber != m_layoutNumber) {
        // The worker paints the slices (and the centre) alone: the labels and the legend
        // stay here.
        auto slices = std::make_shared<PieLayout>();
        slices->centre = shown.centre;
        slices->radius = shown.radius;
        slices->slices = shown.slices;
        slices->labelFont = shown.labelFont;
        slices->labelColor = shown.labelColor;
        m_sweepLayout = std::move(slices);
        m_sweepLayoutNumber = m_layoutNumber;
    }
    ChartFrames::Request request;
    request.stamp = m_layoutNumber;
    request.rect = sweepRect();
    request.devicePixelRatio = devicePixelRatioF();
    request.background = *background;
    request.progress = progress;
    if (centreInSweepFrames()) {
        // Each step repainted the hole (a smoothed disc, some 160 lines) and the total over
        // the slices copied in.
        request.contents = kFrameWithCentre;
        request.dotsPerInch = logicalDpiY();
        request.layers.append([slices = m_sweepLayout, progress, hole = palette.color(QPalette::Base),
                               total = m_centreText,
                               direction = m_paintDirection.value_or(layoutDirection())](QPainter& painter) {
            painter.setLayoutDirection(direction);
            painter.save();
            ChartPainter::paintSlices(painter, *slices, progress);
            paintHoleAndTotal(painter, *slices, hole, total);
            painter.restore();
        });
    } else {
        request.layers.append([slices = m_sweepLayout, progress](QPainter& painter) {
            ChartPainter::paintSlices(painter, *slices, progress);
        });
    }
    return request;
}

bool HVPieChartView::centreInSweepFrames() const
{
    if (m_centreInSweepFrames && m_centreInSweepFrames->first == m_layoutNumber)
        return m_centreInSweepFrames->second;
    const QRect square = sweepRect();
    bool apart = !square.isEmpty() && textsPaintableApart(square);
    if (apart) {
        // The total's ink (with two points for smoothing) inside the square the frame covers.
        const PieLayout& shown = pieLayout();
        const double hole = shown.radius * kHoleShare;
        const QRectF centre(shown.centre.x() - hole, shown.centre.y() - hole, 2 * hole, 2 * hole);
        const QFont font = LaidOutTextMeasurer::drawnFontOn(this, this->font(), shown.labelFont);
        const QRectF ink = QFontMetricsF(font, this).boundingRect(centre, Qt::AlignCenter | Qt::TextDontClip, m_centreText);
        apart = QRectF(square).contains(ink.adjusted(-2, -2, 2, 2));
    }
    m_centreInSweepFrames.emplace(m_layoutNumber, apart);
    return apart;
}

PieLabelAdvances HVPieChartView::labelMeasuring() const
{
    PieLabelAdvances measuring;
    measuring.font = LaidOutTextMeasurer::drawnFontOn(this, font(),
                                                      HVColorManager::sharedColorManager().regularDataDisplayTextFont());
    measuring.dpi = logicalDpiY();
    measuring.direction = m_paintDirection.value_or(layoutDirection());
    return measuring;
}

bool HVPieChartView::labelsPaintableApart() const
{
    return textsPaintableApart(openRect());
}

bool HVPieChartView::textsPaintableApart(const QRect& area) const
{
    // A painter on an image starts from the application's font and direction: the labels'
    // font must come out the same there (the image takes the view's resolution), and a
    // right-to-left painter draws its texts another way.
    const QFont labels = HVColorManager::sharedColorManager().regularDataDisplayTextFont();
    if (m_paintDirection.value_or(layoutDirection()) != Qt::LeftToRight || !(labels.resolve(font()) == labels.resolve(QFont())))
        return false;
    // The picture lands on the view's pixels only from a corner on whole device pixels.
    const qreal ratio = devicePixelRatioF();
    return area.x() * ratio == std::round(area.x() * ratio) && area.y() * ratio == std::round(area.y() * ratio);
}

QRect HVPieChartView::openRect() const
{
    if (m_slices.isEmpty())
        return {};
    if (!m_openRect || m_openRect->first != m_layoutNumber || !m_layout) {
        const PieLayout& shown = pieLayout();
        constexpr double ink = 2.0;
        QRectF all = QRectF(sweepRect());
        for (const PieSliceLayout& slice : shown.slices) {
            if (slice.label.isEmpty())
                continue;
            all |= slice.labelRect.adjusted(-ink, -ink, ink, ink);
            if (slice.outside)
                all |= QRectF(slice.leader.p1(), slice.leader.p2()).normalized().adjusted(-ink, -ink, ink, ink);
        }
        // The centre's text may reach beyond the hole and the pie.
        const double hole = shown.radius * kHoleShare;
        const QRectF centre(shown.centre.x() - hole, shown.centre.y() - hole, 2 * hole, 2 * hole);
        const QFont font = LaidOutTextMeasurer::drawnFontOn(this, this->font(), shown.labelFont);
        all |= QFontMetricsF(font, this).boundingRect(centre, Qt::AlignCenter | Qt::TextDontClip, m_centreText)
                   .adjusted(-ink, -ink, ink, ink);
        m_openRect.emplace(m_layoutNumber, all.toAlignedRect() & rect());
    }
    return m_openRect->second;
}

std::optional<ChartFrames::Request> HVPieChartView::openRequest(const QColor& holeFill) const
{
    std::optional<ChartFrames::Request> request = sweepRequest(1.0);
    if (!request || !labelsPaintableApart())
        return request;
    const PieLayout& shown = pieLayout();
    if (!m_openLayout || m_openLayoutNumber != m_layoutNumber) {
        auto layout = std::make_shared<PieLayout>(shown);
        layout->legend.clear();
        m_openLayout = std::move(layout);
        m_openLayoutNumber = m_layoutNumber;
    }
    request->rect = openRect();
    request->dotsPerInch = logicalDpiY();
    request->contents = 0;
    request->layers.clear();
    // What paintChart draws of the open pie but the legend, in its order and state.
    request->layers.append([layout = m_openLayout, holeFill, text = m_centreText,
                            direction = m_paintDirection.value_or(layoutDirection())](QPainter& painter) {
        painter.setLayoutDirection(direction);
        painter.save();
        ChartPainter::paintSlices(painter, *layout, 1.0);
        paintHoleAndTotal(painter, *layout, holeFill, text);
        LaidOutTexts laidOut;
        ChartPainter::paintSliceLabels(painter, *layout, QRectF(-1.0e9, -1.0e9, 2.0e9, 2.0e9), &laidOut);
        painter.restore();
    });
    return request;
}

QRectF HVPieChartView::chartArea() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect HVPieChartView::sweepRect() const
{
    if (m_slices.isEmpty())
        return {};
    const PieLayout& shown = pieLayout();
    // The slices' white border reaches half a point beyond the radius, and smoothing a
    // pixel more.
    const double reach = shown.radius + kSweepReach;
    return QRectF(shown.centre.x() - reach, shown.centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void HVPieChartView::measureForThisView() const
{
    m_measurer.setDevice(this, font(), m_paintDirection.value_or(layoutDirection()));
}

const PieLayout& HVPieChartView::pieLayout() const
{
    if (!m_layout) {
        measureForThisView();
        const HVColorManager& colors = HVColorManager::sharedColorManager();
        m_layout = PieLayouts::layout(m_slices, m_legend, colors.regularDataDisplayTextFont(),
                                      colors.regularDataDisplayTextColor(), chartArea(), m_measurer);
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
        if (m_layout && width == this->width())
            legendHeight = m_layout->legendHeight;
        else if (m_legendHeight && m_legendHeight->first == width)
            legendHeight = m_legendHeight->second;
        else {
            measureForThisView();
            const PieLayout rows = PieLayouts::layout({}, m_legend, QFont(), QColor(),
                                                      QRectF(0, 0, std::max(1, width - 2 * kMargin), 1.0e6), m_measurer);
            legendHeight = rows.legendHeight;
            m_legendHeight = std::make_pair(width, legendHeight);
        }
    }
    return int(std::ceil(legendHeight)) + kMinimumPieHeight + 2 * kMargin;
}

void HVPieChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout.reset();
    layoutChanged();
}

void HVPieChartView::paintEvent(QPaintEvent* event)
{
    const ChartFrames::Frame* frame = nullptr;
    if (m_layout && !m_slices.isEmpty() && m_progress < 1.0)
        frame = m_sweepFrames.frameFor(m_layoutNumber, sweepRect(), devicePixelRatioF());
    else if (m_layout && !m_slices.isEmpty())
        frame = openFrame();
    if (m_slices.isEmpty() && !fillsOwnBackground())
        return;
    QPainter painter(this);
    // Asked once: the widget's palette walks up to its window to choose the colour group.
    const QPalette palette = this->palette();
    if (fillsOwnBackground()) {
        // What the toolkit would fill (a fill of one colour, rectangle by rectangle), but
        // where an opaque frame is copied in.
        QRegion region = event->region();
        if (frame && frame->progress < 1.0)
            region -= frame->rect;
        const QBrush background = palette.brush(backgroundRole());
        for (const QRect& rect : region)
            painter.fillRect(rect, background);
    }
    if (m_slices.isEmpty())
        return;
    if (frame && m_progress >= 1.0 && m_openLabelled)
        paintOverOpenPie(painter, QRectF(event->rect()), frame->images.constFirst(), frame->rect.topLeft());
    else if (frame)
        paintChart(painter, QRectF(event->rect()), palette.color(QPalette::Base), frame->progress,
                   &frame->images.constFirst(), (frame->contents & kFrameWithCentre) != 0);
    else
        paintChart(painter, QRectF(event->rect()), palette.color(QPalette::Base), m_progress, nullptr);
    // The open pie's picture stays for later paints of the same state (a part uncovered
    // by the scroller or a popover): each of them laid out and drew the slices and the
    // labels here again. openFrame() takes it only while it stands for what the view shows.
}

const ChartFrames::Frame* HVPieChartView::openFrame() const
{
    const ChartFrames::Frame* frame =
        m_openFrame.frameFor(m_layoutNumber, m_openLabelled ? openRect() : sweepRect(), devicePixelRatioF());
    // It stands for the view's background (and with the labels, the hole's fill and the
    // labels' font and direction) as it was asked for.
    const std::optional<ChartFrames::Request> now = sweepRequest(1.0);
    if (!frame || frame->progress < 1.0 || !now || now->background != m_openBackground)
        return nullptr;
    if (m_openLabelled && (palette().color(QPalette::Base) != m_openHole || logicalDpiY() != m_openDotsPerInch ||
                           !labelsPaintableApart()))
        return nullptr;
    return frame;
}

// Every step of the sweep repaints the hole and the total in it; laying the total out and
// drawing it was a tenth of the switch to the pie. Over the hole's opaque fill the text's
// pixels depend on nothing else, so it is drawn once into a picture of the target's format
// (filled with the hole's colour, on the same device pixel grid) and copied in at later
// paints, as long as its ink lies inside the hole's opaque part.
bool HVPieChartView::drawKeptCentreText(QPainter& painter, const QRectF& rect, double hole, const QColor& fill) const
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0)
        return false;
    const double ratio = device.m11();
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice() &&
                                                          engine->paintDevice()->devType() == QInternal::Image)
        format = static_cast<const QImage*>(engine->paintDevice())->format();
    // Only the translation's part below a whole device pixel places the glyphs.
    const QTransform grid(ratio, 0, 0, ratio, device.dx() - std::floor(device.dx()),
                          device.dy() - std::floor(device.dy()));
    CentreText key{m_centreText, painter.font(), painter.pen().color(), fill, rect, grid, format, {}, {}};
    if (!m_centreTextPicture || !(*m_centreTextPicture == key)) {
        // The ink with two points for antialiasing, on whole device pixels.
        const QRectF ink = QFontMetricsF(painter.font(), painter.device())
                               .boundingRect(rect, Qt::AlignCenter | Qt::TextDontClip, m_centreText)
                               .adjusted(-2, -2, 2, 2);
        const QPointF centre = rect.center();
        const double inside = hole - 2.0;
        bool fits = !m_centreText.isEmpty();
        for (const QPointF& corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
            fits = fits && QLineF(centre, corner).length() < inside;
        if (fits) {
            const QRect pixels = grid.mapRect(ink).toAlignedRect();
            key.topLeft = grid.inverted().map(QPointF(pixels.topLeft()));
            QImage picture(pixels.size(), format);
            picture.setDevicePixelRatio(ratio);
            picture.fill(fill);
            QPainter p(&picture);
            p.setRenderHints(painter.renderHints());
            p.translate(-key.topLeft);
            p.setFont(painter.font());
            p.setPen(painter.pen());
            p.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, m_centreText);
            p.end();
            key.picture = std::move(picture);
        }
        m_centreTextPicture = std::move(key);
    }
    if (m_centreTextPicture->picture.isNull())
        return false;
    painter.drawImage(m_centreTextPicture->topLeft, m_centreTextPicture->picture);
    ++m_centreTextCopies;
    return true;
}

namespace {

// The pie's square with a pixel to spare for its antialiased edge.
QRectF pieBounds(const PieLayout& shown)
{
    const double outer = shown.radius + 1.0;
    return QRectF(shown.centre.x() - outer, shown.centre.y() - outer, 2 * outer, 2 * outer);
}

} // namespace

void HVPieChartView::paintOverOpenPie(QPainter& painter, const QRectF& exposed, const QImage& openPie, QPoint at) const
{
    if (m_slices.isEmpty())
        return;
    if (painter.device() == this)
        m_paintDirection = painter.layoutDirection();
    const PieLayout& shown = pieLayout();
    const QRectF pie = pieBounds(shown);
    painter.save();
    painter.drawImage(at, openPie);
    // The legend under the state paintChart leaves it.
    if (pie.intersects(exposed))
        painter.setRenderHint(QPainter::Antialiasing, true);
    ChartPainter::paintLegend(painter, shown, exposed, &m_laidOut);
    painter.restore();
}

void HVPieChartView::paintChart(QPainter& painter, const QRectF& exposed, std::optional<QColor> holeFill,
                                double progress) const
{
    paintChart(painter, exposed, holeFill, progress, nullptr);
}

void HVPieChartView::paintChart(QPainter& painter, const QRectF& exposed, std::optional<QColor> holeFill,
                                double progress, const QImage* slices, bool withCentre) const
{
    if (m_slices.isEmpty())
        return;
    if (painter.device() == this)
        m_paintDirection = painter.layoutDirection();
    const PieLayout& shown = pieLayout();
    const QRectF pie = pieBounds(shown);
    painter.save();
    if (pie.intersects(exposed) && slices && withCentre) {
        painter.drawImage(sweepRect().topLeft(), *slices);
        // The state the hole and the total leave, for the legend.
        painter.setRenderHint(QPainter::Antialiasing, true);
    } else if (pie.intersects(exposed)) {
        if (slices)
            painter.drawImage(sweepRect().topLeft(), *slices);
        else
            ChartPainter::paintSlices(painter, shown, progress);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const double hole = shown.radius * kHoleShare;
        painter.setPen(Qt::NoPen);
        if (holeFill) {
            painter.setBrush(*holeFill);
            painter.drawEllipse(shown.centre, hole, hole);
        } else {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.setBrush(Qt::black);
            painter.drawEllipse(shown.centre, hole, hole);
            painter.restore();
        }
        const HVColorManager& colors = HVColorManager::sharedColorManager();
        painter.setFont(colors.regularDataDisplayTextFont());
        painter.setPen(colors.regularDataDisplayTextColor());
        const QRectF centre(shown.centre.x() - hole, shown.centre.y() - hole, 2 * hole, 2 * hole);
        if (!holeFill || holeFill->alpha() != 255 || !m_centreTextKept ||
            !drawKeptCentreText(painter, centre, hole, *holeFill))
            painter.drawText(centre, Qt::AlignCenter | Qt::TextDontClip, m_centreText);
    }
    // The labels go over the centre's circle, and only once the slices are open.
    if (progress >= 1.0)
        ChartPainter::paintSliceLabels(painter, shown, exposed, &m_laidOut);
    ChartPainter::paintLegend(painter, shown, exposed, &m_laidOut);
    painter.restore();
}
