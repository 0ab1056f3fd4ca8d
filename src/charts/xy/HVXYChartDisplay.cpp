/*
 * Builds the widgets around one bar or line chart inside the containers a host supplies, and wires
 * them to the chart. The constructor creates the parts, places them, shows them and only then asks
 * for the first computation. Afterwards eventFilter calls place() whenever a watched widget moves
 * or changes size, and place() also refreshes the background the chart view paints under itself.
 * The host may leave out the title bar or the bottom bar, so each part is tested before use.
 */
#include "charts/xy/HVXYChartDisplay.h"

#include "charts/xy/HVXYChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/views/HVDataDisplayOverlayView.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "platform/NotificationCenter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kScrollerHeight = 12;
constexpr int kInset = 6;
} // namespace

HVXYChartDisplay::HVXYChartDisplay(std::unique_ptr<HVXYChart> chart, const Names& names,
                                   const SettingsBarMaker& settingsBar, const DataDisplayHost& host)
    : m_chart(std::move(chart)), m_underlay(host.underlay), m_underlayBottomInset(host.underlayBottomInset),
      m_container(host.container),
      m_titleBarContainer(host.titleBarView), m_bottomBarContainer(host.bottomBarContainer)
{
    // Without a container no widget is built and no computation is asked for; the display then
    // just holds the chart.
    if (!host.container)
        return;
    m_topView = new QWidget(host.container);
    m_topView->setObjectName(names.objectName);
    m_topView->setAccessibleName(names.accessibleName);
    m_chartView = new XYChartView(m_topView);
    m_chartView->setObjectName(names.viewName);
    m_chartView->setMouseTracking(true);
    m_scroller = new HVXYChartScrollerView(m_topView);
    m_chart->setChartView(m_chartView);
    m_chart->setScroller(m_scroller);
    m_topView->installEventFilter(this);
    m_topView->setGeometry(host.container->rect());

    if (m_titleBarContainer) {
        m_settingsBar = settingsBar(m_chart.get(), m_titleBarContainer);
        m_titleBarContainer->installEventFilter(this);
    }
    if (m_bottomBarContainer) {
        m_bottomBar = new QWidget(m_bottomBarContainer);
        auto* layout = new QHBoxLayout(m_bottomBar);
        layout->setContentsMargins(8, 0, 8, 0);
        m_spinner = new ThemedProgressIndicator(m_bottomBar);
        m_spinner->setFixedSize(16, 16);
        m_spinner->hide();
        layout->addWidget(m_spinner);
        m_bottomInfo = new QLabel(m_bottomBar);
        m_bottomInfo->setObjectName(QStringLiteral("bottomInfo"));
        m_bottomInfo->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_bottomInfo, 1);
        m_bottomBarContainer->installEventFilter(this);
        m_bottomBar->show();
        // The spinner and label are handed over before addRefetchOperation below, which starts the
        // spinner.
        m_chart->setSpinWheel(m_spinner);
        m_chart->setBottomInfo(m_bottomInfo);
    }
    // The callback captures this, so the destructor has to remove the observer.
    NotificationCenter::defaultCenter().addObserver(this, MainWindowNotifications::MakeDataDisplayFirstResponder,
                                                    nullptr, [this](const Notification&) {
                                                        if (m_scroller)
                                                            m_scroller->setFocus(Qt::OtherFocusReason);
                                                    });
    place();
    // Shown where it stands: shown first, it painted the header from its left edge too.
    if (m_settingsBar)
        m_settingsBar->show();
    m_topView->show();
    // Comes last, when the view, scroller, spinner and label are all connected to the chart.
    m_chart->addRefetchOperation();
}

HVXYChartDisplay::~HVXYChartDisplay()
{
    m_exportController.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    // The chart's delayed calls are cancelled and the chart is destroyed while its widgets still
    // exist. A widget already deleted by its Qt parent reads as null below, and deleting null does
    // nothing.
    if (m_chart)
        m_chart->viewWillDisappear();
    m_chart.reset();
    delete m_settingsBar.data();
    delete m_bottomBar.data();
    delete m_topView.data();
}

void HVXYChartDisplay::place()
{
    if (m_topView) {
        const QRect area = m_topView->rect();
        if (m_chartView) {
            // The scroller sits directly under the chart view. In a 400 by 300 area the chart view
            // takes 388 by 276 at (6, 6), so it ends at y 282, where the 12-pixel scroller starts;
            // 6 pixels remain below.
            m_chartView->setGeometry(area.adjusted(kInset, kInset, -kInset, -kInset - kScrollerHeight));
            placeUnderlay();
        }
        if (m_scroller)
            m_scroller->setGeometry(kInset, area.height() - kInset - kScrollerHeight, area.width() - 2 * kInset,
                                    kScrollerHeight);
    }
    if (m_settingsBar && m_titleBarContainer) {
        // From the display column's left edge to the title bar's right.
        int left = 0;
        // Both left edges are mapped to window coordinates, which can be compared only within one
        // window. A container at x 220 and a title bar at x 0 give 220; in different windows left
        // stays 0.
        if (m_container && m_container->window() == m_titleBarContainer->window())
            left = m_container->mapTo(m_container->window(), QPoint(0, 0)).x()
                   - m_titleBarContainer->mapTo(m_titleBarContainer->window(), QPoint(0, 0)).x();
        const QRect area = m_titleBarContainer->rect();
        // Leaves the bar at least 40 pixels: in a title bar 600 wide, left is at most 560. The
        // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
        left = std::clamp(left, 0, std::max(0, area.width() - 40));
        m_settingsBar->setGeometry(area.adjusted(left, 0, 0, 0));
    }
    if (m_bottomBar && m_bottomBarContainer)
        m_bottomBar->setGeometry(m_bottomBarContainer->rect());
}

// Gives the chart view a background that matches what lies behind it in the container. This needs
// a fully opaque fill colour and a chart view inside the container; otherwise an underlay set
// earlier is taken away. Calls that find the same position, size and frame colour change nothing,
// so place() can call it on each move.
void HVXYChartDisplay::placeUnderlay()
{
    if (!m_chartView || !m_container || !m_underlay.isValid() || m_underlay.alpha() != 255
        || !m_container->isAncestorOf(m_chartView)) {
        if (m_chartView && m_underlayPlace)
            m_chartView->setUnderlay(std::nullopt);
        m_underlayPlace.reset();
        return;
    }
    // In the chart view's coordinates: the window's fill and the container's dashed frame,
    // over the container but its lowest points.
    const UnderlayPlace place{m_chartView->mapTo(m_container, QPoint(0, 0)), m_container->size(),
                              HVDataDisplayOverlayView::dashedFrameColor()};
    if (m_underlayPlace == place)
        return;
    m_underlayPlace = place;
    const QPoint at = place.at;
    const QSize container = place.container;
    XYChartView::Underlay underlay;
    underlay.fill = m_underlay;
    // The values are captured by copy, so painting does not depend on this display or on later
    // changes of place.
    underlay.over = [at, container, colour = place.frameColour](QPainter& painter) {
        painter.save();
        // Moves the origin to the container's corner, so the frame is painted in container
        // coordinates. With the chart view at (6, 6), that corner lies at (-6, -6).
        painter.translate(-at);
        HVDataDisplayOverlayView::paintDashedFrame(painter, QSizeF(container), colour);
        painter.restore();
    };
    // For a 400 by 300 container and a bottom inset of 10, the area is 400 by 290 from the
    // container's corner; an inset larger than the height gives height 0.
    underlay.area = QRect(-at, QSize(container.width(), std::max(0, container.height() - m_underlayBottomInset)));
    // A painting function cannot be compared, so the key lists the values the frame depends on.
    underlay.key = {at.x(), at.y(), container.width(), container.height(), int(place.frameColour.rgba())};
    m_chartView->setUnderlay(std::move(underlay));
}

bool HVXYChartDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // Moves count as well as resizes, since the settings bar and the underlay depend on positions.
    // place() sets the geometry only of widgets this filter does not watch, so it does not trigger
    // itself.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        place();
    }
    return QObject::eventFilter(watched, event);
}
