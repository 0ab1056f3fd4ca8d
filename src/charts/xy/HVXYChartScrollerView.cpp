/*
 * Draws the knob and turns presses, drags and keys into moves of the chart's view. Mouse input
 * changes the knob first and derives the chart position from it, while keys shift the view
 * directly and leave the knob to the chart's next set(). Both paths do nothing to the view while
 * there is no chart or chart view. Focus travels by notifications, so the strip needs no pointer
 * to the sidebar.
 */
#include "charts/xy/HVXYChartScrollerView.h"

#include "charts/engine/XYChartGeometry.h"
#include "charts/xy/HVXYChart.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Far enough to reach either end of any chart.
constexpr double kToTheEnd = 10000000000.0;
}  // namespace

HVXYChartScrollerView::HVXYChartScrollerView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The callback captures this, so the registration must not outlive the strip; the destructor
    // ends it.
    NotificationCenter::defaultCenter().addObserver(this, MainWindowNotifications::MakeDataDisplayFirstResponder,
                                                    nullptr, [this](const auto&) { setFocus(Qt::OtherFocusReason); });
}

HVXYChartScrollerView::~HVXYChartScrollerView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void HVXYChartScrollerView::setXYChart(HVXYChart* chart)
{
    m_xyChart = chart;
    m_offset = chart && chart->isLineChart() ? 1.27 : 1.0;
}

void HVXYChartScrollerView::set(double x, double width)
{
    // The same knob (or none, narrower than a point, before and after) shows the same.
    if ((x == m_x && width == m_width) || (width < 1.0 && m_width < 1.0)) {
        // Stored without a repaint: going from width 0 to 0.5 draws nothing either way, but later
        // presses still read the current values.
        m_x = x;
        m_width = width;
        return;
    }
    m_x = x;
    m_width = width;
    update();
}

// In a strip 10 high, a knob at x 20 with width 50 is drawn from 23 to 67 across and from 2.5 to
// 8.5 down.
QRectF HVXYChartScrollerView::knobRect() const
{
    // 1.5 points above the strip's bottom, 6 high, 3 in from each end of the knob.
    return QRectF(m_x + 3.0, height() - 1.5 - 6.0, m_width - 6.0, 6.0);
}

void HVXYChartScrollerView::paintEvent(QPaintEvent*)
{
    if (m_width < 1.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(knobRect(), 3.0, 3.0);
    painter.fillPath(path, m_lightAlpha);
    painter.setPen(QPen(m_mediumAlpha, 1.0));
    painter.drawPath(path);
}

void HVXYChartScrollerView::mousePressEvent(QMouseEvent* event)
{
    const double p = event->position().x();
    if (m_x <= p && p <= m_x + m_width) {
        m_xWhenMouseDown = m_x;
        m_xMouseDownLocation = p;
        return;
    }
    // Centres the knob on the press: at 120 with a knob 40 wide the left edge goes to 100, before
    // the track's limits apply.
    moveKnobTo(p - m_width / 2.0);
}

void HVXYChartScrollerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press, not from the last move, so an overshoot past the track's end
    // doesn't shift the knob under the pointer on the way back. Pressed at 40 with the knob at 30,
    // a pointer at 65 asks for 55.
    moveKnobTo(m_xWhenMouseDown + (event->position().x() - m_xMouseDownLocation));
}

void HVXYChartScrollerView::moveKnobTo(double x)
{
    // Qualified because this class's own width() is the knob's width, not the strip's.
    const double limited = XYChartGeometry::limitToTrack(x, QWidget::width(), m_width);
    // A drag held against an end stops here and doesn't move the chart again.
    if (limited == m_x)
        return;
    m_x = limited;
    update();
    if (!m_xyChart || !m_xyChart->chartView())
        return;
    XYChartView* view = m_xyChart->chartView();
    // The knob's left edge can travel only the strip's width less its own: 160 for a knob of 40 in
    // a strip of 200. Without a result the chart stays where it is.
    const std::optional<double> left =
        XYChartGeometry::chartXForKnob(m_x, QWidget::width() - m_width, m_xyChart->numberOfColumns(),
                                       view->viewport().scale, view->viewport().lowX, m_offset);
    if (left)
        view->moveViewToX(*left);
}

void HVXYChartScrollerView::scrollChartBy(double points)
{
    if (m_xyChart && m_xyChart->chartView())
        m_xyChart->chartView()->translateBy(points);
}

void HVXYChartScrollerView::keyPressEvent(QKeyEvent* event)
{
    const double column = m_xyChart ? m_xyChart->columnWidth() : 0.0;
    const double page = m_xyChart && m_xyChart->chartView() ? m_xyChart->chartView()->viewport().width() : 0.0;
    switch (event->key()) {
    case Qt::Key_Left:
        scrollChartBy(column);
        break;
    case Qt::Key_Right:
        scrollChartBy(-column);
        break;
    case Qt::Key_PageDown:
        scrollChartBy(page);
        break;
    case Qt::Key_PageUp:
        scrollChartBy(-page);
        break;
    case Qt::Key_Home:
        scrollChartBy(kToTheEnd);
        break;
    case Qt::Key_End:
        scrollChartBy(-kToTheEnd);
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), so a key not handled here can go on to the parent widget.
        return;
    }
    event->accept();
}

bool HVXYChartScrollerView::event(QEvent* event)
{
    // Tab reaches keyPressEvent only when focus chaining is bypassed here.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeSidebarFirstResponder);
            // Keeps QWidget::event from also moving the focus; Shift+Tab still takes the usual
            // chain.
            return true;
        }
    }
    return QWidget::event(event);
}

void HVXYChartScrollerView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{MainWindowNotifications::FirstResponderSenderKey, 3}});
}
