/*
 * Shows the running timings as rows in a small window, paints them and turns clicks and pointer
 * moves into calls to its Services. repositionAndResizeWithRunningTimings() sets the state the
 * rest reads: it fills m_rows, sizes the window and then rebuilds the turning pointers from both.
 * Painting and click lookup use m_rows with the current height, so rows, frame and pointers have
 * to change together. Leaving the window starts a delayed check that may ask for the panel to be
 * hidden, and orderOut() cancels it.
 */
#include "menubar/extras/HVStatusItemPanel.h"

#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/drawing/StatusItemAppearance.h"
#include "menubar/statusitem/drawing/StatusItemArtwork.h"
#include "menubar/statusitem/drawing/StatusItemDrawing.h"

#include "controls/drawing/Compositing.h"
#include "controls/drawing/RecipeRenderer.h"
#include "model/records/HVUserDefaults2.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

using namespace AdditionalTimersLayout;

namespace {

// Names the delayed close check in the scheduler, so orderOut() can cancel that call alone.
const QString kCloseCheckKey = QStringLiteral("checkIfMouseIsInsideTimersPanel");
// In milliseconds, about 30 repaints a second.
constexpr int kTurnInterval = 33;

// A rectangle given from the view's bottom (y upward) in the view's top-left coordinates.
QRectF fromBottom(double x, double y, double w, double h, double viewHeight)
{
    // The box's top edge is the height less its y and its own height: a box 13 high at y 12 in a
    // view 60 high starts at 60 - 12 - 13 = 35.
    return QRectF(x, viewHeight - y - h, w, h);
}

} // namespace

HVStatusItemPanel::HVStatusItemPanel(Services services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_services(std::move(services)), m_scheduler(Scheduler::shared()), m_turn(new QTimer(this))
{
    setObjectName(QStringLiteral("HVStatusItemPanel"));
    setWindowTitle(QStringLiteral("Horavant running timers"));
    setAccessibleName(tr("Running timers"));
    // Together with WindowDoesNotAcceptFocus this leaves the keyboard with the window the user is
    // working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Asked once, here. rowsRecipe() fills the background by the same answer, so the window's
    // attributes and its painting agree for as long as it lives.
    m_opaque = !Compositing::isCompositingManagerRunning();
    if (!m_opaque) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    m_turn->setInterval(kTurnInterval);
    // A tick only asks for a repaint and carries no state; paintEvent() hands the pointers the
    // current time.
    connect(m_turn, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    resize(1, 1);
}

HVStatusItemPanel::~HVStatusItemPanel()
{
    // The pending close check captures this, so it must not run after the panel is gone.
    m_scheduler.cancelAll(this);
    if (m_fade)
        m_fade->stop();
}

// ---- Showing ---------------------------------------------------------------------------------------

void HVStatusItemPanel::setAlpha(double alpha)
{
    // A fade still running would overwrite this opacity at its next step.
    if (m_fade)
        m_fade->stop();
    setWindowOpacity(alpha);
}

// Starts from the present opacity, so a fade that reverses another midway does not jump. Qt emits
// finished only when an animation reaches its end, so `done` is not called for a fade cut short by
// setAlpha(), orderOut() or a newer fade.
void HVStatusItemPanel::fadeTo(double alpha, double seconds, std::function<void()> done)
{
    if (m_fade)
        m_fade->stop();
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(int(seconds * 1000));
    fade->setStartValue(windowOpacity());
    fade->setEndValue(alpha);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setWindowOpacity(v.toDouble()); });
    connect(fade, &QVariantAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    m_fade = fade;
    // Qt deletes the animation once it has ended or been stopped. m_fade is a QPointer and then
    // reads null, so nothing has to clear it.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HVStatusItemPanel::makeKeyAndOrderFront()
{
    show();
    raise();
}

void HVStatusItemPanel::orderOut()
{
    if (m_fade)
        m_fade->stop();
    // Without this, a check started by an earlier leave could fire after the panel was hidden, or
    // hide it just after it was shown again.
    m_scheduler.cancel(this, kCloseCheckKey);
    hide();
}

bool HVStatusItemPanel::isUnderMouse() const
{
    return QWidget::isVisible() && frameGeometry().contains(QCursor::pos());
}

// ---- Rows and placement ------------------------------------------------------------------------------

PlacementInput HVStatusItemPanel::placementInput(const StatusItemModel& item) const
{
    PlacementInput input;
    // An item whose place is unknown is replaced by a 1 × 1 box at the pointer, so the panel opens
    // there.
    input.itemFrame = QRectF(item.itemGeometry().value_or(QRect(QCursor::pos(), QSize(1, 1))));
    // There may be no screen at the pointer's position; screenUnderMouse then keeps its default
    // value.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        input.screenUnderMouse = QRectF(screen->geometry());
    QScreen* own = screen() ? screen() : QGuiApplication::primaryScreen();
    input.panelScreen = own ? QRectF(own->geometry()) : QRectF(0, 0, 1920, 1080);
    input.simpleDesign = item.isSimpleStatusItem();
    return input;
}

// Leaves no rows to paint or hit and stops the turning, but does not hide the window; that is
// orderOut()'s part.
void HVStatusItemPanel::setZeroFrame()
{
    m_rows.clear();
    removeRotatingPointers();
    setGeometry(0, 0, 1, 1);
    update();
}

void HVStatusItemPanel::repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings)
{
    StatusItemModel* item = m_services.statusItem ? m_services.statusItem() : nullptr;
    // The first timing gets no row, so fewer than two leave nothing to show.
    if (!item || timings.size() < 2) {
        setZeroFrame();
        return;
    }
    const HVStatusIconDuration code = HVUserDefaults2::statusIconDuration();
    QList<Entry> entries;
    entries.reserve(timings.size());
    for (HVCDTiming* timing : timings) {
        Entry entry;
        entry.uuid = timing->uuid();
        HVCDTask* task = timing->task();
        entry.taskName = task ? task->taskName() : QString();
        entry.seconds = secondsFor(*timing, code);
        entries.append(entry);
    }
    const Sizes sizes = calculateSizes(entries, code, item->showTaskName(), item->fonts().textAttrs,
                                       item->fonts().textMonospaceAttrs);
    m_rows = sizes.rows;
    // Counts all the timings passed in, the first included.
    const double height = panelHeight(int(timings.size()));
    const QRectF frame = placement(placementInput(*item), sizes.contentWidth, sizes.contentWidth + 18, height);
    // Rounds outward, so fractional edges are not cut off: 10.4 to 110.7 becomes 10 to 111.
    setGeometry(frame.toAlignedRect());
    // Has to follow setGeometry(), because the pointers' boxes are measured from the window's new
    // height.
    rebuildPointers();
    update();
}

void HVStatusItemPanel::reposition()
{
    StatusItemModel* item = m_services.statusItem ? m_services.statusItem() : nullptr;
    if (!item)
        return;
    // Passes the present size back in and uses only the position, so the rows and pointers stay
    // valid.
    const QRectF frame = placement(placementInput(*item), width(), width(), height());
    move(frame.topLeft().toPoint());
}

void HVStatusItemPanel::rebuildPointers()
{
    removeRotatingPointers();
    // With animation off the list stays empty, which is also how rowsRecipe() knows to draw the
    // still clock.
    if (!UserDefaults::standard().boolForKey(StatusItemNames::kAnimateStatusItem))
        return;
    // One start time for all the pointers, so they start together.
    const double now = Clock::shared().now().timeIntervalSinceReferenceDate();
    for (int i = 0; i < m_rows.size(); ++i) {
        // The same row position as in rowsRecipe(); if one changes, the pointers leave their
        // clocks.
        const double y = kBottom + kRowPitch * i;
        HVTimerStatusItemRotatingPointer pointer(fromBottom(14, y + 2, 13, 13, height()), false);
        pointer.startRotating(now);
        m_pointers.push_back(pointer);
    }
    m_turn->start();
}

void HVStatusItemPanel::removeRotatingPointers()
{
    m_pointers.clear();
    m_turn->stop();
}

// ---- Drawing --------------------------------------------------------------------------------------------

RecipeList HVStatusItemPanel::rowsRecipe() const
{
    // The rows are drawn with y upward from the bottom edge, as the status item is.
    RecipeList recipe;
    recipe.setOrigin(RecipeOrigin::BottomLeft);
    if (m_opaque)
        recipe.fill(StatusItemAppearance::fillGradientEnd(), QRectF(0, 0, width(), height()));
    StatusItemModel* item = m_services.statusItem ? m_services.statusItem() : nullptr;
    const bool animate = !m_pointers.empty();
    const auto text = [&recipe](const QString& string, QPointF point, const TextAttributes& attributes) {
        // Text attributes without a valid colour are drawn in white.
        const QColor colour = attributes.foregroundColor();
        recipe.text(string, point, attributes).colour = colour.isValid() ? colour : QColor(Qt::white);
    };
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const double y = kBottom + kRowPitch * i;
        // Makes the outline a whole number of points wide: a row width of 100.2 gives 100.5 here
        // and 100 in the outline.
        const double w = std::round(row.width + 0.5) - 0.5;
        const QRectF outline(10, y, w - 0.5, 16);
        // Keeps the square gradients inside the rounded corners. Each row ends its own clip, or
        // the clock, the text and the next rows would be cut to this outline.
        recipe.add(DrawingPrimitive::clip(outline, 2.5)).smooth = true;
        // The name's part starts at its bottom edge, the icon's at its top edge.
        recipe.add(StatusItemDrawing::fillGradient(QRectF(30, y, w - 20, 15), 90));
        recipe.add(StatusItemDrawing::fillGradient(QRectF(10, y + 1, 19, 14), -90));
        recipe.fill(QColor(Qt::black), QRectF(29, y, 1, 15));
        // Stroked while the clip still holds, so the part of the line outside the outline is cut
        // off.
        recipe.add(DrawingPrimitive::stroke(QColor(Qt::black), outline, 2.5, 2)).smooth = true;
        recipe.add(DrawingPrimitive::endClip());
        // With pointers present another clock image is used, and paintEvent() paints the pointers
        // over it.
        recipe.artworkImage(&StatusItemArtwork::paint,
                            animate ? QStringLiteral("HVStatusItemCircleGreen") : QStringLiteral("HVStatusItemGreen"),
                            QRectF(12.5, y + 0.5, 15, 15));
        // The fonts come from the status item; without one a row shows just its frame and clock.
        if (!item)
            continue;
        if (item->showTaskName())
            text(row.taskName, QPointF(32, y + 1), item->fonts().lightTextAttrs);
        if (!row.time.isEmpty())
            text(row.time, QPointF(row.origin + 7, y + 1), item->fonts().lightTextMonospaceAttrs);
    }
    return recipe;
}

void HVStatusItemPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The rows go first, since the pointers belong on top. The pointers' boxes were already
    // converted by fromBottom() and need no further flip.
    RecipeRenderer::shared().render(painter, rowsRecipe(), size());
    const double now = Clock::shared().now().timeIntervalSinceReferenceDate();
    for (const HVTimerStatusItemRotatingPointer& pointer : m_pointers)
        pointer.paint(painter, pointer.frame().topLeft(), now);
}

// ---- Input --------------------------------------------------------------------------------------------------

void HVStatusItemPanel::clickAt(QPointF point)
{
    const auto row = rowAtPoint(point, height(), int(m_rows.size()));
    if (!row)
        return;
    // A row keeps a uuid, not a timing, so the timing is looked up in the context at the time of
    // the click. If there is no context or no match, the click does nothing.
    const QString uuid = m_rows[*row].uuid;
    HVManagedObjectContext* context = m_services.context ? m_services.context() : nullptr;
    if (uuid.isEmpty() || !context)
        return;
    HVCDTiming* timing = HVCDTiming::getCoreDataTimingWithUUID(uuid, context);
    if (timing && m_services.stopTiming)
        m_services.stopTiming(timing);
}

void HVStatusItemPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        clickAt(event->position());
    event->accept();
}

void HVStatusItemPanel::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    QWidget::enterEvent(event);
}

void HVStatusItemPanel::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    // A leave event that arrives while the window is hidden starts no check.
    if (QWidget::isVisible())
        m_scheduler.scheduleAfter(this, kCloseCheckKey, kCloseCheckDelay, [this] { checkIfMouseIsInsideTimersPanel(); });
    QWidget::leaveEvent(event);
}

// Reads the pointer's state when the delay is over, not when it left, so coming back within the
// second keeps the panel open.
void HVStatusItemPanel::checkIfMouseIsInsideTimersPanel()
{
    StatusItemModel* item = m_services.statusItem ? m_services.statusItem() : nullptr;
    if (m_mouseInside || (item && item->mouseIsInside()))
        return;
    if (m_services.hidePanel)
        m_services.hidePanel();
}
