/*
 * Controls the pie chart from refresh to hover. A change or notification appends a refresh kind to
 * the shared state and queues an operation; its result comes back through applyChartData, which
 * keeps it and calls drawChart to hand slices, legend and centre text to the view. Refetch is used
 * when the data may differ, Relabel when only names, colours or label options do. Hovering looks
 * up the slice under the pointer in the view and shows a popover that follows it, with a crosshair
 * cursor while it is open.
 */
#include "charts/pie/HVPieChart.h"

#include "charts/bar/BarChartPopover.h"
#include "charts/pie/HVPieChartScrollView.h"
#include "charts/pie/HVPieChartView.h"

#include "charts/engine/LaidOutTextMeasurer.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/store/AppNotifications.h"
#include "controls/popover/ArrowPopoverController.h"
#include "controls/popover/ArrowPopoverWindow.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/SharedQueue.h"
#include "util/colours/HVColorManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kFlashScroller = QStringLiteral("flashScroller");

// Tells whether the topmost override cursor is a crosshair. It is checked before restoring, so
// that an override of another shape pushed later is not popped by mistake.
bool crosshairIsCurrent()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::CrossCursor;
}

} // namespace

HVPieChart::HVPieChart(Services services, QObject* parent) : QObject(parent), m_services(std::move(services))
{
    UserDefaults& defaults = UserDefaults::standard();
    m_options.viewOption = PieChartLabelling::viewOptionFromStored(defaults.integerForKey(PieChartKeys::ViewOption));
    m_showSettings = defaults.boolForKey(PieChartKeys::ShowSettings);
    m_options.showFullTaskName = defaults.boolForKey(PieChartKeys::FullTaskName);
    m_hideLegend = defaults.boolForKey(PieChartKeys::HideLegend);
    m_dontUseRounding = ChartSettings::pieChartDontUseRounding();
    // The shared state gets the stored options before any operation can be queued from here.
    m_state->setOptions(m_options);
    m_state->setEndedCallback([this] { operationsEnded(); });

    m_popoverView = new HVTaskPopoverView(m_services.pathLookup);
    m_tasksPopover = std::make_unique<ArrowPopoverController>(m_popoverView.data());
    m_tasksPopover->setClosesWhenPopoverResignsKey(false);
    m_popoverView->setPopoverController(m_tasksPopover.get());

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, AppNotifications::HVRedrawDataDisplay, nullptr, [this](const Notification&) { redrawAll(); });
    center.addObserver(this, MainWindowNotifications::TimeIntervalChanged, nullptr,
                       [this](const Notification&) { timeIntervalChanged(); });
    center.addObserver(this, AppNotifications::ConsideredTasksChanged, nullptr,
                       [this](const Notification&) { consideredTasksChanged(); });
    center.addObserver(this, AppNotifications::HVTaskColorChangedNotification, nullptr,
                       [this](const Notification&) { colorChanged(); });
    center.addObserver(this, AppNotifications::HVTaskNameDidChange, nullptr,
                       [this](const Notification&) { taskNameChanged(); });
    center.addObserver(this, MainWindowNotifications::MakeDataDisplayFirstResponder, nullptr,
                       [this](const Notification&) { makeSelfFirstResponder(); });
}

HVPieChart::~HVPieChart()
{
    // The callback captures this, so it is cleared first; the shared state may be held by
    // operations that outlive the chart.
    m_state->setEndedCallback({});
    NotificationCenter::defaultCenter().removeObserver(this);
    Scheduler::shared().cancelAll(this);
    if (m_pushedCrosshair && crosshairIsCurrent())
        QGuiApplication::restoreOverrideCursor();
    if (m_chartView)
        m_chartView->removeEventFilter(this);
}

// Moves the event filter from the former view to the new one, so hover and resize events come from
// one view at a time. A null view just detaches.
void HVPieChart::setChartView(HVPieChartView* view)
{
    if (m_chartView)
        m_chartView->removeEventFilter(this);
    m_chartView = view;
    m_watchedView = view;
    if (view) {
        view->setLegendShown(!m_hideLegend);
        view->installEventFilter(this);
        updateTrackingAreas();
    }
}

void HVPieChart::setScrollView(HVPieChartScrollView* scrollView)
{
    m_scrollView = scrollView;
    // Scrolling moves the slices under a resting pointer, so the popover would no longer match
    // what lies beneath it.
    if (scrollView)
        connect(scrollView, &HVPieChartScrollView::scrolled, this, [this] { closeTasksPopover(); });
}

// ---- Refresh ---------------------------------------------------------------------------

void HVPieChart::redrawAll()
{
    addRefetchOperationOfKind(PieRefreshKind::Refetch);
}

// A new interval brings a different set of slices, so the view's rotation goes back to its
// starting angle before the refetch; redrawAll keeps the user's rotation.
void HVPieChart::timeIntervalChanged()
{
    if (m_chartView)
        m_chartView->setRotationAngle(270.0);
    addRefetchOperationOfKind(PieRefreshKind::Refetch);
}

void HVPieChart::consideredTasksChanged()
{
    if (m_chartView)
        m_chartView->setRotationAngle(270.0);
    addRefetchOperationOfKind(PieRefreshKind::Refetch);
}

// A colour change leaves the times as they are, so the cheaper Relabel is enough; the same goes
// for a renamed task.
void HVPieChart::colorChanged()
{
    addRefetchOperationOfKind(PieRefreshKind::Relabel);
}

void HVPieChart::taskNameChanged()
{
    addRefetchOperationOfKind(PieRefreshKind::Relabel);
}

// The kind is appended before the operation is created, so that it is already pending when the
// operation looks for work.
void HVPieChart::addRefetchOperationOfKind(int kind)
{
    m_state->append(kind);
    addRefetchOperation();
}

void HVPieChart::addRefetchOperation()
{
    if (m_spinWheel) {
        m_spinWheel->setIndeterminate(true);
        m_spinWheel->startAnimation();
        m_spinWheel->show();
    }
    if (!m_services.coordinator)
        return;
    OperationQueue& queue = m_services.queue ? *m_services.queue : SharedQueue::sharedOperationQueue();
    // Operations already computing are cancelled in favour of the new one. The kinds they had
    // taken go back to the shared state, so a Refetch is not lost when a Relabel overtakes it.
    ChartDataOperation::cancelExecuting<HVPieChartOperation>(queue);
    std::shared_ptr<HVPieChartOperation> operation = HVPieChartOperation::create(
        this, m_state, ChartRequest::current(ChartKind::Pie, nextRequestNumber()), m_services.coordinator);
    // The labels are measured on the worker in the font, resolution and direction the view
    // draws them in: the view then lays out only those it draws.
    if (m_chartView)
        operation->setMeasure([measuring = m_chartView->labelMeasuring()](const QStringList& labels) {
            PieLabelAdvances measured = measuring;
            measured.advances =
                LaidOutTextMeasurer::advancesApart(labels, measuring.font, measuring.dpi, measuring.direction);
            return measured;
        });
    queue.addOperation(std::move(operation));
}

// Kinds an operation gave back (cancelled, or its result dropped for a newer one) with no
// operation left to take them.
void HVPieChart::operationsEnded()
{
    // While an operation is live it can still take the pending kinds; with none left a new one
    // must be queued, or those changes would not reach the chart.
    if (m_state->liveOperations() == 0 && !m_state->pendingKinds().isEmpty())
        addRefetchOperation();
}

void HVPieChart::applyChartData(std::shared_ptr<const PieChartResult> result, quint64)
{
    // The popover and the highlighted index refer to the old slices; after new data the same index
    // may mean another task.
    closeTasksPopover();
    m_lastHighlighted.reset();
    // An operation that found nothing pending draws the same data again.
    if (result && (!result->kinds.isEmpty() || !m_result))
        m_result = std::move(result);
    // With more than one operation live, a further result is still to come and the wheel keeps
    // turning.
    if (m_spinWheel && m_state->liveOperations() <= 1) {
        m_spinWheel->stopAnimation();
        m_spinWheel->hide();
    }
    // The label count must equal the entry count because drawChart reads both lists with the same
    // index.
    const bool labelled = m_result && m_result->values && !m_result->values->entries.isEmpty()
                          && m_result->texts.labels.size() == m_result->values->entries.size();
    m_dataAvailable = labelled;
    NotificationCenter::defaultCenter().post(m_dataAvailable ? MainWindowNotifications::HideLogo
                                                             : MainWindowNotifications::ShowLogo);
    emit dataApplied();
    drawChart();
}

void HVPieChart::drawChart()
{
    if (!m_chartView)
        return;
    if (!m_dataAvailable) {
        m_chartView->clearData();
        // Forgetting the height makes the next drawing with data count as a change, so the
        // scroller can flash again.
        m_previousChartViewHeight = 0;
        if (m_scrollView)
            m_scrollView->fitChartView();
        return;
    }
    const PieChartData& values = *m_result->values;
    const PieSliceTexts& texts = m_result->texts;
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    QList<PieSlice> slices;
    Legend legend;
    legend.shown = !m_hideLegend;
    legend.font = colors.regularDataDisplayTextFont();
    legend.textColor = colors.regularDataDisplayTextColor();
    slices.reserve(values.entries.size());
    legend.entries.reserve(values.entries.size());
    for (qsizetype i = 0; i < values.entries.size(); ++i) {
        const PieChartEntry& entry = values.entries.at(i);
        // Entries of zero, below zero or NaN get neither slice nor legend line. Values 5, 0, 3
        // give two slices, and slice 1 is then entry 2, so a slice index must not be used on the
        // entries.
        if (!(entry.value > 0))
            continue;
        const QString& label = texts.labels.at(i);
        slices.append({entry.value, entry.taskUUID, label, texts.colors.at(i)});
        QString plain = label;
        // The label beside the slice keeps the small-slice marker; the legend shows the name
        // without it.
        if (plain.startsWith(PieChartLabelling::kSmallSliceMarker))
            plain.remove(0, PieChartLabelling::kSmallSliceMarker.size());
        legend.entries.append({plain, texts.colors.at(i)});
    }
    // The centre text uses the options the result was computed with, not m_options, which may have
    // changed since; so it agrees with the labels drawn around it.
    m_chartView->setData(std::move(slices), std::move(legend),
                         PieChartLabelling::centreText(values.totalTime, m_result->options.viewOption),
                         m_result->labelAdvances);
    if (m_scrollView)
        m_scrollView->fitChartView();
    // The duration is zeroed after its first use, so later redraws appear at once. A drawing
    // without slices does not use it up.
    if (m_animationDuration > 0 && m_chartView->hasData()) {
        m_chartView->animate(m_animationDuration);
        m_animationDuration = 0;
    }
    Scheduler::shared().scheduleAfter(this, kFlashScroller, 0.35, [this] { flashScrollerIfNeeded(); });
}

// Flashes the scroller when the chart has changed height and no longer fits. A chart of 600 in an
// area of 400 flashes once; redrawn at 600 it stays quiet, since the last height is remembered.
void HVPieChart::flashScrollerIfNeeded()
{
    if (!m_chartView || !m_scrollView)
        return;
    const double h = m_chartView->height();
    if (h != m_previousChartViewHeight && h > m_scrollView->height() && m_scrollView->scroller())
        m_scrollView->scroller()->flashShortRightAway();
    m_previousChartViewHeight = h;
}

void HVPieChart::makeSelfFirstResponder()
{
    // Focus is taken only once the scroll view is in a window.
    if (m_scrollView && m_scrollView->window())
        m_scrollView->setFocus(Qt::OtherFocusReason);
}

// ---- Settings ---------------------------------------------------------------------------

void HVPieChart::storeOptions()
{
    m_state->setOptions(m_options);
}

void HVPieChart::toggleSettings()
{
    m_showSettings = !m_showSettings;
    UserDefaults::standard().setBool(m_showSettings, PieChartKeys::ShowSettings);
    UserDefaults::standard().synchronize();
    emit showSettingsChanged(m_showSettings);
}

void HVPieChart::viewOptionChanged(int index)
{
    // The index passes through the same conversion as a stored value, so the option kept and the
    // number written back agree.
    const PieViewOption option = PieChartLabelling::viewOptionFromStored(index);
    m_options.viewOption = option;
    UserDefaults::standard().setInteger(int(option), PieChartKeys::ViewOption);
    UserDefaults::standard().synchronize();
    // The shared state must have the new option before the Relabel is queued, or the labels could
    // be built with the old one.
    storeOptions();
    addRefetchOperationOfKind(PieRefreshKind::Relabel);
}

void HVPieChart::showFullTaskNameClicked(bool checked)
{
    m_options.showFullTaskName = checked;
    UserDefaults::standard().setBool(checked, PieChartKeys::FullTaskName);
    UserDefaults::standard().synchronize();
    storeOptions();
    addRefetchOperationOfKind(PieRefreshKind::Relabel);
}

// The legend needs no new computation: the view is told first, then drawChart rebuilds the legend
// from the result already held.
void HVPieChart::showLegendClicked(bool checked)
{
    m_hideLegend = !checked;
    UserDefaults::standard().setBool(m_hideLegend, PieChartKeys::HideLegend);
    UserDefaults::standard().synchronize();
    if (m_chartView)
        m_chartView->setLegendShown(checked);
    drawChart();
}

void HVPieChart::useRoundingClicked(bool checked)
{
    m_dontUseRounding = !checked;
    UserDefaults::standard().setBool(m_dontUseRounding, PieChartKeys::DontUseRounding);
    UserDefaults::standard().synchronize();
    // Rounding affects the times themselves, so the data is fetched anew instead of relabelled.
    addRefetchOperationOfKind(PieRefreshKind::Refetch);
}

// ---- Image export ----------------------------------------------------------------------

ChartExportData HVPieChart::getExportData()
{
    const std::optional<ChartImageOptions> options =
        m_services.exportOptions ? m_services.exportOptions() : std::nullopt;
    if (!options)
        return ChartExportData::failed(ChartExportData::Failure::NoPreferences);
    return exportData(*options);
}

// Renders the view's current size through its own painting code, so the image matches the screen's
// layout. It fails with NothingToRender when there is no view, no data or an empty area.
ChartExportData HVPieChart::exportData(const ChartImageOptions& options)
{
    HVPieChartView* view = m_chartView;
    if (!view || !m_dataAvailable || !view->hasData() || view->width() <= 0 || view->height() <= 0)
        return ChartExportData::failed(ChartExportData::Failure::NothingToRender);
    const QSizeF size(view->size());
    // Transparency counts only for PNG; with another file type the option is ignored and the hole
    // is painted white.
    const bool transparent = ChartImageExport::typeOf(options.imageFileType) == ChartImageType::Png
                             && options.imageTransparent;
    // The centre's hole shows the image's background: white, or nothing at all.
    const std::optional<QColor> hole = transparent ? std::nullopt : std::optional<QColor>(QColor(Qt::white));
    return ChartImageExport::render(size, options, [&](QPainter& painter) {
        view->paintChart(painter, QRectF(QPointF(0, 0), size), hole, 1.0);
    });
}

// ---- Hover ------------------------------------------------------------------------------

void HVPieChart::updateTrackingAreas()
{
    if (!m_chartView)
        return;
    const QSizeF size = m_chartView->size();
    // Leaves a margin of 10 at the left, right and top: in a view 300 wide, hovering works from x
    // = 10 to 290 and starts at y = 10.
    m_trackingRect = QRectF(10.0, 10.0, size.width() - 20.0, size.height());
}

// Handles each pointer move in two steps: first it opens or closes the popover when the slice
// under the pointer changes, then it moves an open popover along with the pointer.
void HVPieChart::mouseMoved(QPointF pointInView, QPointF pointOnScreen)
{
    if (!m_chartView)
        return;
    if (!m_trackingRect || !m_trackingRect->contains(pointInView)) {
        mouseExited();
        m_lastHighlighted.reset();
        return;
    }
    // Stored before a popover is presented, because presentTasksPopoverForSlice anchors it at this
    // point.
    m_mousePointInView = pointInView;
    const std::optional<qsizetype> slice = m_dataAvailable ? m_chartView->sliceAt(pointInView) : std::nullopt;
    if (!slice) {
        if (m_lastHighlighted) {
            m_lastHighlighted.reset();
            closeTasksPopover();
        }
    } else if (slice != m_lastHighlighted) {
        // Remembering the slice keeps further moves within it from rebuilding the popover; they
        // only shift its window.
        m_lastHighlighted = slice;
        presentTasksPopoverForSlice(*slice);
    }
    if (m_tasksPopover->popoverIsVisible()) {
        if (ArrowPopoverWindow* window = m_tasksPopover->popoverWindow()) {
            const QPointF topLeft = BarChartPopover::followingTopLeft(pointOnScreen, QSizeF(window->size()),
                                                                     m_tasksPopover->arrowDirection());
            window->move(topLeft.toPoint());
        }
    }
}

void HVPieChart::presentTasksPopoverForSlice(qsizetype index)
{
    if (m_tasksPopover->popoverIsVisible())
        m_tasksPopover->forceClosePopover();
    if (!m_chartView || !m_result || !m_result->values || index < 0 || index >= m_chartView->slices().size())
        return;
    const PieSlice& slice = m_chartView->slices().at(index);
    // A task without a path gets no popover. The slice still counts as highlighted, so the lookup
    // is not repeated on every move inside it.
    if (!m_services.pathLookup || m_services.pathLookup(slice.taskUUID).isEmpty())
        return;
    m_popoverView->setIdsAndColors({TaskPopoverEntry{
        slice.taskUUID, slice.color,
        PieChartLabelling::popoverDurationText(slice.value, m_result->values->totalTime, m_options.viewOption)}});
    m_tasksPopover->presentPopoverFromRect(QRectF(m_mousePointInView, QSizeF(1.0, 0.0)), m_chartView, 1, true);
    // The crosshair is pushed only when no override cursor is set, and the flag records that the
    // chart pushed it. Going from slice to slice therefore does not stack cursors.
    if (!QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        m_pushedCrosshair = true;
    }
}

// Closes an open popover and gives the cursor back, but only if this chart pushed it and a
// crosshair is still on top. Without a visible popover it does nothing, so callers need not check.
void HVPieChart::closeTasksPopover()
{
    if (!m_tasksPopover || !m_tasksPopover->popoverIsVisible())
        return;
    m_tasksPopover->forceClosePopover();
    if (m_pushedCrosshair && crosshairIsCurrent())
        QGuiApplication::restoreOverrideCursor();
    m_pushedCrosshair = false;
}

void HVPieChart::mouseExited()
{
    m_lastHighlighted.reset();
    closeTasksPopover();
}

bool HVPieChart::eventFilter(QObject* watched, QEvent* event)
{
    // While the view is being destroyed (Qt sends it a leave from ~QWidget) it is no pie
    // chart view any more: nothing of it is read then.
    if (watched && watched == m_watchedView && qobject_cast<HVPieChartView*>(watched)) {
        auto* view = static_cast<HVPieChartView*>(watched);
        switch (event->type()) {
        case QEvent::Resize:
            updateTrackingAreas();
            break;
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            // Moves with a button held are left out, so dragging does not open or move the
            // popover.
            if (move->buttons() == Qt::NoButton)
                mouseMoved(move->position(), move->globalPosition());
            break;
        }
        case QEvent::Leave:
            // A window mapped under the pointer (the popover itself) makes Qt report a
            // leave while the pointer still rests on the view.
            if (!view->rect().contains(view->mapFromGlobal(QCursor::pos())))
                mouseExited();
            break;
        case QEvent::Hide:
            // A hidden view gets no more pointer moves that could close the popover, so it is
            // closed here.
            closeTasksPopover();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the view still receives the events observed here.
    return QObject::eventFilter(watched, event);
}
