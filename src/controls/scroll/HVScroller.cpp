/*
 * Draws a knob on a strip over the edge of the viewport, working from the scroll bar's range and
 * value. The bar alone holds the position: a change of its value flashes the knob, and a drag
 * writes only to the bar. HVScrollerTiming decides when the knob is up and calls refresh(), which
 * keeps the mask, the mouse transparency and the painting in step. The event filter on area and
 * viewport supplies new geometry and pointer positions.
 */
#include "controls/scroll/HVScroller.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

using namespace OverlayScrollerGeometry;

namespace {
const QColor kLightColor = QColor::fromRgbF(0, 0, 0, 0.19f);  // knob fill
const QColor kMediumColor = QColor::fromRgbF(0, 0, 0, 0.28f); // knob outline
constexpr double kKnobShift = 0.47;
} // namespace

// The timing object only stores its callback here, so refresh() first runs from place(), when the
// viewport is known.
HVScroller::HVScroller(QAbstractScrollArea* area, Kind kind)
    : QWidget(area), m_area(area), m_kind(kind), m_timing([this] { refresh(); })
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    if (orientation() == Qt::Vertical)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(bar(), &QScrollBar::valueChanged, this, &HVScroller::scrolled);
    // A new range changes the knob's size but is no scrolling, so it redraws without a flash.
    connect(bar(), &QScrollBar::rangeChanged, this, &HVScroller::refresh);
    // Areas that announce content changes (the shared table view) show the knob then.
    if (area->metaObject()->indexOfSignal("contentChanged()") >= 0)
        connect(area, SIGNAL(contentChanged()), this, SLOT(contentChanged()));
    m_viewport = area->viewport();
    area->installEventFilter(this);
    m_viewport->installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is held, and the strip itself gets none
    // while it is transparent to the mouse.
    if (m_kind == Kind::Scroller)
        m_viewport->setMouseTracking(true); // the pointer coming near the edge shows it
    place();
    show();
    // The viewport is a sibling under the same area, so the strip must stand above it to be seen.
    raise();
}

// m_viewport is a QPointer and reads null if the area deleted its viewport before this child.
HVScroller::~HVScroller()
{
    // The area owns this scroller: by now it may be half destroyed, so only the filters go.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
}

Qt::Orientation HVScroller::orientation() const
{
    return m_kind == Kind::HorizontalTextViewScroller ? Qt::Horizontal : Qt::Vertical;
}

QScrollBar* HVScroller::bar() const
{
    return orientation() == Qt::Vertical ? m_area->verticalScrollBar() : m_area->horizontalScrollBar();
}

void HVScroller::flash()
{
    if (m_kind == Kind::Scroller)
        m_timing.flash();
}

void HVScroller::flashRightAway()
{
    if (m_kind == Kind::Scroller)
        m_timing.flashRightAway();
}

void HVScroller::flashShortRightAway()
{
    if (m_kind == Kind::Scroller)
        m_timing.flashShortRightAway();
}

void HVScroller::setBreadthOffset(int offset)
{
    m_breadthOffset = offset;
    place();
}

double HVScroller::trackLength() const { return orientation() == Qt::Vertical ? height() : width(); }

// Read from the bar on each call, so painting, mask and drag agree without a cached copy.
KnobPart HVScroller::knobPart() const
{
    const QScrollBar* b = bar();
    return OverlayScrollerGeometry::knobPart(trackLength(), b->minimum(), b->maximum(), b->pageStep(), b->value());
}

// A flash with nothing to scroll draws nothing, as the knob's length is then 0.
bool HVScroller::isKnobShown() const { return m_timing.knobShown() && knobPart().length > 0; }

QRectF HVScroller::knobRect() const
{
    const KnobPart part = knobPart();
    switch (m_kind) {
    case Kind::Scroller: return verticalKnobRect(part, 6);
    // Still fits the strip of 15: from 8, shifted by 0.47 and 6 wide, it ends at 14.47, and half
    // the outline brings it to 14.97.
    case Kind::PopoverScroller: return verticalKnobRect(part, 8);
    case Kind::HorizontalTextViewScroller: return horizontalKnobRect(part);
    }
    return {};
}

void HVScroller::place()
{
    if (!m_viewport)
        return;
    // QRect::right() is the last pixel inside, hence the + 1 below: a viewport 200 wide at 0 gives
    // 199 + 1 - 15 = 185, so the strip covers 185 to 199.
    const QRect viewport = m_viewport->geometry();
    const int breadth = int(kBreadth);
    if (orientation() == Qt::Vertical)
        setGeometry(viewport.right() + 1 - breadth + m_breadthOffset, viewport.top(), breadth, viewport.height());
    else
        setGeometry(viewport.left(), viewport.bottom() + 1 - breadth + m_breadthOffset, viewport.width(), breadth);
    refresh();
}

void HVScroller::refresh()
{
    // Only the drawn knob takes the mouse; everything else goes to the content below.
    if (isKnobShown() || m_dragging) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // The mask also clips painting, so it must cover the shifted knob and its outline: a knob
        // at 6 to 12 is drawn from 5.97 to 12.97, and the mask spans 4 to 14.
        setMask(QRegion(knobRect().adjusted(-2, -1, 2, 1).toAlignedRect()));
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        clearMask();
    }
    update();
}

QSize HVScroller::sizeHint() const
{
    const int breadth = int(kBreadth);
    return orientation() == Qt::Vertical ? QSize(breadth, 100) : QSize(100, breadth);
}

void HVScroller::contentChanged()
{
    m_timing.flashKnob();
    refresh();
}

void HVScroller::scrolled()
{
    m_timing.flashKnob();
    // Needed besides the flash: while the knob is already up the timing reports no change, and the
    // mask would stay at the old position.
    refresh();
}

void HVScroller::paintEvent(QPaintEvent*)
{
    // A drag keeps the knob drawn even after its flash has run out.
    if (!isKnobShown() && !m_dragging)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath knob;
    knob.addRoundedRect(knobRect(), 3.0, 3.0);
    knob.translate(kKnobShift, 0);
    painter.fillPath(knob, kLightColor);
    painter.strokePath(knob, QPen(kMediumColor, 1.0));
}

void HVScroller::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || knobPart().length <= 0) {
        // An ignored press travels on to the parent widget.
        event->ignore();
        return;
    }
    const double along = orientation() == Qt::Vertical ? event->position().y() : event->position().x();
    m_dragging = true;
    // Keeps the grabbed point under the pointer: with the knob at 40 a press at 52 stores 12, and
    // a move to 62 then asks for a start of 50.
    m_grabOffset = along - knobPart().start;
    event->accept();
}

void HVScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const double along = orientation() == Qt::Vertical ? event->position().y() : event->position().x();
    const KnobPart part = knobPart();
    QScrollBar* b = bar();
    // The bar's valueChanged leads back to scrolled(), which moves the mask and repaints.
    b->setValue(valueForKnobStart(along - m_grabOffset, trackLength(), part.length, b->minimum(), b->maximum()));
}

void HVScroller::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        // The flash may have ended during the drag, and no further callback would then take the
        // knob away.
        refresh();
    }
}

void HVScroller::enterEvent(QEnterEvent* event)
{
    updatePointer(event->globalPosition().toPoint());
    QWidget::enterEvent(event);
}

void HVScroller::leaveEvent(QEvent* event)
{
    updatePointer(QCursor::pos());
    QWidget::leaveEvent(event);
}

void HVScroller::updatePointer(QPoint globalPosition)
{
    if (m_kind != Kind::Scroller)
        return;
    // The whole strip counts, not just the knob, so the pointer can bring up a hidden knob.
    const QRect strip(mapToGlobal(QPoint(0, 0)), size());
    const bool inside = strip.contains(globalPosition) && m_area->isVisible();
    // Only crossings are passed on: mouseEntered() restarts its delay, so repeating it on each
    // move would put the showing off.
    if (inside && !m_timing.mouseInside())
        m_timing.mouseEntered();
    else if (!inside && m_timing.mouseInside())
        m_timing.mouseExited();
}

bool HVScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    if (watched == m_viewport && m_viewport) {
        switch (event->type()) {
        // The filter sees the area's resize before the area lays out its viewport, so the
        // viewport's own events bring the final geometry.
        case QEvent::Resize:
        case QEvent::Move:
            place();
            break;
        case QEvent::MouseMove:
            updatePointer(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::Leave:
            // Moving onto the knob also leaves the viewport, so the real cursor position decides
            // whether the pointer left the strip.
            updatePointer(QCursor::pos());
            break;
        default:
            break;
        }
    }
    // Events are only watched; area and viewport still handle them.
    return false;
}
