/*
 * Shows a frameless window that hangs under the status item or floats, and turns Qt's events into
 * calls on its attachment and its delegate. Mouse input goes either to a live resize, when pressed
 * near an edge, or to m_attachment, which moves the window back through the Host overrides. The
 * outline is derived afresh from the size, position and attachment state, so whatever changes one
 * of these must be followed by updateShape() and, where the arrow moves, a repaint. Focus changes
 * are reported after a turn of the event loop, and only once the shown window has been active.
 */
#include "menubar/panel/window/HVMenuBarPanel.h"

#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/panel/window/PanelFrameDrawing.h"

#include "controls/drawing/Compositing.h"
#include "platform/widgets/WindowShowing.h"

#include <QApplication>
#include <QWindow>
#include <QPen>
#include <QVariant>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include <algorithm>

using namespace MenuBarPanelGeometry;

namespace {
// The fill for content without a colour of its own. Its lightness is 246, above the 160 tested in
// paintEvent, so such a panel gets the border.
const QColor kBackground(0xf6, 0xf6, 0xf6);
const QColor kBorder(0xa8, 0xa8, 0xa8);
} // namespace

HVMenuBarPanel::HVMenuBarPanel(const QString& identifier, QWidget* content, QSize contentSize,
                               ItemGeometry itemGeometry, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_identifier(identifier), m_content(content),
      m_itemGeometry(std::move(itemGeometry)), m_attachment(*this, identifier)
{
    setObjectName(identifier);
    setWindowTitle(identifier == kMainPanel ? QStringLiteral("Horavant panel") : QStringLiteral("Horavant"));
    setAccessibleName(identifier == kMainPanel ? tr("Horavant panel") : identifier);
    // Closing only hides the window; its owner may show the same object again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Moves must arrive with no button down too, or the resize cursors would not follow the
    // pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    if (m_content)
        m_content->setParent(this);
    if (const auto minimum = MenuBarPanelGeometry::minimumSize(identifier, true))
        QWidget::setMinimumSize(minimum->toSize());
    resize(contentSize.width(), contentSize.height() + int(arrowRoom(identifier)));
    // A hidden widget gets its resize event only when it is shown, so the content is placed here
    // directly.
    layoutContent();
}

HVMenuBarPanel::~HVMenuBarPanel()
{
    if (m_fade)
        m_fade->stop();
}

QRect HVMenuBarPanel::anchorRect() const
{
    if (m_itemGeometry)
        if (const auto item = m_itemGeometry(); item && item->isValid())
            return *item;
    return QRect(QCursor::pos(), QSize(1, 1));
}

QString HVMenuBarPanel::frameString(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Reads back what frameString() writes: "10 20 400 500" gives a frame at (10, 20), 400 wide and
// 500 high. Repeated spaces are tolerated and x or y may be negative, but a part count other than
// four, a non-integer, or a width or height below 1 gives std::nullopt.
std::optional<QRect> HVMenuBarPanel::frameFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// ---- Showing ---------------------------------------------------------------------------------------

void HVMenuBarPanel::setAlpha(double alpha)
{
    // A running fade would overwrite the new opacity at its next step.
    if (m_fade)
        m_fade->stop();
    setWindowOpacity(alpha);
}

// Fades from the opacity of the moment, since no start value is set. `done` runs only when the
// fade reaches its end: a fade stopped midway by setAlpha(), orderOut() or another fadeTo() drops
// its callback.
void HVMenuBarPanel::fadeTo(double alpha, double seconds, std::function<void()> done)
{
    if (m_fade)
        m_fade->stop();
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(int(seconds * 1000));
    fade->setEndValue(alpha);
    connect(fade, &QPropertyAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    // The animation deletes itself once stopped; the QPointer then turns null, so the checks
    // before stop() never meet a dead object.
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HVMenuBarPanel::makeKeyAndOrderFront()
{
    if (attachedToMenuBar()) {
        // A panel taller than the room under the item (a small screen) shrinks to fit it.
        const QRect anchor = anchorRect();
        const QRect area = availableArea(QPointF(anchor.center())).toRect();
        // QRect::bottom() is the last row inside, hence the + 1 on both sides. With an available
        // area of rows 24 to 1079 and an item on rows 0 to 23, the room is 1080 - 24 = 1056. When
        // even the minimum height does not fit, the height is left alone.
        const int room = area.bottom() + 1 - std::max(anchor.bottom() + 1, area.top());
        if (height() > room && room >= minimumHeight())
            resize(QWidget::width(), room);
        m_attachment.reposition();
    }
    // A loss of the focus counts only once the shown window has had it (the deactivation of
    // an earlier closing may arrive after the window shows again).
    m_hadFocusSinceShown = false;
    // Must come before the show, because the alpha attribute is switched only while the window is
    // hidden.
    configureTranslucency();
    WindowShowing::showInFront(this);
}

void HVMenuBarPanel::statusItemViewDidMove()
{
    if (!isVisible() || !attachedToMenuBar() || m_attachment.isDragging() || inLiveResize())
        return;
    m_attachment.reposition();
    // The window may stay where it was, for example held at the screen's end, and then no move
    // event comes to update the shape although the arrow has shifted.
    updateShape();
    update(); // the arrow points at the item's new centre
}

void HVMenuBarPanel::orderOut()
{
    // Hiding does not reset the opacity: it stays at the value the interrupted fade had reached.
    if (m_fade)
        m_fade->stop();
    hide();
}

// ---- The attachment's host ---------------------------------------------------------------------------

void HVMenuBarPanel::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
}

void HVMenuBarPanel::setMinimumSize(const QSizeF& size)
{
    QWidget::setMinimumSize(size.toSize());
}

QRectF HVMenuBarPanel::availableArea(QPointF point) const
{
    // A point outside every screen falls back to the window's own screen, then the primary one,
    // and with no screen at all to the window's present frame.
    QScreen* screen = QGuiApplication::screenAt(point.toPoint());
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF(geometry());
}

void HVMenuBarPanel::attachmentChanged(bool attached)
{
    // The content is laid out and the shape updated before the delegate hears of the change, so it
    // finds the window already in its new form.
    layoutContent();
    updateShape();
    update();
    if (!m_delegate)
        return;
    if (attached)
        m_delegate->windowDidAttachToMenuBar(*this);
    else
        m_delegate->windowDidDetachFromMenuBar(*this);
}

void HVMenuBarPanel::layoutContent()
{
    if (!m_content)
        return;
    // Attached, a window 511 high with 11 points of arrow room gives the content y 11 and height
    // 500; detached, the content gets all 511.
    const int top = attachedToMenuBar() ? int(arrowRoom(m_identifier)) : 0;
    m_content->setGeometry(0, top, QWidget::width(), height() - top);
}

// ---- Painting and events -----------------------------------------------------------------------------

QColor HVMenuBarPanel::contentFillColour() const
{
    if (!m_content)
        return {};
    // Read by name through the property system, so the content can be any QWidget; one without the
    // property yields an invalid colour.
    const QVariant colour = m_content->property("fillColor");
    return colour.canConvert<QColor>() ? colour.value<QColor>() : QColor();
}

std::optional<QRectF> HVMenuBarPanel::arrowRect() const
{
    if (!attachedToMenuBar())
        return std::nullopt;
    // anchorRect() would not do here: its fallback to the pointer would make an arrow point at the
    // mouse when the item's place is unknown.
    std::optional<QRectF> anchor;
    if (m_itemGeometry)
        if (const auto item = m_itemGeometry(); item && item->isValid())
            anchor = QRectF(*item);
    const QColor fill = contentFillColour();
    std::optional<QRectF> box = PanelFrameDrawing::arrowFrame(anchor, x(), fill.isValid());
    if (!box)
        return std::nullopt;
    // The window is kept on its screen, so an item at the screen's very end may lie beyond
    // the rounded corners: the arrow stays over the body.
    const double margin = PanelFrameDrawing::kDarkRadius;
    // The inner std::max keeps the upper bound from falling below the lower one in a very narrow
    // window, which std::clamp does not allow. With a margin of 5, a width of 400 and an arrow 20
    // wide, x stays within 5 to 375.
    box->moveLeft(std::clamp(box->x(), margin, std::max(margin, QWidget::width() - margin - box->width())));
    box->setHeight(arrowRoom(m_identifier));
    return box;
}

QPainterPath HVMenuBarPanel::bodyPath() const
{
    const double top = attachedToMenuBar() ? arrowRoom(m_identifier) : 0;
    QPainterPath body =
        PanelFrameDrawing::darkBackgroundPath(QSizeF(QWidget::width(), height() - top)).translated(0, top);
    // The arrow is drawn only when the item's place is known and the content has a fill
    // colour; it takes that colour.
    if (const auto arrow = arrowRect())
        body = body.united(PanelFrameDrawing::arrowPath(arrow->size()).translated(arrow->topLeft() + QPointF(0, 0.5)));
    return body;
}

void HVMenuBarPanel::configureTranslucency()
{
    const bool translucent = Compositing::isCompositingManagerRunning();
    // Alpha is fixed when the native window is created, so a change needs the old one destroyed.
    // While the panel is visible the present mode is kept.
    if (translucent != isTranslucent() && !QWidget::isVisible()) {
        setAttribute(Qt::WA_TranslucentBackground, translucent);
        if (windowHandle())
            destroy(true, false); // the next show makes a window with (or without) alpha
    }
    updateShape();
}

bool HVMenuBarPanel::isTranslucent() const
{
    return testAttribute(Qt::WA_TranslucentBackground);
}

void HVMenuBarPanel::updateShape()
{
    // A compositing manager draws what lies outside the body (the arrow's band, the rounded
    // corners) as see-through; without one, the window takes the body's shape instead of
    // showing an opaque band there.
    if (isTranslucent()) {
        // A mask left from a time without compositing would go on cutting the window.
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    // A mask has whole pixels, so the curves are flattened and rounded; the comparison avoids
    // setting the same mask at every move.
    const QRegion shape(bodyPath().toFillPolygon().toPolygon());
    if (shape != mask())
        setMask(shape);
}

void HVMenuBarPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor contentFill = contentFillColour();
    const QColor fill = contentFill.isValid() ? contentFill : kBackground;
    if (isTranslucent()) {
        // Source mode replaces the pixels with transparent ones; painting transparent with the
        // normal mode would leave the old pixels standing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // A light body keeps a thin border against the desktop; a dark one needs none.
    painter.setPen(fill.lightness() > 160 ? QPen(kBorder) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawPath(bodyPath());
}

void HVMenuBarPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The arrow stays over the item: the shape follows it.
    if (attachedToMenuBar())
        updateShape();
}

void HVMenuBarPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
    updateShape();
    if (m_delegate)
        m_delegate->windowDidResize(*this, QWidget::width());
}

// Left and right exclude each other, while bottom can join either to make a corner; the top has no
// handle. In a window 400 wide, x 0 to 5 is the left edge and x 394 onwards the right.
Qt::Edges HVMenuBarPanel::edgesAt(QPoint p) const
{
    Qt::Edges edges;
    if (p.x() < kResizeHandle)
        edges |= Qt::LeftEdge;
    else if (p.x() >= QWidget::width() - kResizeHandle)
        edges |= Qt::RightEdge;
    if (p.y() >= height() - kResizeHandle)
        edges |= Qt::BottomEdge;
    return edges;
}

void HVMenuBarPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    activateWindow();
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // The edge test comes first, so a press on a handle never starts a drag of the window.
    if (edges != Qt::Edges()) {
        beginLiveResize(event->globalPosition().toPoint(), edges);
        return;
    }
    m_attachment.mousePressed(event->globalPosition());
}

void HVMenuBarPanel::mouseMoveEvent(QMouseEvent* event)
{
    // A resize in progress keeps the mouse even when the pointer has left the handle; the hover
    // cursor is chosen only when neither a resize nor a drag is going on.
    if (inLiveResize()) {
        liveResizeTo(event->globalPosition().toPoint());
        return;
    }
    if (event->buttons() & Qt::LeftButton) {
        m_attachment.mouseDragged(event->globalPosition());
        return;
    }
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges == Qt::Edges())
        unsetCursor();
    else if (edges == Qt::BottomEdge)
        setCursor(Qt::SizeVerCursor);
    else if (edges & Qt::BottomEdge)
        setCursor(edges & Qt::LeftEdge ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
    else
        setCursor(Qt::SizeHorCursor);
}

void HVMenuBarPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (inLiveResize()) {
        endLiveResize();
        return;
    }
    m_attachment.mouseReleased(1);
}

void HVMenuBarPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so the press is passed on here, followed
    // by a release with 2 where a single click's release passes 1.
    if (event->button() == Qt::LeftButton && !inLiveResize()) {
        m_attachment.mousePressed(event->globalPosition());
        m_attachment.mouseReleased(2);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void HVMenuBarPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_delegate) {
        m_delegate->cancelOperation(*this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HVMenuBarPanel::changeEvent(QEvent* event)
{
    // Several activation changes before the timer fires collapse into one report, which looks at
    // the state at that time. The timer is bound to this object, so it does not fire after
    // destruction.
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || m_focusCheckPending)
        return;
    // The window that took the focus is known once the activation has settled.
    m_focusCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_focusCheckPending = false;
        reportFocusChange();
    });
}

void HVMenuBarPanel::reportFocusChange()
{
    if (!m_delegate)
        return;
    if (isActiveWindow()) {
        m_hadFocusSinceShown = true;
        m_delegate->windowDidBecomeKey(*this);
        return;
    }
    if (!m_hadFocusSinceShown)
        return;
    // A window standing on this one (an info popover beside a row) takes the focus for it.
    if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle()
        && windowHandle() && active->windowHandle()->transientParent() == windowHandle())
        return;
    // A further loss is reported only after the panel has been active again.
    m_hadFocusSinceShown = false;
    // Stays None when no window of this application is active, as when the user has switched to
    // another program.
    KeyWindowKind kind = KeyWindowKind::None;
    if (QWidget* active = QApplication::activeWindow()) {
        if (active->objectName() == kPreferencePanelName)
            kind = KeyWindowKind::Preferences;
        else if (active->objectName() == kExpandedDatePickerName)
            kind = KeyWindowKind::ExpandedDatePicker;
        else
            kind = KeyWindowKind::Other;
    }
    m_delegate->windowDidResignKey(*this, kind);
}

// ---- Live resize -------------------------------------------------------------------------------------

void HVMenuBarPanel::beginLiveResize(QPoint globalMouse, Qt::Edges edges)
{
    // The edges double as the flag behind inLiveResize(), so they must not be empty while a resize
    // runs.
    m_resizeEdges = edges;
    m_resizeStartFrame = geometry();
    m_resizeStartMouse = globalMouse;
    m_attachment.liveResizeStarted(globalMouse.x());
    if (m_delegate)
        m_delegate->windowWillStartLiveResize(*this);
}

void HVMenuBarPanel::liveResizeTo(QPoint globalMouse)
{
    if (!inLiveResize())
        return;
    // Measured from the start of the resize, so rounding or limits at one step do not add up over
    // the next. A frame at x 100, 500 wide, has its right edge at 599; dragged 40 to the right it
    // becomes 639, a width of 540.
    const QPoint delta = globalMouse - m_resizeStartMouse;
    QRect proposed = m_resizeStartFrame;
    if (m_resizeEdges & Qt::LeftEdge)
        proposed.setLeft(m_resizeStartFrame.left() + delta.x());
    if (m_resizeEdges & Qt::RightEdge)
        proposed.setRight(m_resizeStartFrame.right() + delta.x());
    if (m_resizeEdges & Qt::BottomEdge)
        proposed.setBottom(m_resizeStartFrame.bottom() + delta.y());
    if (!attachedToMenuBar()) {
        // A detached panel resizes as any window: its dragged edges stop at the smallest size.
        const QSize minimum = minimumSize();
        // On a left drag the right edge must stay put, so the left one is moved back: with right
        // 599 and a minimum of 400, left becomes 200. Otherwise the left edge is the fixed one.
        if (proposed.width() < minimum.width()) {
            if (m_resizeEdges & Qt::LeftEdge)
                proposed.setLeft(proposed.right() - minimum.width() + 1);
            else
                proposed.setWidth(minimum.width());
        }
        if (proposed.height() < minimum.height())
            proposed.setHeight(minimum.height());
    }
    // The attachment decides the final frame from this proposal; without an answer the window
    // stays as it is.
    if (const auto frame = m_attachment.liveResizeFrame(QRectF(proposed), globalMouse.x()))
        setGeometry(frame->toRect());
}

void HVMenuBarPanel::endLiveResize()
{
    if (!inLiveResize())
        return;
    // Cleared before the calls below, so that inLiveResize() is already false for whatever they
    // trigger.
    m_resizeEdges = {};
    m_attachment.liveResizeEnded();
    if (m_delegate)
        m_delegate->windowDidEndLiveResize(*this);
}
