/*
 * Sizes the chart view to the viewport, turns keys into scroll positions and keeps the frame
 * overlay on top. Setting a chart view and resizing both lead to fitChartView, whose result
 * decides how far the vertical bar can travel. Key moves go through scrollToY, and each change of
 * the bar's value is passed on as scrolled.
 */
#include "charts/pie/HVPieChartScrollView.h"

#include "charts/pie/HVPieChartView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/scroll/HVScroller.h"
#include "controls/views/HVDataDisplayOverlayView.h"
#include "platform/NotificationCenter.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

HVPieChartScrollView::HVPieChartScrollView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PieChartScrollView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fitChartView sets the content's size itself, so QScrollArea must not stretch it.
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(kLineScroll);
    m_scroller = new HVScroller(this);
    if (parent) {
        // The overlay is a sibling, not content, so it stays still while the chart scrolls; the
        // filter on the parent lets it follow the parent's size.
        m_overlay = new HVDataDisplayOverlayView(parent);
        m_overlay->raise();
        parent->installEventFilter(this);
    }
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
}

HVPieChartScrollView::~HVPieChartScrollView()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // The parent owns the overlay, so it would outlive this view if not deleted here; the pointer
    // is null if the parent destroyed it first.
    delete m_overlay.data();
}

void HVPieChartScrollView::setChartView(HVPieChartView* view)
{
    m_chartView = view;
    // QScrollArea takes ownership of the view and deletes the one it held before.
    setWidget(view);
    fitChartView();
}

int HVPieChartScrollView::verticalPosition() const
{
    return verticalScrollBar()->value();
}

int HVPieChartScrollView::visibleHeight() const
{
    return viewport()->height();
}

void HVPieChartScrollView::fitChartView()
{
    if (!m_chartView)
        return;
    const int width = viewport()->width();
    // With a viewport 400 high, a chart needing 520 becomes 520 high and scrolls by 120; one
    // needing 300 is stretched to 400 and does not scroll.
    const int height = std::max(viewport()->height(), m_chartView->minimumHeightForWidth(width));
    if (m_chartView->size() != QSize(width, height))
        m_chartView->resize(width, height);
}

void HVPieChartScrollView::scrollToY(int y)
{
    // Callers may pass positions beyond the ends: Up at 10 asks for -10 and lands on 0.
    verticalScrollBar()->setValue(std::clamp(y, verticalScrollBar()->minimum(), verticalScrollBar()->maximum()));
}

bool HVPieChartScrollView::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled here because QWidget::event uses Tab to move the focus before keyPressEvent
        // would see it. Shift+Tab normally arrives as Key_Backtab and keeps its usual handling.
        if (key->key() == Qt::Key_Tab) {
            NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeSidebarFirstResponder);
            return true;
        }
    }
    return QScrollArea::event(event);
}

void HVPieChartScrollView::keyPressEvent(QKeyEvent* event)
{
    const int y = verticalPosition();
    switch (event->key()) {
    case Qt::Key_Up:
        scrollToY(y - verticalScrollBar()->singleStep());
        break;
    case Qt::Key_Down:
        scrollToY(y + verticalScrollBar()->singleStep());
        break;
    case Qt::Key_PageUp:
        scrollToY(y - visibleHeight());
        break;
    case Qt::Key_PageDown:
        scrollToY(y + visibleHeight());
        break;
    case Qt::Key_Home:
        horizontalScrollBar()->setValue(0);
        scrollToY(0);
        break;
    case Qt::Key_End:
        horizontalScrollBar()->setValue(0);
        // The full content height lies past the last position, and the clamp turns it into the
        // bar's maximum.
        scrollToY(m_chartView ? m_chartView->height() : verticalScrollBar()->maximum());
        break;
    default:
        QScrollArea::keyPressEvent(event);
        // Returns before the accept below, so the base class decides whether an unhandled key
        // travels on to the parent.
        return;
    }
    event->accept();
}

void HVPieChartScrollView::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{MainWindowNotifications::FirstResponderSenderKey, 3}});
}

void HVPieChartScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The viewport has its new size by now, and a new width can change the height the chart needs.
    fitChartView();
    placeOverlay();
}

bool HVPieChartScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOverlay();
    return QScrollArea::eventFilter(watched, event);
}

void HVPieChartScrollView::placeOverlay()
{
    if (m_overlay && parentWidget()) {
        m_overlay->setGeometry(parentWidget()->rect());
        // Raised again on each placement so that siblings added later do not cover the frame.
        m_overlay->raise();
    }
}
