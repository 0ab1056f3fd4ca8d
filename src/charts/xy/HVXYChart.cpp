/*
 * Drives one chart view and its scroller along three paths that meet in calculateScroller. A
 * drawing step stores the new column state, fits the zoom, draws, then fits again and places the
 * knob. A zoom or pan reported by the view goes straight to the knob. A resize is caught in
 * eventFilter, and its work waits until the resizes pause. The paths share m_zoom and the view's
 * viewport, so the zoom must be fitted before the knob is placed.
 */
#include "charts/xy/HVXYChart.h"

#include <QVariantAnimation>

#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "util/dates/NumberAdditions.h"

#include <QEvent>
#include <QLabel>

#include <utility>

namespace {
const QString kEndLiveResize = QStringLiteral("endLiveResize");
constexpr double kLiveResizeQuiet = 0.15;
}  // namespace

HVXYChart::HVXYChart(QObject* parent) : QObject(parent) {}

HVXYChart::~HVXYChart()
{
    // The scheduled calls capture this, so none may stay pending once the chart is destroyed.
    Scheduler::shared().cancelAll(this);
    if (m_growthAnimation)
        m_growthAnimation->stop();
}

void HVXYChart::startGrowthOnce(QEasingCurve::Type curve, const std::function<void()>& step)
{
    if (m_animationDuration <= 0)
        return;
    const int ms = int(m_animationDuration * 1000);
    // Setting the duration to 0 is what makes the growth happen once: a later call returns at the
    // test above. The first call turns 0.5 s into 500 ms.
    m_animationDuration = 0;
    m_growth = 0.0;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, step](const QVariant& v) {
        m_growth = v.toDouble();
        step();
    });
    m_growthAnimation = animation;
    // The animation deletes itself when it stops, and the QPointer in m_growthAnimation then
    // becomes null, which the other methods test.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Draws at once, without waiting for the animation's first tick.
    step();
}

// Stopping the animation emits no last value, so step() does not run here; a caller that needs the
// full-grown chart on screen has to draw it.
void HVXYChart::stopGrowth()
{
    if (m_growthAnimation)
        m_growthAnimation->stop();
    m_growth = 1.0;
}

void HVXYChart::setChartView(XYChartView* view)
{
    if (m_chartView) {
        // The old view must stop reporting here before the new one takes over.
        m_chartView->removeEventFilter(this);
        m_chartView->setDelegate(nullptr);
    }
    m_chartView = view;
    m_watchedView = view;
    if (!view)
        return;
    view->setDelegate(this);
    view->installEventFilter(this);
    connect(view, &QObject::destroyed, this, [this] {
        m_watchedView = nullptr;
        Scheduler::shared().cancelAll(this);
    });
}

void HVXYChart::setScroller(HVXYChartScrollerView* scroller)
{
    m_scroller = scroller;
    if (scroller)
        scroller->setXYChart(this);
}

// The zoom and the scroller work on a copy of the viewport, handed back only when it
// changed: a fit that changes nothing leaves the view's state (and a growth frame painted
// for it) as it is, and a view without data paints nothing whatever its viewport.
void HVXYChart::setZoom()
{
    if (!m_chartView)
        return;
    Viewport viewport = std::as_const(*m_chartView).viewport();
    if (XYChartGeometry::setZoom(m_zoom, viewport)) {
        m_chartView->setViewport(viewport);
        m_chartView->updatePlot();
    }
    if (m_chartView->hasData())
        m_chartView->update();
}

void HVXYChart::calculateScroller()
{
    if (!m_chartView || m_inCalculateScroller)
        return;
    // A call that comes in while this one sets the viewport or the knob, for example through
    // chartTranslated, returns at the test above and so cannot recurse.
    m_inCalculateScroller = true;
    const double oldWidth = m_scroller ? m_scroller->width() : 0.0;
    Viewport viewport = std::as_const(*m_chartView).viewport();
    const XYChartGeometry::ScrollerUpdate update = XYChartGeometry::calculateScroller(m_zoom, viewport, oldWidth);
    m_chartView->setViewport(viewport);
    if (m_scroller)
        m_scroller->set(update.knob.x, update.knob.width);
    // Comes after the knob is set, because updateTrackingArea reads the scroller's new width.
    if (update.switched)
        updateTrackingArea();
    if (m_chartView->hasData())
        m_chartView->update();
    m_inCalculateScroller = false;
}

void HVXYChart::updateTrackingArea()
{
    if (m_chartView)
        m_trackingRect = XYChartGeometry::trackingRect(m_chartView->size(), m_scroller && m_scroller->width() > 0);
}

void HVXYChart::willStartLiveResize()
{
    if (m_chartView)
        m_lowestVisibleXForLiveResize = m_chartView->lowestVisibleX();
}

HVXYChart::DrawnFor HVXYChart::drawnForNow() const
{
    // The data are not part of the comparison: new data arrive through drawingStep, which draws
    // unconditionally.
    return DrawnFor{m_chartView ? m_chartView->size() : QSize(), m_zoom.columnWidth, m_zoom.numberOfColumns};
}

void HVXYChart::didEndLiveResize()
{
    m_inLiveResize = false;
    // Fitting first may change the column width, which the comparison below takes into account.
    setZoom();
    // The view's first placement starts a live resize too, and its end came after the data
    // at times: drawing the same chart again in the middle of the first drawing's growth
    // repainted the whole view twice and left the growth's frames unshown.
    if (m_drawnFor != drawnForNow()) {
        drawChart();
        m_drawnFor = drawnForNow();
    }
    const double knob = m_scroller ? m_scroller->width() : 0.0;
    // Without a knob the scroller is recalculated only for columns narrower than 32: at 40 nothing
    // is done, at 20 it is.
    if (knob > 0 || (knob == 0 && m_zoom.columnWidth < 32.0))
        calculateScroller();
    // The saved left x is put back after the first calculateScroller, since a scroller that has
    // just appeared moves the view to its first column. The second call then brings the knob to
    // the restored position.
    if (m_lowestVisibleXForLiveResize > XYChartGeometry::kNoLiveResizeX && m_chartView) {
        Viewport viewport = std::as_const(*m_chartView).viewport();
        viewport.moveViewToX(m_lowestVisibleXForLiveResize);
        if (m_chartView->setViewport(viewport) && m_chartView->hasData())
            m_chartView->update();
        calculateScroller();
    }
    m_lowestVisibleXForLiveResize = XYChartGeometry::kNoLiveResizeX;
}

bool HVXYChart::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter runs before the view handles the event, so willStartLiveResize saves the
    // left x before the view's own resize handling. Only the first resize of a series saves it.
    if (watched == m_watchedView && m_watchedView && event->type() == QEvent::Resize) {
        if (!m_inLiveResize) {
            m_inLiveResize = true;
            willStartLiveResize();
        }
        // Each resize replaces the pending end. With resizes at 0 and 0.10 s, the end runs at
        // about 0.25 s, not at 0.15 s.
        Scheduler::shared().cancel(this, kEndLiveResize);
        Scheduler::shared().scheduleAfter(this, kEndLiveResize, kLiveResizeQuiet, [this] { didEndLiveResize(); });
    }
    return QObject::eventFilter(watched, event);
}

void HVXYChart::addRefetchOperation()
{
    if (m_spinWheel) {
        m_spinWheel->setIndeterminate(true);
        m_spinWheel->startAnimation();
        m_spinWheel->show();
    }
}

void HVXYChart::drawingStep(qsizetype numberOfColumns, bool dataAvailable, double totalTime)
{
    m_zoom.numberOfColumns = numberOfColumns;
    // Zero columns count as no data, whatever the caller passes.
    m_zoom.dataAvailable = dataAvailable && numberOfColumns > 0;
    m_totalTime = totalTime;
    if (m_spinWheel) {
        m_spinWheel->stopAnimation();
        m_spinWheel->hide();
    }
    if (m_bottomInfo)
        m_bottomInfo->setText(NumberAdditions::getStringRepresentationOfSeconds_hm_roundNearest(totalTime) +
                              QStringLiteral(" total"));
    if (m_zoom.dataAvailable) {
        NotificationCenter::defaultCenter().post(MainWindowNotifications::HideLogo);
        setZoom();
    } else {
        // Drawing goes on below without data too, so the concrete chart can react to an empty
        // result.
        NotificationCenter::defaultCenter().post(MainWindowNotifications::ShowLogo);
    }
    // The chart builds its data with the fitted column width; the zoom then follows the
    // view's data.
    drawChart();
    m_drawnFor = drawnForNow();
    setZoom();
    calculateScroller();
}

void HVXYChart::viewWillDisappear()
{
    Scheduler::shared().cancelAll(this);
    // The pending end has just been cancelled, so the flag must be cleared here. Left set, it
    // would keep the next resize from counting as a start, and the left x would not be saved.
    m_inLiveResize = false;
    m_lowestVisibleXForLiveResize = XYChartGeometry::kNoLiveResizeX;
}

// The scale is not needed: calculateScroller reads the result of the gesture from the view's
// viewport.
void HVXYChart::chartScaled(double)
{
    calculateScroller();
}

void HVXYChart::chartTranslated(double)
{
    calculateScroller();
}
