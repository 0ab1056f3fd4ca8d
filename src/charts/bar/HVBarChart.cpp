/*
 * Draws times as stacked columns and names the task under the pointer in a popover that follows
 * it. Notifications and changes of period or rounding queue a fetch; applyChartData() takes in the
 * result, drawChart() turns it into columns, labels and highlight marks, and updateValueAxis()
 * fits the value axis to the highest column. A highlight change needs no new data and only
 * redraws. Drawing, hovering and export all read the same shared m_data, so it is replaced as a
 * whole and the hover state, which refers to its columns and stacks by index, is dropped with it.
 */
#include "charts/bar/HVBarChart.h"

#include "charts/data/HVBarChartOperation.h"
#include "charts/engine/ChartPainter.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/store/AppNotifications.h"
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "util/SharedQueue.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/HVCalendar.h"
#include "util/dates/NumberAdditions.h"

#include <utility>
#include <QDebug>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the item chosen in the settings bar's period pop-up, so both lists must keep the same
// order.
const QString kPeriodTitles[] = {QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                                 QStringLiteral("yearly")};

// Override cursors form a stack in Qt and restoring pops the top one. This check keeps the chart
// from popping a cursor of another shape that was pushed after its own.
bool crosshairIsCurrent()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::CrossCursor;
}

} // namespace

// Reads the stored settings, ties the popover's view and controller to each other and subscribes
// to the changes that make the shown data stale. It queues no fetch itself: the first one comes
// from a notification or from a caller of addRefetchOperation().
HVBarChart::HVBarChart(Services services, QObject* parent) : HVXYChart(parent), m_services(std::move(services))
{
    setOriginalLeftRightMargin(30.0);
    UserDefaults& defaults = UserDefaults::standard();
    m_showSettings = defaults.boolForKey(BarChartKeys::ShowSettings);
    m_dontUseRounding = ChartSettings::barChartDontUseRounding();

    m_popoverView = new HVTaskPopoverView(m_services.pathLookup);
    m_tasksPopover = std::make_unique<ArrowPopoverController>(m_popoverView.data());
    m_tasksPopover->setClosesWhenPopoverResignsKey(false);
    m_popoverView->setPopoverController(m_tasksPopover.get());

    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto refetch = [this](const Notification&) { addRefetchOperation(); };
    center.addObserver(this, AppNotifications::HVTaskColorChangedNotification, nullptr, refetch);
    center.addObserver(this, AppNotifications::HVRedrawDataDisplay, nullptr, refetch);
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr, refetch);
    center.addObserver(this, MainWindowNotifications::TimeIntervalChanged, nullptr, refetch);
}

HVBarChart::~HVBarChart()
{
    // The observers' closures hold a bare `this`, so they must be gone before the chart is.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_pushedCrosshair && crosshairIsCurrent())
        QGuiApplication::restoreOverrideCursor();
}

// ---- Data -----------------------------------------------------------------------------

void HVBarChart::addRefetchOperation()
{
    HVXYChart::addRefetchOperation();
    if (!m_services.coordinator)
        return;
    // A queue given in the services takes precedence over the shared one.
    OperationQueue& queue = m_services.queue ? *m_services.queue : SharedQueue::sharedOperationQueue();
    addChartRefetchOperation<HVBarChartOperation>(static_cast<ChartResultSink<BarChartData>*>(this), ChartKind::Bar,
                                                  m_services.coordinator, queue);
}

// Takes in a finished result, which may be null: the chart then counts zero columns and a total of
// 0. The data are stored before drawingStep() and dataApplied(), so that whatever these set off
// reads the new ones. The last highlight is forgotten because the same column and stack numbers
// may now mean another task; if it were kept, mouseMoved() would take that segment for one already
// shown.
void HVBarChart::applyChartData(std::shared_ptr<const BarChartData> data, quint64)
{
    m_data = std::move(data);
    closeTasksPopover();
    m_lastHighlighted.reset();
    const qsizetype columns = m_data ? m_data->numberOfColumns() : 0;
    const bool available = m_data && m_data->dataAvailable && columns > 0;
    drawingStep(columns, available, m_data ? m_data->totalTime : 0.0);
    if (QLabel* total = bottomInfo())
        total->setText(NumberAdditions::getStringRepresentationOfSeconds_hms_truncAt10h(m_data ? m_data->totalTime : 0.0)
                       + QStringLiteral(" total"));
    emit dataApplied();
}

BarChartLabels HVBarChart::generateXAxisLabels() const
{
    if (!m_data)
        return {};
    BarChartLabelInput input;
    input.period = m_data->period;
    input.highlight = BarChartLabelling::barChartBackgroundHighlight();
    input.firstDay = m_data->earliestHVDate;
    input.columns = m_data->numberOfColumns();
    input.columnWidth = columnWidth();
    input.calendar = HVCalendar::hvCalendar();
    // The default-constructed QLocale is the application's default locale, which replaces the
    // system locale the input starts with.
    input.locale = QLocale();
    input.monthFont = HVColorManager::sharedColorManager().regularDataDisplayTextDictionary().font();
    return BarChartLabelling::generateXAxisLabels(input, TextMeasurer::shared());
}

// Passes the current data on to the chart view. The axis settings are renewed on every call, the
// columns only when `rebuild` is true. The order matters: the new set is handed over before
// updateValueAxis() fits the axis to it, and the growth animation starts last, on a complete
// chart.
void HVBarChart::drawChart()
{
    XYChartView* view = chartView();
    if (!view)
        return;
    if (!m_data || !dataAvailable()) {
        view->clearData();
        view->xAxis().limitLines.clear();
        view->xAxis().bands.clear();
        return;
    }
    const BarChartData& data = *m_data;
    // The columns' data set: rebuilt for new data or a new column width only (a highlight
    // change redraws the axis alone).
    const bool rebuild = !view->hasData() || m_builtFor != m_data.get() || m_builtColumnWidth != columnWidth();
    if (rebuild) {
        // The width is set before the formatter is copied into the set below; the copy would
        // otherwise write the values for the previous column width.
        valueFormatter().setColumnWidth(columnWidth());
        BarDataSet set;
        set.colors = data.taskColors;
        set.stackLabels = data.taskUUIDs;
        // Only the stacks each column has: the full lists (as long as a column's highest
        // stack) of ten years of days under a thousand tasks would be millions of zeros.
        // The columns point at them where the computed data keeps them.
        const qsizetype columns = data.numberOfColumns();
        set.entries.reserve(columns);
        for (qsizetype i = 0; i < columns; ++i)
            set.entries.append(BarEntry{data.x(i), {}, {}, data.stackEntries(i)});
        // The entries refer to stack values inside the data, so the set shares ownership of the
        // data and keeps them alive even after m_data is replaced.
        set.stackStore = m_data;
        const HVXYChartValueFormatter formatter = valueFormatter();
        set.valueFormatter = [formatter](double v) { return formatter.stringForValue(v); };
        set.valueFont = HVColorManager::sharedColorManager().regularDataDisplayTextFont();
        set.barWidth = 0.55;
        m_pendingSet = std::move(set);
    }
    const HVColorManager& colors = HVColorManager::sharedColorManager();

    // Labels, highlight lines and bands: lines at the columns' left edges.
    m_labels = generateXAxisLabels();
    XAxis& axis = view->xAxis();
    const QStringList labels = m_labels.labels;
    const double minX = data.x(0);
    // Rounds an axis value to the nearest column: with minX = 0, x = 2.4 gives floor(2.9) = 2, the
    // third label. Values outside the columns get an empty text. The labels are captured by value,
    // so a later change to m_labels does not reach a formatter already in use.
    axis.formatter = [labels, minX](double x) {
        const double i = std::floor(x - minX + 0.5);
        return i >= 0 && i < double(labels.size()) ? labels.at(qsizetype(i)) : QString();
    };
    QFont font = colors.regularDataDisplayTextFont();
    if (m_labels.font == BarChartLabels::Font::Small)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    axis.labelFont = font;
    // Every column may have its label; their widths decide how many show.
    axis.labelCount = 1 << 20;
    axis.drawGridLines = false;
    axis.limitLines.clear();
    axis.bands.clear();
    const BarChartHighlight highlight = BarChartLabelling::barChartBackgroundHighlight();
    if (data.period == ChartPeriod::Daily && highlight == BarChartHighlight::Weekends) {
        // A weekend without a following line ends at the right edge of the last column: with minX
        // = 0 and 10 columns the last centre is 9 and the end 9.5.
        axis.bands = BarChartLabelling::weekendBands(m_labels.limitLines, minX + double(data.numberOfColumns()) - 0.5);
    } else {
        // Columns are one unit apart, so half a unit moves a line from a column's centre to the
        // boundary before it: 7 becomes 6.5.
        for (double x : m_labels.limitLines)
            axis.limitLines.append(x - 0.5);
    }
    view->valueAxis().labelsShown = false;
    if (rebuild) {
        view->setBarData(std::move(m_pendingSet), data.numberOfColumns(), minX);
        m_pendingSet = {};
        // These two values are what the next call compares with to decide on a rebuild, so they
        // are recorded only when a set was really handed over.
        m_builtFor = m_data.get();
        m_builtColumnWidth = columnWidth();
    }
    updateValueAxis();

    // Each animation step changes only the value axis; labels and columns stay as set above.
    startGrowthOnce(QEasingCurve::OutQuad, [this] { updateValueAxis(true); });
}

void HVBarChart::calculateScroller()
{
    // The base class goes first, since the fit below depends on the plot height the view has
    // afterwards.
    HVXYChart::calculateScroller();
    if (chartView() && chartView()->hasData())
        updateValueAxis();
}

// Fits the axis to the highest of all the columns, not only the visible ones, so scrolling
// sideways does not change the scale. Growth is shown by raising the top: with a fitted top of 40
// and a growth of 0.25 the top is 160 and the columns stand at a quarter of their height. The
// floor of 0.01 avoids a division by zero at the start. With onlyTheValues the call is an
// animation step; otherwise the axis is set directly, even while the chart is growing.
void HVBarChart::updateValueAxis(bool onlyTheValues)
{
    XYChartView* view = chartView();
    if (!view || !m_data)
        return;
    double yMax = 0;
    for (qsizetype i = 0; i < m_data->numberOfColumns(); ++i)
        yMax = std::max(yMax, m_data->y(i));
    const double top = XYChartGeometry::fittedValueAxisMaximum(yMax, std::as_const(*view).viewport().plot.height());
    // Growing: the same columns under a higher top, their segments painted on a worker.
    if (onlyTheValues && growth() < 1.0) {
        view->growTo(top / std::max(0.01, growth()));
        return;
    }
    // Reached by every full update and by the animation step at which growth has come to 1, which
    // also ends the growth frames.
    view->valueAxis().maximum = top / std::max(0.01, growth());
    view->endGrowthFrames(onlyTheValues);
}

void HVBarChart::finishAnimations()
{
    // The growth must be stopped first, because updateValueAxis() divides by it.
    stopGrowth();
    updateValueAxis();
}

// Redraws for a new view size with the column width locked, so the lock must be released on every
// path that sets it; the early return for columns under 20 points comes before it is taken.
void HVBarChart::chartResized()
{
    if (columnWidth() < 20.0)
        return;
    setLockColumnWidth(true);
    setZoom();
    drawChart();
    // A missing scroller counts as a knob of width 0. With no knob the scroller is worked out
    // again only for columns under 32 points: at 25 it is, at 40 it is not.
    const double knob = scroller() ? scroller()->width() : 0.0;
    if (knob > 0 || (knob == 0 && columnWidth() < 32.0))
        calculateScroller();
    // The left end of the visible range is restored last, after the steps above that may have
    // moved it; kNoLiveResizeX marks that there is no position to restore.
    if (lowestVisibleXForLiveResize() > XYChartGeometry::kNoLiveResizeX && chartView())
        chartView()->moveViewToX(lowestVisibleXForLiveResize());
    closeTasksPopover();
    setLockColumnWidth(false);
}

void HVBarChart::didEndLiveResize()
{
    HVXYChart::didEndLiveResize();
    closeTasksPopover();
}

// ---- Settings -------------------------------------------------------------------------

void HVBarChart::toggleSettings()
{
    // The new state is stored before the signal goes out, so a listener that reads the defaults
    // sees the same value as the signal's argument.
    m_showSettings = !m_showSettings;
    UserDefaults::standard().setBool(m_showSettings, BarChartKeys::ShowSettings);
    UserDefaults::standard().synchronize();
    emit showSettingsChanged(m_showSettings);
}

// Stores the period and fetches; nothing is redrawn here. The labels take their period from
// m_data, so the old columns keep matching labels until the new data arrive.
void HVBarChart::measuringPeriodChanged(int index)
{
    if (index < 0 || index > 3)
        return;
    HVUserDefaults2::setVerticalBarChartMeasuringPeriod(kPeriodTitles[index]);
    UserDefaults::standard().synchronize();
    addRefetchOperation();
}

// The index is cast straight to BarChartHighlight, so the pop-up's items must stay in the enum's
// order: 0 none, 1 weeks, 2 weekends. An index outside that range removes the key, which reads
// back as no highlight.
void HVBarChart::backgroundHighlightChanged(int index)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (index < 0 || index > 2)
        defaults.removeObjectForKey(BarChartHighlightKey::Key);
    else
        defaults.setString(BarChartLabelling::storedValueOfHighlight(BarChartHighlight(index)), BarChartHighlightKey::Key);
    defaults.synchronize();
    drawChart();
}

void HVBarChart::useRoundingClicked(bool checked)
{
    // The box says "rounded" while the stored flag says the opposite: a checked box stores false.
    m_dontUseRounding = !checked;
    UserDefaults::standard().setBool(m_dontUseRounding, BarChartKeys::DontUseRounding);
    UserDefaults::standard().synchronize();
    addRefetchOperation();
}

// ---- Popover ---------------------------------------------------------------------------

void HVBarChart::mouseMoved(QPointF pointInView, QPointF pointOnScreen)
{
    XYChartView* view = chartView();
    if (!view)
        return;
    // Remembered before any selection, as presentTasksPopoverForEntry() places the popover at this
    // point.
    m_mousePointInView = pointInView;
    std::optional<ChartHighlight> highlight;
    if (view->hasData() && m_data) {
        const BarLayout layout = view->barLayout();
        // The pixel of the lowest visible x is the left end of the columns' area; a pointer
        // further left hits nothing.
        const double axisMinimumX = view->viewport().pixelForX(view->viewport().lowX);
        if (pointInView.y() < layout.plot.bottom() && pointInView.x() >= axisMinimumX)
            highlight = BarLayouts::hitTest(layout, pointInView);
        // Above (or below) a column's stacks is not on a segment.
        if (highlight && highlight->stack < 0)
            highlight.reset();
    }
    if (!highlight) {
        if (m_lastHighlighted) {
            // Cleared before chartValueNothingSelected(), which ends in mouseExited(): that then
            // only closes the popover and does not clear the view's highlight a second time.
            m_lastHighlighted.reset();
            view->setHighlight(std::nullopt);
            chartValueNothingSelected();
        }
    } else if (highlight != m_lastHighlighted) {
        // Only a change of segment selects, so moving within one segment does not close and reopen
        // the popover on every event.
        m_lastHighlighted = highlight;
        view->setHighlight(highlight);
        chartValueSelected(*highlight);
    }
    // Runs after the selection above, so a popover opened by this same event is also moved to its
    // following position at once.
    if (m_tasksPopover->popoverIsVisible()) {
        if (ArrowPopoverWindow* window = m_tasksPopover->popoverWindow()) {
            const QPointF topLeft = BarChartPopover::followingTopLeft(pointOnScreen, QSizeF(window->size()),
                                                                     m_tasksPopover->arrowDirection());
            window->move(topLeft.toPoint());
        }
    }
}

void HVBarChart::presentTasksPopoverForEntry(const ChartHighlight& highlight)
{
    // Closed directly and not through closeTasksPopover(), so the crosshair stays while the
    // pointer goes from one segment to the next.
    if (m_tasksPopover->popoverIsVisible())
        m_tasksPopover->forceClosePopover();
    if (!m_data || !chartView())
        return;
    const std::optional<BarChartSegmentTask> task = BarChartPopover::segmentTask(*m_data, highlight);
    if (!task)
        return;
    if (!m_services.pathLookup || m_services.pathLookup(task->taskID).isEmpty()) {
        // Logged once per chart, as hovering would otherwise repeat the message for each segment
        // entered.
        if (!m_loggedMissingTask) {
            m_loggedMissingTask = true;
            qWarning() << "bar chart: the task of a column is gone; no popover";
        }
        return;
    }
    m_popoverView->setIdsAndColors(
        {TaskPopoverEntry{task->taskID, task->color, BarChartPopover::durationText(task->seconds)}});
    m_tasksPopover->presentPopoverFromRect(QRectF(m_mousePointInView, QSizeF(1.0, 0.0)), chartView(), 1, true);
    // Pushed only when no override cursor is set, so the chart never has more than one on the
    // stack and leaves another's cursor showing. The flag records that there is one to restore.
    if (!QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        m_pushedCrosshair = true;
    }
}

// Closes the popover and takes back the crosshair, but only one this chart pushed and only while a
// cross is on top. With no visible popover it does nothing, so callers need not check first.
void HVBarChart::closeTasksPopover()
{
    if (!m_tasksPopover || !m_tasksPopover->popoverIsVisible())
        return;
    m_tasksPopover->forceClosePopover();
    if (m_pushedCrosshair && crosshairIsCurrent())
        QGuiApplication::restoreOverrideCursor();
    m_pushedCrosshair = false;
}

void HVBarChart::mouseExited()
{
    closeTasksPopover();
    // Off the chart no segment is under the pointer: none stays highlighted, and coming
    // back onto the same segment shows it again.
    if (m_lastHighlighted) {
        m_lastHighlighted.reset();
        if (XYChartView* view = chartView())
            view->setHighlight(std::nullopt);
    }
}

// Scrolling or zooming moves the columns under a resting pointer, so an open popover might name a
// task that is no longer there.
void HVBarChart::viewportChanged()
{
    calculateScroller();
    closeTasksPopover();
}

void HVBarChart::chartValueSelected(const ChartHighlight& highlight)
{
    presentTasksPopoverForEntry(highlight);
}

void HVBarChart::chartValueNothingSelected()
{
    mouseExited();
}

void HVBarChart::chartScaled(double)
{
    viewportChanged();
}

void HVBarChart::chartTranslated(double)
{
    viewportChanged();
}

// Watches the chart view's events for hovering and passes each one on to the base class, whose
// answer alone decides whether it counts as handled.
bool HVBarChart::eventFilter(QObject* watched, QEvent* event)
{

    if (watched && watched == watchedView()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            // With a button held the movement may be a drag, so it does not count as hovering.
            if (move->buttons() == Qt::NoButton)
                mouseMoved(move->position(), move->globalPosition());
            break;
        }
        case QEvent::Leave:
            // A window mapped under the pointer (the popover itself) makes Qt report a
            // leave while the pointer still rests on the view. ~QWidget sends one too, when
            // the view is no chart view any more: the watched widget is asked then.
            if (auto* view = qobject_cast<QWidget*>(watched);
                view && !view->rect().contains(view->mapFromGlobal(QCursor::pos())))
                mouseExited();
            break;
        // The popover has a window of its own, so it is closed here explicitly when the view is
        // hidden.
        case QEvent::Hide:
            closeTasksPopover();
            break;
        default:
            break;
        }
    }
    const bool handled = HVXYChart::eventFilter(watched, event);
    return handled;
}

// ---- Export -------------------------------------------------------------------------------

XYChartGeometry::ExportViewport HVBarChart::exportViewport() const
{
    XYChartGeometry::ExportViewport out;
    XYChartView* view = chartView();
    if (!view)
        return out;
    const double knob = scroller() ? scroller()->width() : 0.0;
    // A knob width of 0, or no scroller, exports the view at its present viewport and width.
    // Otherwise the geometry is computed from the column count, margin and height.
    if (knob == 0) {
        out.viewport = view->viewport();
        out.width = view->width();
        out.columnWidth = view->viewport().columnWidth();
        return out;
    }
    return XYChartGeometry::exportViewport(view->viewport(), numberOfColumns(), originalLeftRightMargin(),
                                           view->height());
}

QList<ChartLegendItem> HVBarChart::legendItems(bool fullName) const
{
    QList<ChartLegendItem> items;
    if (!m_data)
        return items;
    for (qsizetype i = 0; i < m_data->taskUUIDs.size(); ++i) {
        // Stays without a value when there is no lookup or the lookup finds no task; the item then
        // gets the deleted-task label, so the legend still has one entry per task.
        std::optional<QString> name;
        if (m_services.taskName)
            name = m_services.taskName(m_data->taskUUIDs.at(i), fullName);
        // Colours repeat when there are fewer than tasks: with 10 colours, task 12 takes colour 2.
        // The test for an empty list also prevents a modulo by zero.
        const QColor color = m_data->taskColors.isEmpty() ? QColor(Qt::gray)
                                                          : m_data->taskColors.at(i % m_data->taskColors.size());
        items.append({color, name ? *name : ChartImageExport::kDeletedTaskLabel});
    }
    return items;
}

ChartExportData HVBarChart::getExportData()
{
    const std::optional<ChartImageOptions> options =
        m_services.exportOptions ? m_services.exportOptions() : std::nullopt;
    if (!options)
        return ChartExportData::failed(ChartExportData::Failure::NoPreferences);
    return exportData(*options);
}

// Renders the chart into a picture from copies of the view's data set and axes, so nothing on
// screen changes. Without a view, applied data or columns it returns a failure and renders
// nothing.
ChartExportData HVBarChart::exportData(const ChartImageOptions& options)
{
    XYChartView* view = chartView();
    if (!view || !m_data || !dataAvailable() || !view->hasData() || m_data->numberOfColumns() == 0)
        return ChartExportData::failed(ChartExportData::Failure::NothingToRender);
    const XYChartGeometry::ExportViewport exported = exportViewport();
    const Viewport viewport = exported.viewport;
    const double c = exported.columnWidth;
    // The columns, axes and labels at the export's column width; the visible chart keeps its own.
    BarDataSet set = view->barData();
    HVXYChartValueFormatter formatter;
    formatter.setColumnWidth(c);
    set.valueFormatter = [formatter](double v) { return formatter.stringForValue(v); };
    XAxis axis = view->xAxis();
    BarChartLabelInput input;
    input.period = m_data->period;
    input.highlight = BarChartLabelling::barChartBackgroundHighlight();
    input.firstDay = m_data->earliestHVDate;
    input.columns = m_data->numberOfColumns();
    input.columnWidth = c;
    input.calendar = HVCalendar::hvCalendar();
    input.locale = QLocale();
    input.monthFont = HVColorManager::sharedColorManager().regularDataDisplayTextDictionary().font();
    // Only the texts are made anew, since their form depends on the column width; lines, bands and
    // label font remain those of the copied axis.
    const QStringList labels = BarChartLabelling::generateXAxisLabels(input, TextMeasurer::shared()).labels;
    const double minX = m_data->x(0);
    axis.formatter = [labels, minX](double x) {
        const double i = std::floor(x - minX + 0.5);
        return i >= 0 && i < double(labels.size()) ? labels.at(qsizetype(i)) : QString();
    };
    ValueAxis valueAxis = view->valueAxis();
    double yMax = 0;
    for (qsizetype i = 0; i < m_data->numberOfColumns(); ++i)
        yMax = std::max(yMax, m_data->y(i));
    // Growth is left out here, so an export made during the animation shows the columns at full
    // height.
    valueAxis.maximum = XYChartGeometry::fittedValueAxisMaximum(yMax, viewport.plot.height());

    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QFont legendFont = colors.regularDataDisplayTextFont();
    const QList<ChartLegendItem> legend = options.imageLegend ? legendItems(options.imageLegendFullName)
                                                              : QList<ChartLegendItem>();
    const TextMeasurer& measurer = TextMeasurer::shared();
    const double chartHeight = view->height();
    const double legendHeight = ChartImageExport::legendHeight(legend, exported.width, legendFont, measurer);
    // The legend is added below the chart: a view 400 high with a legend of 60 gives a picture 460
    // high, with the legend starting at y = 400.
    const QSizeF size(exported.width, chartHeight + legendHeight);
    // The closure refers to this method's local variables, so it may only be called before
    // render() returns.
    return ChartImageExport::render(size, options, [&](QPainter& painter) {
        ChartPainter::paint(painter, BarLayouts::layout(set, axis, valueAxis, viewport, measurer));
        ChartImageExport::paintLegend(painter, QRectF(0, chartHeight, exported.width, legendHeight), legend,
                                      legendFont, colors.regularDataDisplayTextColor(), measurer);
    });
}
