/*
 * Turns presses, drags, keys and task drops on the month list into changes of the stored range or
 * calls to the owner's callbacks. Clicks, drag steps and arrow keys read the stored state through
 * context(), let RangeGestures decide and hand the outcome to apply(), which stores it, refreshes
 * the display and announces it now or later. A drag spans several events: the press sets the
 * anchor, moves run the range from it, and endGesture() closes it. m_inTune is false while a
 * change waits for its announcement, so the quiet timer and the release do not both announce it.
 * The drop highlight is separate state.
 */
#include "datepicker/monthlist/HVDatePickerTableView.h"

#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"
#include "datepicker/tiles/CalendarMonthView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "model/records/HVUserDefaults2.h"
#include "util/MainWindowKeys.h"

#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Both timers are scheduled under this object and a name. Cancelling needs the same pair, so the
// quiet timer can be restarted without touching a pending reload.
const QString kQuietTimer = QStringLiteral("dataDisplayTimer");
const QString kReloadAfterDrag = QStringLiteral("reloadVisibleTileViews");

bool dataDisplayHidden() { return UserDefaults::standard().boolForKey(MainWindowKeys::HVDataDisplayHidden); }

} // namespace

HVDatePickerTableView::HVDatePickerTableView(QWidget* parent) : RowTableView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Tab leads on to the data display (or the task tree), as keyDown says.
    setTakesTabKeys(true);
    registerForDraggedTypes({QString::fromLatin1(kDataSelectionDropType)});
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

// Drops whatever is still scheduled for this object, so that no timer outlives the list.
HVDatePickerTableView::~HVDatePickerTableView() { Scheduler::shared().cancelAll(this); }

// The typed pointer is kept beside the base class's one because context() needs the calendar logic
// and pressAt() the snapshot. It is a plain pointer that this class does not delete, so the
// delegate has to stay alive as long as it is set.
void HVDatePickerTableView::setPickerDelegate(HVDatePickerTableViewDelegate* delegate)
{
    m_pickerDelegate = delegate;
    setDelegate(delegate);
}

// Built anew for each gesture step from the user defaults, so a decision starts from the range and
// mode stored last, including what the step before has just written.
RangeGestures::Context HVDatePickerTableView::context() const
{
    RangeGestures::Context c;
    c.range = {HVUserDefaults2::generalStartDate(), HVUserDefaults2::generalEndDate()};
    c.mode = HVUserDefaults2::timeIntervalDuration();
    c.dataDisplayHidden = dataDisplayHidden();
    // Without rows the span stays unset, and the logic is not asked for its first and last dates.
    if (m_pickerDelegate && m_pickerDelegate->rowCount() > 0) {
        const CalendarLogic& logic = m_pickerDelegate->logic();
        c.span = RangeGestures::Span{logic.earliestCalendarDate().hvDate(), logic.latestCalendarDate().hvDate()};
    }
    return c;
}

// Carries out a decision in a fixed order: mode, range, flags, display, announcement. The
// announcement comes last so that whoever reacts to it finds the new mode and range already in the
// defaults.
void HVDatePickerTableView::apply(const RangeGestures::Outcome& outcome)
{
    if (outcome.mode) {
        // Setting the mode synchronises the whole defaults file, so a click that keeps the
        // stored mode (every click after the first in custom mode) does not set it again.
        if (*outcome.mode != HVUserDefaults2::timeIntervalDuration())
            HVUserDefaults2::setTimeIntervalDuration(*outcome.mode);
        // Done even when the stored mode was already the same, so the control shows the outcome's
        // segment in either case.
        if (selectModeSegment)
            selectModeSegment(int(*outcome.mode));
    }
    // The range goes to the defaults in memory; their coalesced write takes it to the file a
    // moment later, once for a click or for a drag's steps (each write syncs the file and
    // its folder, which a click or a step should not wait for).
    if (outcome.range)
        HVUserDefaults2::setGeneralStartAndEndDate(outcome.range->start, outcome.range->end);
    if (outcome.refused && refuse)
        refuse();
    // The order of these two tests matters: an outcome to be announced at the gesture's end leaves
    // the flag false even if it also says it is in tune.
    if (outcome.inTune)
        m_inTune = true;
    if (outcome.announce == RangeGestures::Announce::AtGestureEnd)
        m_inTune = false;
    // An outcome without a mode compares unequal to 2 and goes on to the second branch. A rebuild
    // of the visible rows takes the place of the overlay refresh; the two are not run together.
    if (outcome.mode == 2 && reloadVisibleTileViews)
        reloadVisibleTileViews();
    else if (outcome.refreshOverlays && refreshOverlays)
        refreshOverlays();
    if (outcome.announce == RangeGestures::Announce::Now)
        announce();
}

void HVDatePickerTableView::announce()
{
    // Raised before the post, so code that runs in answer to the notification already finds
    // inTuneWithRange() true.
    m_inTune = true;
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
}

// The cell under a viewport point, or nullptr where there is no row or its view is not a month
// cell. `cellPoint` is written only when a cell is found, so callers must test the result before
// using it.
HVDatePickerTableCellView* HVDatePickerTableView::cellAt(QPoint viewportPoint, QPoint* cellPoint) const
{
    const int row = rowAtPoint(mapToContent(viewportPoint));
    if (row < 0)
        return nullptr;
    // viewAtRow() cannot be called on a const table, hence the cast in this const lookup.
    auto* cell = dynamic_cast<HVDatePickerTableCellView*>(const_cast<HVDatePickerTableView*>(this)->viewAtRow(row, false));
    if (cell && cellPoint)
        *cellPoint = cell->mapFrom(viewport(), viewportPoint);
    return cell;
}

// Maps the point from the viewport to the cell and on to the month view, then asks that for the
// tile. A tile without a date counts as none, so a non-null month comes with a valid index and a
// dated tile; callers rely on this and test only the month.
std::pair<CalendarMonthView*, int> HVDatePickerTableView::tileAt(QPoint viewportPoint) const
{
    QPoint inCell;
    HVDatePickerTableCellView* cell = cellAt(viewportPoint, &inCell);
    if (!cell)
        return {nullptr, -1};
    CalendarMonthView* month = cell->monthView();
    const QPoint inMonth = month->mapFrom(cell, inCell);
    if (!month->rect().contains(inMonth))
        return {nullptr, -1};
    const int tile = month->tileAt(inMonth);
    if (tile < 0 || !month->tiles()[size_t(tile)].hasDate())
        return {nullptr, -1};
    return {month, tile};
}

void HVDatePickerTableView::pressAt(QPoint viewportPoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    setFocus(Qt::MouseFocusReason);
    const bool caps = capsLockProbe && capsLockProbe();
    const auto [month, tile] = tileAt(viewportPoint);
    // By default Qt reports the Control key of macOS as Meta, so Control-click counts as a right
    // click there. This branch returns before any gesture state or the range is touched.
    if (button == Qt::RightButton || (button == Qt::LeftButton && (modifiers & Qt::MetaModifier))) {
        if (month) {
            const CalendarTileView& t = month->tiles()[size_t(tile)];
            int entries = 0;
            if (m_pickerDelegate && m_pickerDelegate->snapshot())
                entries = int(m_pickerDelegate->snapshot()
                                  ->entriesForDate(t.date().year(), t.date().month(), t.date().day())
                                  .size());
            // A day whose tile has no background or that has no entries in the snapshot opens
            // nothing.
            if (t.background && entries > 0 && showTasks)
                showTasks(t.date().hvDate(), month, t.frame());
        }
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // A new press starts as a plain click; only a move to another day makes it a drag.
    m_didDrag = false;
    const RangeGestures::Context c = context();
    if (month) {
        const CalendarTileView& t = month->tiles()[size_t(tile)];
        int entries = 0;
        if (m_pickerDelegate && m_pickerDelegate->snapshot())
            entries = int(
                m_pickerDelegate->snapshot()->entriesForDate(t.date().year(), t.date().month(), t.date().day()).size());
        const RangeGestures::Outcome out =
            RangeGestures::clickTile(c, t.date().hvDate(), t.background, entries, modifiers, caps);
        if (out.showTasks && showTasks)
            showTasks(t.date().hvDate(), month, t.frame());
        // The gesture state is in place before apply() runs, since apply() can call out to the
        // owner and to listeners. With both days equal, moving within the pressed tile is not yet
        // a drag. Pressing the 10th and moving to the 12th leaves the anchor at the 10th and makes
        // the 12th the current day.
        if (out.startsGesture) {
            m_inGesture = true;
            m_anchor = t.date().hvDate();
            m_currentDay = m_anchor;
        }
        apply(out);
        return;
    }
    // No dated tile was hit, so the press is judged by its place in the cell. It starts no
    // gesture, and moves after it change nothing.
    QPoint inCell;
    HVDatePickerTableCellView* cell = cellAt(viewportPoint, &inCell);
    if (!cell)
        return;
    CalendarMonthView* m = cell->monthView();
    // The delegate takes 10 off values from 11 up, except on the extra last row. The remainder
    // evens this out: 13 is stored as 3 on a usual row and as 13 on the extra one, and both give 3
    // here.
    apply(RangeGestures::clickSideStrip(c, inCell.x(), inCell.y(), m->darkLightDistribution % 10,
                                        m->calendarDateOfMonth.toQDate(), modifiers, caps));
}

void HVDatePickerTableView::dragAt(QPoint viewportPoint, Qt::KeyboardModifiers modifiers)
{
    if (!m_inGesture || dataDisplayHidden())
        return;
    const bool caps = capsLockProbe && capsLockProbe();
    // An extending modifier during the drag ends it at once, with the announcement a release would
    // make. Later moves and the release itself then find no gesture and do nothing.
    if (RangeGestures::isExtending(modifiers, caps)) {
        endGesture(viewportPoint);
        return;
    }
    const auto [month, tile] = tileAt(viewportPoint);
    // Off the dated tiles the range stays as the last step left it, and the quiet timer keeps
    // running.
    if (!month)
        return;
    const HVDate day = month->tiles()[size_t(tile)].date().hvDate();
    // Many move events fall on the same tile. Stopping here spares writing the range again and
    // keeps small movements from putting off the quiet timer.
    if (day == m_currentDay)
        return;
    m_currentDay = day;
    m_didDrag = true;
    // Each step starts from the anchor, not from the day before it, so moving back towards the
    // pressed day shortens the range again.
    apply(RangeGestures::dragTo(context(), m_anchor, day));
    Scheduler& scheduler = Scheduler::shared();
    // Cancelling first makes the pause count from the latest step: steps at 0, 0.3 and 0.6 s lead
    // to one firing at about 1.0 s.
    scheduler.cancel(this, kQuietTimer);
    QPointer<HVDatePickerTableView> self(this);
    scheduler.scheduleAfter(this, kQuietTimer, kQuietSeconds, [self] {
        if (self)
            self->quietTimerFired();
    });
}

void HVDatePickerTableView::selectAll() { apply(RangeGestures::selectAll()); }

// The gesture stays open after this. A further step can put the flag out of tune again, so one
// long drag with pauses may announce several times.
void HVDatePickerTableView::quietTimerFired()
{
    if (!m_inTune)
        announce();
}

void HVDatePickerTableView::releaseAt(QPoint viewportPoint) { endGesture(viewportPoint); }

// Ends a gesture on release or on an extending modifier. Both flags are cleared before anything is
// announced, so a second call, even one made from a listener, returns early.
void HVDatePickerTableView::endGesture(QPoint viewportPoint)
{
    const bool dragged = m_didDrag;
    m_didDrag = false;
    if (!m_inGesture)
        return;
    m_inGesture = false;
    Scheduler::shared().cancel(this, kQuietTimer);
    if (dataDisplayHidden())
        return;
    // Skipped when the quiet timer or the click has already announced the current range.
    if (!m_inTune)
        announce();
    // Only a drag that ends on a dated tile is followed by a rebuild of the visible rows. The
    // callback is looked up when the timer fires, so it may be set or cleared in the meantime.
    if (dragged && tileAt(viewportPoint).first) {
        QPointer<HVDatePickerTableView> self(this);
        Scheduler::shared().scheduleAfter(this, kReloadAfterDrag, kReloadAfterDragSeconds, [self] {
            if (self && self->reloadVisibleTileViews)
                self->reloadVisibleTileViews();
        });
    }
}

void HVDatePickerTableView::mousePressEvent(QMouseEvent* event)
{
    pressAt(event->position().toPoint(), event->button(), event->modifiers());
    event->accept();
}

void HVDatePickerTableView::mouseMoveEvent(QMouseEvent* event)
{
    // For a move event Qt gives no single button; the held ones are in buttons().
    if (event->buttons() & Qt::LeftButton)
        dragAt(event->position().toPoint(), event->modifiers());
    event->accept();
}

void HVDatePickerTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt(event->position().toPoint());
    event->accept();
}

// Scrolls by the pixel delta where the device gives one, otherwise by wheel notches. Qt counts 120
// per notch, so with 3 scroll lines and a line step of 20, one notch is 60 pixels and half a notch
// 30.
void HVDatePickerTableView::wheelEvent(QWheelEvent* event)
{
    const qint64 limit = contentHeight();
    qint64 dy = event->pixelDelta().y();
    if (event->pixelDelta().isNull())
        dy = qint64(std::llround(double(event->angleDelta().y()) / 120.0 * QApplication::wheelScrollLines()
                                 * lineScrollStep()));
    dy = std::clamp<qint64>(dy, -limit, limit);
    // Without a vertical part, as for a purely sideways wheel, the event is ignored so that a
    // parent widget can have it.
    if (dy == 0) {
        event->ignore();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // A positive delta moves towards the top, hence the subtraction. It is done in 64 bits and
    // clamped to the bar's range before the value is narrowed to int.
    bar->setValue(int(std::clamp<qint64>(bar->value() - dy, bar->minimum(), bar->maximum())));
    event->accept();
}

void HVDatePickerTableView::focusInEvent(QFocusEvent* event)
{
    RowTableView::focusInEvent(event);
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{MainWindowNotifications::FirstResponderSenderKey, kFirstResponderNumber}});
}

void HVDatePickerTableView::keyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        selectAll();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
        // Up and Down move by a whole viewport, not by a row: with a height of 400 and the top at
        // 1000 they ask for 600 and 1400.
        scrollToPoint(QPoint(0, visibleRect().top() - viewport()->height()));
        return;
    case Qt::Key_Down:
        scrollToPoint(QPoint(0, visibleRect().top() + viewport()->height()));
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        apply(RangeGestures::stepDay(context(), key == Qt::Key_Left ? -1 : 1));
        return;
    case Qt::Key_Tab:
        // While the popover is shown, Tab goes to the base class and the focus is not handed on.
        if (addTimingShown && addTimingShown()) {
            RowTableView::keyDown(event);
            return;
        }
        NotificationCenter::defaultCenter().post(dataDisplayHidden()
                                                     ? MainWindowNotifications::MakeDataSelectionFirstResponder
                                                     : MainWindowNotifications::MakeDataDisplayFirstResponder);
        return;
    case Qt::Key_Escape:
        if (closePopovers)
            closePopovers();
        return;
    default:
        RowTableView::keyDown(event);
    }
}

// ---- The task drop ------------------------------------------------------------------------------

QString HVDatePickerTableView::droppedTaskUuid(const QMimeData* data)
{
    if (!data || !HVDataSelectionDrag::isTaskDrag(data))
        return QString();
    return HVDataSelectionDrag::plainString(data);
}

// The month pointer turns null by itself when its widget is deleted. The index is checked against
// the present tiles because a reused cell may have been given another number of tile rows since
// the highlight was set.
void HVDatePickerTableView::clearDropTarget()
{
    if (m_dropMonth && m_dropTile >= 0 && size_t(m_dropTile) < m_dropMonth->tiles().size()) {
        m_dropMonth->tiles()[size_t(m_dropTile)].dropTarget = false;
        m_dropMonth->redrawTile(m_dropTile);
    }
    m_dropMonth = nullptr;
    m_dropTile = -1;
}

std::optional<HVDate> HVDatePickerTableView::dropTargetDay() const
{
    if (!m_dropMonth || m_dropTile < 0 || size_t(m_dropTile) >= m_dropMonth->tiles().size())
        return std::nullopt;
    return m_dropMonth->tiles()[size_t(m_dropTile)].date().hvDate();
}

bool HVDatePickerTableView::dragOverAt(const QMimeData* data, QPoint viewportPoint)
{
    if (droppedTaskUuid(data).isEmpty()) {
        clearDropTarget();
        return false;
    }
    const auto [month, tile] = tileAt(viewportPoint);
    // On the tile already highlighted nothing is redrawn. The last test is needed because no tile
    // (nullptr, -1) equals the cleared drop state, and a point beside the days would otherwise be
    // accepted.
    if (month == m_dropMonth && tile == m_dropTile && month)
        return true;
    clearDropTarget();
    // The old highlight is gone by now, so moving onto a tile with a hidden day number leaves no
    // day marked.
    if (!month || month->tiles()[size_t(tile)].hideDayNumber)
        return false;
    month->tiles()[size_t(tile)].dropTarget = true;
    month->redrawTile(tile);
    m_dropMonth = month;
    m_dropTile = tile;
    return true;
}

void HVDatePickerTableView::dragExited() { clearDropTarget(); }

bool HVDatePickerTableView::dropAt(const QMimeData* data, QPoint viewportPoint)
{
    // The highlight goes first, whether or not the drop is taken. The day is then looked up from
    // the drop point, not from the highlighted tile.
    clearDropTarget();
    const QString uuid = droppedTaskUuid(data);
    if (uuid.isEmpty())
        return false;
    const auto [month, tile] = tileAt(viewportPoint);
    if (!month || month->tiles()[size_t(tile)].hideDayNumber)
        return false;
    const CalendarTileView& t = month->tiles()[size_t(tile)];
    return openAddTiming && openAddTiming(uuid, t.date().hvDate(), month, t.frame());
}

void HVDatePickerTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedTaskUuid(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Only the data is judged here, as Qt sends move events only after an accepted enter. Whether
    // the day under the pointer takes the task is decided at each move.
    event->acceptProposedAction();
}

void HVDatePickerTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (dragOverAt(event->mimeData(), event->position().toPoint())) {
        // The action is set to a move whatever was proposed, so accept() is used here:
        // acceptProposedAction() would put the proposed one back.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void HVDatePickerTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragExited();
    event->accept();
}

void HVDatePickerTableView::dropEvent(QDropEvent* event)
{
    if (dropAt(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
