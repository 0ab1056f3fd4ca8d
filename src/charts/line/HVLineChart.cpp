/*
 * Runs the line chart of day totals: fetches the data, draws it with an optional moving average,
 * and handles settings, highlight and image export. A refetch delivers its result to
 * applyChartData(), which replaces m_data; drawChart() then builds axes and series from it for the
 * view. updateValueAxis() owns the axis's top, which the growth animation, a resize and a scroller
 * change all adjust. Settings are stored first and then lead to a redraw or, for rounding, a
 * refetch. The export builds its own axes and series from the same helpers, at its own column
 * width.
 */
#include "charts/line/HVLineChart.h"

#include "charts/bar/BarChartLabels.h"
#include "charts/data/ChartSettings.h"
#include "charts/data/HVLineChartOperation.h"
#include "charts/engine/ChartPainter.h"
#include "charts/line/LineChartDrawing.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/HVXYChartValueFormatter.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/store/AppNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "util/SharedQueue.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/HVCalendar.h"
#include "util/dates/NumberAdditions.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

void store(const QString& key, qint64 value)
{
    UserDefaults::standard().setInteger(value, key);
    UserDefaults::standard().synchronize();
}

void storeBool(const QString& key, bool value)
{
    UserDefaults::standard().setBool(value, key);
    UserDefaults::standard().synchronize();
}

}  // namespace

QColor HVLineChart::fillColor()
{
    return QColor::fromRgbF(0.2695f, 0.2355f, 0.0483f, 0.2f);
}

QColor HVLineChart::averageLineColor()
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f);
}

QColor HVLineChart::lineColor()
{
    return QColor::fromRgbF(0.2695f, 0.2355f, 0.0483f, 0.85f);
}

HVLineChart::HVLineChart(Services services, QObject* parent) : HVXYChart(parent), m_services(std::move(services))
{
    setOriginalLeftRightMargin(38.0);
    UserDefaults& defaults = UserDefaults::standard();
    m_showSettings = defaults.boolForKey(LineChartKeys::ShowSettings);
    m_noFill = defaults.boolForKey(LineChartKeys::NoFill);
    m_averagePeriod = defaults.integerForKey(LineChartKeys::AveragePeriod);
    // The menu's position is not stored itself; it is worked out from the stored period.
    m_popUpIndex = LineChartDrawing::popUpIndexForPeriod(m_averagePeriod);
    m_fillAverage = defaults.boolForKey(LineChartKeys::FillAverage);
    m_dontUseRounding = ChartSettings::lineChartDontUseRounding();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // These notifications can change the fetched totals, so each one queues a fetch instead of a
    // redraw.
    const auto refetch = [this](const Notification&) { addRefetchOperation(); };
    center.addObserver(this, AppNotifications::HVRedrawDataDisplay, nullptr, refetch);
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr, refetch);
    center.addObserver(this, MainWindowNotifications::TimeIntervalChanged, nullptr, refetch);
}

HVLineChart::~HVLineChart()
{
    // The observers captured this object, so they have to go before it does.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Data -----------------------------------------------------------------------------

void HVLineChart::addRefetchOperation()
{
    HVXYChart::addRefetchOperation();
    // Without a coordinator there is no source to fetch from, and the chart keeps the data it has.
    if (!m_services.coordinator)
        return;
    // A queue given in the services takes precedence over the shared one.
    OperationQueue& queue = m_services.queue ? *m_services.queue : SharedQueue::sharedOperationQueue();
    addChartRefetchOperation<HVLineChartOperation>(static_cast<ChartResultSink<LineChartData>*>(this),
                                                   ChartKind::Line, m_services.coordinator, queue);
}

void HVLineChart::applyChartData(std::shared_ptr<const LineChartData> data, quint64)
{
    m_data = std::move(data);
    // The highlight belongs to the old data. It is dropped here and in the view together, because
    // mouseMoved() passes on changes only: a remembered highlight equal to the next one would keep
    // that one from being set.
    m_lastHighlighted.reset();
    if (chartView())
        chartView()->setHighlight(std::nullopt);
    // Null data counts as zero days and a total of 0, so a failed or empty fetch takes the same
    // path as a full one.
    const qsizetype days = m_data ? m_data->numberOfColumns() : 0;
    const bool available = m_data && m_data->dataAvailable && days > 0;
    drawingStep(days, available, m_data ? m_data->totalTime : 0.0);
    if (QLabel* total = bottomInfo())
        total->setText(NumberAdditions::getStringRepresentationOfSeconds_hms_truncAt10h(m_data ? m_data->totalTime : 0.0)
                       + QStringLiteral(" total"));
    updateRightAxis();
    emit dataApplied();
}

QStringList HVLineChart::generateXAxisLabels(double columnWidth) const
{
    // The column width is a parameter because the export asks for labels at a width that can
    // differ from the visible one.
    if (!m_data)
        return {};
    BarChartLabelInput input;
    input.period = ChartPeriod::Daily;
    input.highlight = BarChartHighlight::None;
    input.firstDay = m_data->earliestHVDate;
    input.columns = m_data->numberOfColumns();
    input.columnWidth = columnWidth;
    input.calendar = HVCalendar::hvCalendar();
    input.locale = QLocale();
    input.monthFont = HVColorManager::sharedColorManager().regularDataDisplayTextDictionary().font();
    return BarChartLabelling::generateXAxisLabels(input, TextMeasurer::shared()).labels;
}

LineSeries HVLineChart::dailySeries(double columnWidth) const
{
    LineSeries series;
    // Needs m_data; both callers check it first. A day's index is its x, so the third day stands
    // at x = 2.
    const qsizetype n = m_data->numberOfColumns();
    series.points.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        series.points.append(QPointF(double(i), m_data->dayTotals.at(i)));
    series.color = lineColor();
    series.lineWidth = 1.5;
    series.fillColor = fillColor();
    // Switching the fill off sets its alpha to 0 and leaves the colour in place.
    series.fillAlpha = m_noFill ? 0.0 : fillColor().alphaF();
    HVXYChartValueFormatter formatter;
    formatter.setColumnWidth(columnWidth);
    // The formatter is captured by value, with its column width already set, so the series can
    // outlive this call and the chart's own formatter is not touched.
    series.valueFormatter = [formatter](double v) { return formatter.stringForValue(v); };
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    series.valueFont = colors.regularDataDisplayTextFont();
    series.valueColor = colors.regularDataDisplayTextColor();
    return series;
}

std::optional<LineSeries> HVLineChart::averageSeries(double)
{
    // Emptied before the check, so that m_average holds no values of an earlier period when no
    // average is drawn.
    m_average.clear();
    if (!m_data || !LineChartDrawing::drawsAverage(m_averagePeriod, m_data->numberOfColumns()))
        return std::nullopt;
    // The average is computed from the day totals, and its points use the same indexes as x, which
    // lines both curves up.
    m_average = LineChartDrawing::weightedMovingAverage(m_data->dayTotals, m_averagePeriod);
    LineSeries series;
    series.points.reserve(m_average.size());
    for (qsizetype i = 0; i < m_average.size(); ++i)
        series.points.append(QPointF(double(i), m_average.at(i)));
    series.color = averageLineColor();
    series.lineWidth = 1.75;
    series.cubic = true;
    series.keepNegativeValues = true;
    series.fillColor = fillColor();
    series.fillAlpha = m_fillAverage ? fillColor().alphaF() : 0.0;
    return series;
}

ValueAxis HVLineChart::valueAxisFor(double plotHeight) const
{
    ValueAxis axis;
    // Starting from 0 gives missing data and all-zero days a highest value of 0. Only the day
    // totals decide the top; the average is not looked at.
    double highest = 0;
    if (m_data)
        for (double v : m_data->dayTotals)
            highest = std::max(highest, v);
    axis.minimum = 0;
    axis.maximum = LineChartDrawing::valueAxisMaximum(highest, plotHeight);
    axis.labelsShown = true;
    axis.granularity = 3600.0;
    const HVYAxisChartValueFormatter formatter;
    axis.formatter = [formatter](double v) { return formatter.stringForValue(v); };
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    axis.labelFont = colors.regularDataDisplayTextFont();
    axis.labelColor = colors.regularDataDisplayTextColor();
    return axis;
}

void HVLineChart::drawChart()
{
    XYChartView* view = chartView();
    if (!view)
        return;
    // An empty chart also drops the average, which would otherwise describe data no longer shown.
    if (!m_data || !dataAvailable()) {
        view->clearData();
        m_average.clear();
        return;
    }
    const LineChartData& data = *m_data;
    const qsizetype n = data.numberOfColumns();
    valueFormatter().setColumnWidth(columnWidth());
    m_labels = generateXAxisLabels(columnWidth());
    XAxis& axis = view->xAxis();
    // The copy is captured by value, so the axis keeps working labels when m_labels is replaced by
    // the next drawing.
    const QStringList labels = m_labels;
    axis.formatter = [labels](double x) {
        // Rounds to the nearest column: 2.4 gives 2 and 2.5 gives 3, while −0.6 gives −1 and so an
        // empty label.
        const double i = std::floor(x + 0.5);
        return i >= 0 && i < double(labels.size()) ? labels.at(qsizetype(i)) : QString();
    };
    axis.minimumX = 0;
    axis.labelFont = HVColorManager::sharedColorManager().regularDataDisplayTextFont();
    // Capped at 1048576 while still a qsizetype, so that the conversion to int cannot overflow.
    axis.labelCount = int(std::min<qsizetype>(n, 1 << 20));
    axis.drawGridLines = false;
    axis.limitLines.clear();
    axis.bands.clear();
    // valueAxisFor() returns a fresh axis that knows nothing of the scroller, so the right labels'
    // state is carried over by hand. Without this a redraw would lose it.
    const bool rightShown = view->valueAxis().rightLabelsShown;
    view->valueAxis() = valueAxisFor(view->viewport().plot.height());
    view->valueAxis().rightLabelsShown = rightShown;
    view->setLineData(dailySeries(columnWidth()), n, 0.0);
    view->setSecondLine(averageSeries(columnWidth()));
    // The fresh axis has the full-grown top. This puts the top for the present growth in place
    // before the animation is started or continues.
    updateValueAxis();

    startGrowthOnce(QEasingCurve::InOutCubic, [this] { updateValueAxis(); });
}

void HVLineChart::updateValueAxis()
{
    XYChartView* view = chartView();
    if (!view || !m_data)
        return;
    const ValueAxis fitted = valueAxisFor(std::as_const(*view).viewport().plot.height());
    // Growing: the same line under a higher top.
    const double top = fitted.maximum / std::max(0.01, growth());
    if (growth() < 1.0) {
        view->growTo(top);
        return;
    }
    // At full growth the divisor is 1 and the fitted top goes in unchanged.
    view->valueAxis().maximum = top;
    view->endGrowthFrames();
}

void HVLineChart::finishAnimations()
{
    // The stop comes first because updateValueAxis() reads growth() to choose between a growth
    // frame and the final top.
    stopGrowth();
    updateValueAxis();
}

void HVLineChart::updateRightAxis()
{
    XYChartView* view = chartView();
    // A knob width above 0 means the chart scrolls; the right labels are shown just then.
    const bool shown = scroller() && scroller()->width() > 0;
    // Unchanged, the view's state (and a growth frame painted for it) stays.
    if (!view || std::as_const(*view).valueAxis().rightLabelsShown == shown)
        return;
    view->valueAxis().rightLabelsShown = shown;
    if (view->hasData())
        view->update();
}

void HVLineChart::calculateScroller()
{
    // The base class goes first, as updateRightAxis() reads the knob's width.
    HVXYChart::calculateScroller();
    updateRightAxis();
    // The axis's top depends on the plot's height, so it is fitted again here.
    if (chartView() && chartView()->hasData())
        updateValueAxis();
}

void HVLineChart::chartResized()
{
    // Returns before the lock is taken, so a chart without usable columns is left unlocked.
    if (columnWidth() < 20.0)
        return;
    // Locked, columns that would have to shrink below 30 points keep their width, and the zoom
    // adapts to it: thirty columns of 40 in a plot of 600 get the scale 2, where 30-point columns
    // would give 1.5. The lock spans the scroller's update too, since deriving the knob would
    // otherwise overwrite the width.
    setLockColumnWidth(true);
    setZoom();
    drawChart();
    const double knob = scroller() ? scroller()->width() : 0.0;
    // A hidden scroller is looked at again only when the columns are under 32 points, close to the
    // 30 at which they stop shrinking and the chart begins to scroll.
    if (knob > 0 || (knob == 0 && columnWidth() < 32.0))
        calculateScroller();
    // Comes after the scroller's update, because a scroller that has just appeared moves the view
    // to the first column. The resting value −20 means that no position was kept.
    if (lowestVisibleXForLiveResize() > XYChartGeometry::kNoLiveResizeX && chartView())
        chartView()->moveViewToX(lowestVisibleXForLiveResize());
    // Released last, so that later zooming can change the column width again.
    setLockColumnWidth(false);
}

void HVLineChart::chartScaled(double)
{
    // A zoom changes both the knob's width and its position, so it is derived anew from the
    // viewport.
    calculateScroller();
}

void HVLineChart::chartTranslated(double)
{
    calculateScroller();
}

// ---- Settings -------------------------------------------------------------------------

void HVLineChart::toggleSettings()
{
    m_showSettings = !m_showSettings;
    storeBool(LineChartKeys::ShowSettings, m_showSettings);
    emit showSettingsChanged(m_showSettings);
}

void HVLineChart::storeAveragePeriod()
{
    // Stored before the signal and the redraw, so that a listener reading the defaults finds the
    // new period.
    store(LineChartKeys::AveragePeriod, m_averagePeriod);
    emit averagePeriodChanged(m_averagePeriod);
    drawChart();
}

void HVLineChart::movingAverageIntervalChanged(int index)
{
    // An index outside the four entries changes nothing.
    if (index < 0 || index > 3)
        return;
    m_popUpIndex = index;
    // The stored custom period is passed along for the custom entry, index 3, so choosing it again
    // brings back the last one entered.
    m_averagePeriod = LineChartDrawing::periodForPopUpIndex(
        index, UserDefaults::standard().integerForKey(LineChartKeys::CustomAveragePeriod));
    storeAveragePeriod();
}

bool HVLineChart::customAveragePeriodChanged(const QString& text)
{
    const std::optional<qint64> period = LineChartDrawing::parseCustomPeriod(text);
    // The result tells whether the text is a valid period, not whether it was applied: false
    // leaves everything as it was.
    if (!period)
        return false;
    // With another entry chosen, a valid text is accepted but neither stored nor drawn.
    if (m_popUpIndex != 3)
        return true;
    m_averagePeriod = *period;
    // The period is kept under two keys: here as the custom one, which survives a switch to
    // another entry, and in storeAveragePeriod() as the one in use.
    store(LineChartKeys::CustomAveragePeriod, m_averagePeriod);
    storeAveragePeriod();
    return true;
}

void HVLineChart::fillClicked(bool on)
{
    // The control says "fill" but the setting says "no fill", hence the inversion.
    m_noFill = !on;
    storeBool(LineChartKeys::NoFill, m_noFill);
    drawChart();
}

void HVLineChart::fillAverageClicked(bool on)
{
    m_fillAverage = on;
    storeBool(LineChartKeys::FillAverage, m_fillAverage);
    drawChart();
}

void HVLineChart::useRoundingClicked(bool on)
{
    m_dontUseRounding = !on;
    storeBool(LineChartKeys::DontUseRounding, m_dontUseRounding);
    // A redraw would reuse the totals already fetched, and the drawing here does not read this
    // setting. It is stored before the fetch is queued.
    addRefetchOperation();
}

// ---- Highlight ----------------------------------------------------------------------------

void HVLineChart::mouseMoved(QPointF pointInView)
{
    XYChartView* view = chartView();
    if (!view)
        return;
    m_mousePointInView = pointInView;
    std::optional<ChartHighlight> highlight;
    // Without data there is no hit, so a highlight left from before is cleared below.
    if (view->hasData() && m_data)
        highlight = LineLayouts::hitTest(view->lineLayout(), view->viewport(), pointInView);
    if (!highlight) {
        // The view is told only when something changes: moving within the same highlight, or
        // outside with none set, causes no call.
        if (m_lastHighlighted) {
            m_lastHighlighted.reset();
            view->setHighlight(std::nullopt);
        }
    } else if (highlight != m_lastHighlighted) {
        m_lastHighlighted = highlight;
        view->setHighlight(highlight);
    }
}

void HVLineChart::mouseExited()
{
    // With no highlight remembered the view has none from here to clear.
    if (!m_lastHighlighted)
        return;
    m_lastHighlighted.reset();
    if (chartView())
        chartView()->setHighlight(std::nullopt);
}

bool HVLineChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched && watched == watchedView()) {
        if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            // Moves with a button held are left out, so a drag does not change the highlight.
            if (move->buttons() == Qt::NoButton)
                mouseMoved(move->position());
        } else if (event->type() == QEvent::Leave) {
            mouseExited();
        }
    }
    // The event is passed on in every case; watching the mouse does not consume it.
    return HVXYChart::eventFilter(watched, event);
}

// ---- Export -------------------------------------------------------------------------------

XYChartGeometry::ExportViewport HVLineChart::exportViewport() const
{
    XYChartGeometry::ExportViewport out;
    XYChartView* view = chartView();
    if (!view)
        return out;
    const double knob = scroller() ? scroller()->width() : 0.0;
    // With no scroller the visible viewport already holds the columns, and the image takes it as
    // it stands, with the view's width.
    if (knob == 0) {
        out.viewport = view->viewport();
        out.width = view->width();
        out.columnWidth = view->viewport().columnWidth();
        return out;
    }
    // A scrolling chart is widened to its whole range, whatever part is in view.
    return XYChartGeometry::exportViewport(view->viewport(), numberOfColumns(), originalLeftRightMargin(),
                                           view->height());
}

ChartExportData HVLineChart::getExportData()
{
    // A missing callback and one that returns nothing both end as NoPreferences.
    const std::optional<ChartImageOptions> options =
        m_services.exportOptions ? m_services.exportOptions() : std::nullopt;
    if (!options)
        return ChartExportData::failed(ChartExportData::Failure::NoPreferences);
    return exportData(*options);
}

ChartExportData HVLineChart::exportData(const ChartImageOptions& options)
{
    XYChartView* view = chartView();
    if (!view || !m_data || !dataAvailable() || !view->hasData())
        return ChartExportData::failed(ChartExportData::Failure::NothingToRender);
    const XYChartGeometry::ExportViewport exported = exportViewport();
    const Viewport viewport = exported.viewport;
    const double c = exported.columnWidth;
    // Everything is built anew for the image; the visible chart is left as it is.
    XAxis axis = view->xAxis();
    // Made for the export's column width c, which can differ from the visible one when the columns
    // are widened or the margins change.
    const QStringList labels = generateXAxisLabels(c);
    axis.formatter = [labels](double x) {
        const double i = std::floor(x + 0.5);
        return i >= 0 && i < double(labels.size()) ? labels.at(qsizetype(i)) : QString();
    };
    axis.labelCount = int(std::min<qsizetype>(m_data->numberOfColumns(), 1 << 20));
    // Fitted to the image's plot height and without the growth factor, so an export during the
    // animation shows the line fully grown.
    ValueAxis valueAxis = valueAxisFor(viewport.plot.height());
    valueAxis.rightLabelsShown = false;
    const LineSeries daily = dailySeries(c);
    const std::optional<LineSeries> average = averageSeries(c);
    const QSizeF size(exported.width, view->height());
    // The painting function refers to this method's locals, so it has to run before the method
    // returns.
    return ChartImageExport::render(size, options, [&](QPainter& painter) {
        const TextMeasurer& measurer = TextMeasurer::shared();
        // The daily line is painted first and the average over it. Both are laid out with the same
        // axes and viewport, which keeps them on one scale.
        ChartPainter::paint(painter, LineLayouts::layout(daily, axis, valueAxis, viewport, measurer));
        if (average)
            ChartPainter::paintSeries(painter, LineLayouts::layout(*average, axis, valueAxis, viewport, measurer));
    });
}
