/*
 * Builds the pie chart's widgets inside the host's containers, hands them to the chart object and
 * keeps them in place. The constructor wires, lays out and shows them before it asks for the first
 * computation; the event filter repeats the layout when a watched widget moves or resizes. The
 * host's containers are the widgets' parents, so the destructor removes them itself.
 */
#include "charts/pie/HVPieChartDisplay.h"

#include "charts/pie/HVPieChartScrollView.h"
#include "charts/pie/HVPieChartView.h"
#include "charts/pie/PieChartSettingsBar.h"

#include "controls/views/ThemedProgressIndicator.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace {
constexpr int kInset = 6;
} // namespace

HVPieChartDisplay::HVPieChartDisplay(HVPieChart::Services services, std::function<bool()> shiftHeld,
                                     const DataDisplayHost& host)
    : m_chart(std::make_unique<HVPieChart>(std::move(services))), m_container(host.container),
      m_titleBarContainer(host.titleBarView), m_bottomBarContainer(host.bottomBarContainer)
{
    // Without a container no widget is made and nothing is computed; place() and the destructor
    // then find null pointers and skip them.
    if (!host.container)
        return;
    m_topView = new QWidget(host.container);
    m_topView->setObjectName(QStringLiteral("PieChart"));
    m_topView->setAccessibleName(tr("Pie chart"));
    m_scrollView = new HVPieChartScrollView(m_topView);
    m_scrollView->setAccessibleName(tr("Pie chart"));
    // Made without a parent because QScrollArea::setWidget, reached through setChartView, takes
    // ownership.
    m_chartView = new HVPieChartView;
    m_chartView->setObjectName(QStringLiteral("PieChartView"));
    m_chart->setChartView(m_chartView);
    m_scrollView->setChartView(m_chartView);
    m_chart->setScrollView(m_scrollView);
    m_topView->installEventFilter(this);
    m_topView->setGeometry(host.container->rect());

    if (m_titleBarContainer) {
        m_settingsBar = new PieChartSettingsBar(m_chart.get(), std::move(shiftHeld), m_titleBarContainer);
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
        layout->addStretch(1);
        m_bottomBarContainer->installEventFilter(this);
        m_bottomBar->show();
        m_chart->setSpinWheel(m_spinner);
    }
    place();
    // Shown where it stands: shown first, it painted the header from its left edge too.
    if (m_settingsBar)
        m_settingsBar->show();
    m_topView->show();
    // Comes last so that the chart already has its views and spinner when the request starts.
    m_chart->addRefetchOperationOfKind(PieRefreshKind::Refetch);
}

HVPieChartDisplay::~HVPieChartDisplay()
{
    m_exportController.reset();
    m_chart.reset();
    delete m_settingsBar.data();
    delete m_bottomBar.data();
    delete m_topView.data();
}

void HVPieChartDisplay::place()
{
    if (m_topView && m_scrollView)
        m_scrollView->setGeometry(m_topView->rect().adjusted(kInset, kInset, -kInset, -kInset));
    if (m_settingsBar && m_titleBarContainer) {
        // The column's offset from the title bar is measured in window coordinates, so it needs
        // both in one window; otherwise it stays 0. A container at x 220 under a 900 wide title
        // bar at 0 gives a bar 680 wide.
        int left = 0;
        if (m_container && m_container->window() == m_titleBarContainer->window())
            left = m_container->mapTo(m_container->window(), QPoint(0, 0)).x()
                   - m_titleBarContainer->mapTo(m_titleBarContainer->window(), QPoint(0, 0)).x();
        const QRect area = m_titleBarContainer->rect();
        // Leaves the bar at least 40 pixels; in a narrower title bar the max keeps the upper bound
        // at 0, as std::clamp needs.
        left = std::clamp(left, 0, std::max(0, area.width() - 40));
        m_settingsBar->setGeometry(area.adjusted(left, 0, 0, 0));
    }
    if (m_bottomBar && m_bottomBarContainer)
        m_bottomBar->setGeometry(m_bottomBarContainer->rect());
}

bool HVPieChartDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // place() moves only unwatched children, so it does not set off this filter again.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        place();
    return QObject::eventFilter(watched, event);
}
