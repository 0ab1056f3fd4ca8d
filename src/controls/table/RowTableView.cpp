/*
 * Shows a scrolled list of rows of unequal heights through a small set of recycled widgets.
 * Heights go from the delegate into m_geometry, the scroll bar gives the offset, and layoutRows
 * keeps m_live, the map from row number to widget pair, matched to the visible band; unused pairs
 * wait in m_pool by kind. Inserting, removing and fully reloading rows bring the geometry, m_live
 * and the selection up to date first, and only then set the scroll range, lay out and emit
 * contentChanged. Mouse and keys propose a changed copy of the selection; drags pass from
 * acceptsDrag through the geometry's proposal to the delegate.
 */
#include "controls/table/RowTableView.h"

#include "controls/table/RowTableAccessible.h"
#include "controls/table/RowTableContent.h"

#include <QAccessible>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A drag this close to the top or bottom edge scrolls the table.
constexpr int kAutoscrollMargin = 16;
// The marker of encoded row indexes.
constexpr quint32 kRowIndexesMagic = 0x48565249; // "HVRI"

// Generic travels as Qt's copy action and comes back from fromQt as Generic, so the operation
// survives the round trip through QDrag.
Qt::DropAction toQt(DropOperation operation)
{
    switch (operation) {
    case DropOperation::Move:
        return Qt::MoveAction;
    case DropOperation::Generic:
        return Qt::CopyAction;
    case DropOperation::None:
        break;
    }
    return Qt::IgnoreAction;
}

DropOperation fromQt(Qt::DropAction action)
{
    switch (action) {
    case Qt::MoveAction:
        return DropOperation::Move;
    case Qt::CopyAction:
    case Qt::LinkAction:
        return DropOperation::Generic;
    // A cancelled or refused drag ends with IgnoreAction and lands here, so the delegate hears
    // None.
    default:
        return DropOperation::None;
    }
}

} // namespace

RowTableView::RowTableView(QWidget* parent) : QAbstractScrollArea(parent)
{
    RowTableAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    m_content = new RowTableContent(this, viewport());
    m_content->move(0, 0);
    verticalScrollBar()->setSingleStep(m_lineStep);
}

RowTableView::~RowTableView()
{
    // The widgets go with the content; nothing may call the delegate from here on.
    m_delegate = nullptr;
}

void RowTableView::setDelegate(RowTableDelegate* delegate)
{
    // The old widgets go before the delegate changes: they were made for the old delegate's kinds,
    // and a kind number of the new one may mean a different widget.
    discardAllWidgets();
    m_delegate = delegate;
    reloadData();
}

// ---- Rows -------------------------------------------------------------------------------

int RowTableView::offset() const
{
    return verticalScrollBar()->value();
}

int RowTableView::kindOf(int row) const
{
    return m_delegate ? m_delegate->kindOfRow(*this, row) : 0;
}

void RowTableView::readHeights()
{
    const int count = m_delegate ? std::max(m_delegate->numberOfRows(*this), 0) : 0;
    std::vector<int> heights;
    heights.reserve(size_t(count) + 1); // the geometry's total goes in the same storage
    // The bulk answer counts only when it holds exactly one height per row. A partial one is
    // cleared and every row asked singly, since m_geometry takes its row count from the length of
    // this vector.
    if (!m_delegate || !m_delegate->heightsOfRows(*this, count, heights) || int(heights.size()) != count) {
        heights.clear();
        for (int row = 0; row < count; ++row)
            heights.push_back(m_delegate->heightOfRow(*this, row));
    }
    m_geometry.reset(std::move(heights));
}

void RowTableView::reloadData()
{
    if (m_delegate)
        m_delegate->willReloadData(*this);
    // Heights come first: numberOfRows and the kinds compared below must describe the new rows.
    readHeights();
    const int count = numberOfRows();
    for (auto it = m_live.begin(); it != m_live.end();) {
        // A live pair stays in place when its row still exists with the same kind, and is merely
        // filled again. Otherwise it goes to the pool, and layoutRows fetches a fitting pair if
        // the row is on screen.
        if (it->first >= count || kindOf(it->first) != it->second.kind) {
            recycle(it->second);
            it = m_live.erase(it);
        } else {
            configure(it->first, it->second);
            ++it;
        }
    }
    if (m_selection.clampTo(count))
        emit selectionDidChange();
    // The scroll range follows once m_live agrees with the geometry, because setting it can change
    // the bar's value, which calls layoutRows at once through scrollContentsBy.
    updateScrollRange();
    layoutRows();
    emit contentChanged();
}

// Refills rows that have widgets now; the others are filled when they come into view. Heights are
// not read again, so a row that also changed height needs noteHeightOfRowsChanged.
void RowTableView::reloadRows(const QList<int>& rows)
{
    for (int row : rows) {
        auto it = m_live.find(row);
        if (it == m_live.end())
            continue;
        if (kindOf(row) != it->second.kind) {
            recycle(it->second);
            m_live.erase(it);
            // The pair of the old kind is out of m_live by now, so liveSlot finds none for the row
            // and takes, fills and places one of the new kind.
            liveSlot(row, true);
        } else {
            configure(row, it->second);
        }
    }
}

// The delegate must already hold the new rows, for it is asked for heights under the new
// numbering. A row equal to numberOfRows() appends.
void RowTableView::insertRows(int row, int count)
{
    if (!m_delegate || count <= 0 || row < 0 || row > numberOfRows())
        return;
    std::vector<int> heights(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        heights[size_t(i)] = m_delegate->heightOfRow(*this, row + i);
    m_geometry.insertRows(row, heights);
    std::map<int, Slot> moved;
    // Widgets move with their rows and are not filled again. Inserting 2 rows at 4 while 3, 4 and
    // 5 are live leaves 3 and renumbers 4 and 5 to 6 and 7; layoutRows then supplies 4 and 5 if
    // they are visible.
    for (auto& [r, slot] : m_live)
        moved.emplace(r >= row ? r + count : r, slot);
    m_live.swap(moved);
    if (m_selection.rowsInserted(row, count))
        emit selectionDidChange();
    updateScrollRange();
    layoutRows();
    emit contentChanged();
}

// The delegate must have dropped the rows already, since layoutRows asks it about the rows that
// move up into view by their new numbers.
void RowTableView::removeRows(int row, int count)
{
    if (count <= 0 || row < 0 || row >= numberOfRows())
        return;
    // Clipped here too, so that the geometry, the live rows and the selection all work with the
    // same count.
    count = std::min(count, numberOfRows() - row);
    m_geometry.removeRows(row, count);
    std::map<int, Slot> kept;
    // Removing 2 rows at 3 while 2 to 6 are live keeps 2, recycles 3 and 4, and renumbers 5 and 6
    // to 3 and 4.
    for (auto& [r, slot] : m_live) {
        if (r < row)
            kept.emplace(r, slot);
        else if (r >= row + count)
            kept.emplace(r - count, slot);
        else
            recycle(slot);
    }
    m_live.swap(kept);
    if (m_selection.rowsRemoved(row, count))
        emit selectionDidChange();
    updateScrollRange();
    layoutRows();
    emit contentChanged();
}

// Re-reads the heights of the given rows alone. Rows below them move without being configured
// again, and nothing is laid out or emitted when every height proves equal.
void RowTableView::noteHeightOfRowsChanged(const QList<int>& rows)
{
    if (!m_delegate)
        return;
    std::vector<std::pair<int, int>> changes;
    changes.reserve(size_t(rows.size()));
    for (int row : rows)
        if (row >= 0 && row < numberOfRows())
            changes.emplace_back(row, m_delegate->heightOfRow(*this, row));
    if (!m_geometry.setHeights(changes))
        return;
    updateScrollRange();
    layoutRows();
    emit contentChanged();
}

QRect RowTableView::rectOfRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    return QRect(0, m_geometry.topOfRow(row), viewport()->width(), m_geometry.heightOfRow(row));
}

int RowTableView::rowAtPoint(QPoint contentPoint) const
{
    if (contentPoint.x() < 0 || contentPoint.x() >= viewport()->width())
        return -1;
    return m_geometry.rowAtY(contentPoint.y());
}

QRect RowTableView::visibleRect() const
{
    // The top is negative while the table is scrolled above row 0.
    return QRect(0, offset(), viewport()->width(), viewport()->height());
}

QPoint RowTableView::mapToContent(QPoint viewportPoint) const
{
    return viewportPoint + QPoint(0, offset());
}

QPoint RowTableView::mapFromContent(QPoint contentPoint) const
{
    return contentPoint - QPoint(0, offset());
}

// Scrolls so that the y of the point is at the viewport's top; x is ignored. The table may go
// above row 0 by at most that row's height, which needs a negative minimum on the bar for as long
// as it lasts.
void RowTableView::scrollToPoint(QPoint contentPoint)
{
    QScrollBar* bar = verticalScrollBar();
    const int lowest = -m_geometry.heightOfRow(0);
    const int y = std::clamp(contentPoint.y(), lowest, std::max(bar->maximum(), 0));
    // With a first row of 40, a request for -100 becomes -40 and the minimum drops to -40, as
    // setValue would otherwise stop at 0. A later request for -10 raises the minimum to -10,
    // leaving no more room above than is in use.
    if (y < bar->minimum() || (y < 0 && bar->minimum() < y))
        bar->setMinimum(y);
    bar->setValue(y);
}

// Scrolls by the least amount that shows the row, and not at all when it is already in view.
void RowTableView::scrollRowToVisible(int row)
{
    const QRect rect = rectOfRow(row);
    if (rect.isNull())
        return;
    const QRect visible = visibleRect();
    // The + 1 is there because QRect::bottom() is the last pixel inside. A row at 500 with height
    // 40 has bottom 539, so a viewport of 300 scrolls to 240 and shows 240 to 539.
    if (rect.top() < visible.top())
        scrollToPoint(QPoint(0, rect.top()));
    else if (rect.bottom() > visible.bottom())
        scrollToPoint(QPoint(0, rect.bottom() + 1 - visible.height()));
}

void RowTableView::setLineScrollStep(int pixels)
{
    m_lineStep = std::max(pixels, 1);
    verticalScrollBar()->setSingleStep(m_lineStep);
}

// The widget belongs to this row for a while only: the next layout takes it away if the row is
// outside the visible band, and it may then show another row. nullptr also when the row's kind has
// no cell.
QWidget* RowTableView::viewAtRow(int row, bool makeIfNecessary)
{
    const Slot* slot = liveSlot(row, makeIfNecessary);
    return slot ? slot->cell : nullptr;
}

QWidget* RowTableView::rowWidgetAtRow(int row, bool makeIfNecessary)
{
    const Slot* slot = liveSlot(row, makeIfNecessary);
    return slot ? slot->row : nullptr;
}

int RowTableView::rowForWidget(const QWidget* widget) const
{
    // Climbs to the ancestor that is a direct child of the content and looks it up among the live
    // rows. Overlays and pooled row widgets are such children too, and give -1.
    for (; widget && widget != m_content; widget = widget->parentWidget()) {
        if (widget->parentWidget() != m_content)
            continue;
        for (const auto& [row, slot] : m_live)
            if (slot.row == widget)
                return row;
        return -1;
    }
    return -1;
}

QList<QWidget*> RowTableView::liveRowWidgets() const
{
    QList<QWidget*> widgets;
    widgets.reserve(qsizetype(m_live.size()));
    for (const auto& [row, slot] : m_live)
        widgets.append(slot.row);
    return widgets;
}

bool RowTableView::isLiveRowWidget(const QWidget* widget) const
{
    return std::any_of(m_live.begin(), m_live.end(), [widget](const auto& entry) { return entry.second.row == widget; });
}

// Draws the row's cell, or its row widget when there is no cell, onto a transparent image at
// screen resolution. The row may be off screen: its widgets are made for the purpose and stay live
// until the next layout.
QImage RowTableView::renderRow(int row)
{
    const Slot* slot = liveSlot(row, true);
    if (!slot)
        return {};
    QWidget* source = slot->cell ? slot->cell : slot->row;
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 200 by 30 cell at ratio 2 gives 400 by 60, and the
    // ratio set on the image makes it count as 200 by 30 again when drawn.
    QImage image(source->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // As on screen: a widget's own filled background only when it fills one.
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    if (source->autoFillBackground())
        flags |= QWidget::DrawWindowBackground;
    source->render(&image, QPoint(), QRegion(), flags);
    return image;
}

// ---- Layout -------------------------------------------------------------------------------

void RowTableView::updateScrollRange()
{
    const QSize size = viewport()->size();
    m_content->resize(size.width(), std::max(contentHeight(), 1));
    QScrollBar* bar = verticalScrollBar();
    // A negative minimum made by scrollToPoint is kept while the table is still above row 0;
    // resetting it would make the table jump to the top.
    const int minimum = bar->value() < 0 ? bar->minimum() : 0;
    bar->setPageStep(std::max(size.height(), 1));
    bar->setRange(minimum, std::max(contentHeight() - size.height(), 0));
}

// Brings widgets and visible band into agreement: pairs of rows that left the band are collected,
// rows that entered it take them over, and what remains goes to the pool. With no visible row the
// band is {-1, -1}, so every live row is collected and none is made.
void RowTableView::layoutRows()
{
    // Filling or placing rows can lead back here, for example by a scroll; a nested run would
    // change m_live while the outer one walks it.
    if (m_inLayout)
        return;
    m_inLayout = true;
    m_content->move(0, -offset());
    const auto [first, last] = m_geometry.rowsInBand(offset(), offset() + viewport()->height());
    // A row widget shown into a visible table makes Qt ask the X server where the pointer is,
    // a round trip each, for the enter and leave events of a widget appearing under it. A
    // table filled from nothing (its first rows, a reload that kept none) shows its rows
    // into the hidden content instead, then shows the content once: one question, and the
    // same repaint, since every row on screen is new. Not while the focus is in the content,
    // nor while an assistive technology listens (it would hear the list hide and show).
    const bool showAtOnce = m_delegate && m_live.empty() && last > first && m_content->isVisible() &&
                            !m_content->isAncestorOf(QApplication::focusWidget()) && !QAccessible::isActive();
    if (showAtOnce)
        m_content->hide();
    std::vector<Slot> spare;
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it->first < first || it->first > last) {
            // Held aside rather than recycled at once, so that a pair reused in this same pass is
            // not hidden and shown again.
            spare.push_back(it->second);
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; m_delegate && row >= 0 && row <= last; ++row) {
        auto it = m_live.find(row);
        if (it == m_live.end()) {
            // Filled before it is placed and shown, so that the widget does not appear with the
            // content of the row it served before.
            const Slot slot = takeSlot(kindOf(row), spare);
            configure(row, slot);
            it = m_live.emplace(row, slot).first;
        }
        // Rows that stayed live are placed again as well, since a height change, a renumbering or
        // a new width moves them without touching their content.
        place(row, it->second);
        if (it->second.row->isHidden())
            it->second.row->show();
    }
    for (Slot& slot : spare)
        recycle(slot);
    if (showAtOnce)
        m_content->show();
    m_inLayout = false;
    notifyAccessibility();
}

// Looks for a pair of the kind among those just scrolled out, then in the pool, and only then has
// the delegate make one. The pair still shows its former row, so the caller must configure it.
// Callers check m_delegate beforehand.
RowTableView::Slot RowTableView::takeSlot(int kind, std::vector<Slot>& spare)
{
    const auto same = std::find_if(spare.begin(), spare.end(), [kind](const Slot& s) { return s.kind == kind; });
    if (same != spare.end()) {
        const Slot slot = *same;
        spare.erase(same);
        return slot;
    }
    std::vector<Slot>& pool = m_pool[kind];
    if (!pool.empty()) {
        const Slot slot = pool.back();
        pool.pop_back();
        return slot;
    }
    Slot slot;
    slot.kind = kind;
    slot.row = m_delegate->makeRowWidget(*this, kind);
    if (!slot.row)
        slot.row = new QWidget;
    // setParent leaves the row widget hidden, which is why the callers show it once it is placed;
    // the cell shown below appears together with it.
    slot.row->setParent(m_content);
    slot.cell = m_delegate->makeCellWidget(*this, kind);
    if (slot.cell) {
        slot.cell->setParent(slot.row);
        slot.cell->show();
    }
    // A new child is stacked on top: the overlays go back above it.
    raiseOverlays();
    return slot;
}

void RowTableView::recycle(Slot slot)
{
    // The pair stays a child of the content while pooled, so it must be hidden or it would remain
    // visible at its old place.
    slot.row->hide();
    m_pool[slot.kind].push_back(slot);
}

void RowTableView::recycleAllLiveRows()
{
    for (auto& [row, slot] : m_live)
        recycle(slot);
    m_live.clear();
}

void RowTableView::discardAllWidgets()
{
    recycleAllLiveRows();
    // All pairs are in the pool by now, so this reaches each of them. The cell is a child of its
    // row widget and is deleted with it.
    for (auto& pool : m_pool)
        for (Slot& slot : pool)
            delete slot.row;
    m_pool.clear();
}

void RowTableView::place(int row, const Slot& slot)
{
    const QRect rect = rectOfRow(row);
    slot.row->setGeometry(rect);
    if (slot.cell) {
        // The cell gives up the drop gap at the top: in a row of 60 with a gap of 20 it starts at
        // 20 and is 40 high. The clamp keeps its height from going below 0.
        const int gap = std::clamp(m_delegate ? m_delegate->dropGapOfRow(*this, row) : 0, 0, rect.height());
        slot.cell->setGeometry(0, gap, rect.width(), rect.height() - gap);
    }
}

void RowTableView::configure(int row, const Slot& slot)
{
    if (m_delegate)
        m_delegate->configureRow(*this, row, slot.row, slot.cell);
}

// The pointer goes into m_live and holds until the entry is erased, so it should not be kept
// across a layout, a reload or a change of rows.
RowTableView::Slot* RowTableView::liveSlot(int row, bool makeIfNecessary)
{
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    auto it = m_live.find(row);
    if (it != m_live.end())
        return &it->second;
    if (!makeIfNecessary || !m_delegate)
        return nullptr;
    // Nothing is being scrolled out here, so there are no spare pairs and takeSlot goes straight
    // to the pool.
    std::vector<Slot> none;
    const Slot slot = takeSlot(kindOf(row), none);
    configure(row, slot);
    place(row, slot);
    slot.row->show();
    return &m_live.emplace(row, slot).first->second;
}

void RowTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    // Overlays follow updateScrollRange because a full-width one takes its width from the content,
    // which was resized there.
    for (const Overlay& overlay : m_overlays)
        placeOverlay(overlay);
    layoutRows();
}

void RowTableView::scrollContentsBy(int, int)
{
    QScrollBar* bar = verticalScrollBar();
    // Back at or below the top, the extra room that scrollToPoint opened above row 0 is closed
    // again, so the user cannot scroll into it.
    if (bar->value() >= 0 && bar->minimum() < 0)
        bar->setMinimum(0);
    layoutRows();
}

void RowTableView::notifyAccessibility()
{
    if (!QAccessible::isActive())
        return;
    // Recycled widgets change which row they stand for, so a listening assistive technology is
    // told to read the order of the content's children anew.
    QAccessibleEvent event(m_content, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

// ---- Selection --------------------------------------------------------------------------------

void RowTableView::setSelectionMode(SelectionMode mode)
{
    // The rows are compared before and after, so the signal goes out just when the new mode
    // altered the selection.
    const QList<int> before = m_selection.rows();
    m_selection.setMode(mode == SelectionMode::Extended ? RowSelection::Mode::Extended : RowSelection::Mode::Single);
    if (m_selection.rows() != before)
        emit selectionDidChange();
}

RowTableView::SelectionMode RowTableView::selectionMode() const
{
    return m_selection.mode() == RowSelection::Mode::Extended ? SelectionMode::Extended : SelectionMode::Single;
}

// The program's way to select: rows outside the table are dropped and the delegate's veto is not
// asked. The signal is emitted only when the selection reports a change.
void RowTableView::selectRowIndexes(const QList<int>& rows, bool byExtendingSelection)
{
    QList<int> existing = rows;
    existing.removeIf([this](int row) { return row < 0 || row >= numberOfRows(); });
    if (m_selection.select(existing, byExtendingSelection))
        emit selectionDidChange();
}

bool RowTableView::userCanSelect(int row)
{
    return row >= 0 && row < numberOfRows() && (!m_delegate || m_delegate->shouldSelectRow(*this, row));
}

// A selection the user made goes through selectRowIndexes, so that a list that follows
// every selection sees it; the anchor and lead of the click or key stay.
void RowTableView::applyUserSelection(const RowSelection& proposed, int scrollTo)
{
    // Rows that stay the same emit no signal, yet the anchor and lead below are still taken over.
    if (proposed.rows() != m_selection.rows())
        selectRowIndexes(proposed.rows(), false);
    // Compared a second time because a receiver of selectionDidChange may have selected something
    // else meanwhile; the proposal must not overwrite that.
    if (m_selection.rows() == proposed.rows())
        m_selection = proposed;
    if (scrollTo >= 0)
        scrollRowToVisible(scrollTo);
}

// ---- Overlays -------------------------------------------------------------------------------

void RowTableView::addOverlay(QWidget* overlay, const QRect& contentRect, OverlayWidth width)
{
    if (!overlay)
        return;
    // Adding an overlay again just updates its rectangle and width mode, so it never gets two
    // entries.
    auto it = std::find_if(m_overlays.begin(), m_overlays.end(), [overlay](const Overlay& o) { return o.widget == overlay; });
    if (it == m_overlays.end()) {
        overlay->setParent(m_content);
        // Clicks pass through to the rows beneath, and the overlay takes no focus from the table.
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        overlay->setFocusPolicy(Qt::NoFocus);
        m_overlays.push_back({overlay, contentRect, width});
        it = std::prev(m_overlays.end());
    } else {
        it->rect = contentRect;
        it->width = width;
    }
    placeOverlay(*it);
    overlay->show();
    overlay->raise();
}

void RowTableView::removeOverlay(QWidget* overlay)
{
    // A null argument can match an entry whose widget is gone; that entry is erased, and the check
    // below skips the widget calls.
    auto it = std::find_if(m_overlays.begin(), m_overlays.end(), [overlay](const Overlay& o) { return o.widget == overlay; });
    if (it == m_overlays.end())
        return;
    m_overlays.erase(it);
    if (overlay) {
        overlay->hide();
        // Without a parent the overlay is no longer deleted with the content: from here on the
        // caller owns it.
        overlay->setParent(nullptr);
    }
}

bool RowTableView::hasOverlay(const QWidget* overlay) const
{
    return std::any_of(m_overlays.begin(), m_overlays.end(), [overlay](const Overlay& o) { return o.widget == overlay; });
}

void RowTableView::placeOverlay(const Overlay& overlay)
{
    if (!overlay.widget)
        return;
    QRect rect = overlay.rect;
    // The width runs from the overlay's x to the right edge: x 10 in a content 300 wide gives 290.
    if (overlay.width == OverlayWidth::FullWidth)
        rect.setWidth(m_content->width() - rect.x());
    overlay.widget->setGeometry(rect);
}

void RowTableView::raiseOverlays()
{
    // Entries whose widget is gone are dropped first, as the loop below calls raise without a
    // check.
    m_overlays.erase(std::remove_if(m_overlays.begin(), m_overlays.end(), [](const Overlay& o) { return !o.widget; }),
                     m_overlays.end());
    for (const Overlay& overlay : m_overlays)
        overlay.widget->raise();
}

// ---- Input ------------------------------------------------------------------------------------

bool RowTableView::event(QEvent* event)
{
    // Qt hands Tab to the focus chain before keyPressEvent sees it; a list with a Tab of its
    // own takes it first.
    if (m_takesTabKeys && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab with Shift, Control or Alt is left to the normal handling.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            key->accept();
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
            // The list declined the Tab. The event is marked accepted again, as it came, and goes
            // on to the base class, which moves the focus.
            key->accept();
        }
    }
    return QAbstractScrollArea::event(event);
}

void RowTableView::keyPressEvent(QKeyEvent* event)
{
    // A modifier pressed alone is no key stroke: it reaches the table when a field editor in a
    // row leaves it to its parents (the Shift of a capital), and must not act on the table.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        // Ignored, so that the key can go on to the table's own parent.
        event->ignore();
        return;
    default:
        keyDown(event);
    }
}

void RowTableView::keyDown(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    auto canSelect = [this](int row) { return userCanSelect(row); };
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The step works on a copy, so that applyUserSelection can compare it with the current
        // selection and announce the difference.
        RowSelection next = m_selection;
        next.step(event->key() == Qt::Key_Up ? -1 : 1, shift, numberOfRows(), canSelect);
        applyUserSelection(next, next.lead());
        break;
    }
    // The paging keys, Home and End move the view and leave the selection alone.
    case Qt::Key_PageUp:
        scrollToPoint(QPoint(0, offset() - viewport()->height()));
        break;
    case Qt::Key_PageDown:
        scrollToPoint(QPoint(0, offset() + viewport()->height()));
        break;
    case Qt::Key_Home:
        scrollToPoint(QPoint(0, 0));
        break;
    case Qt::Key_End:
        // The content height is beyond the last offset and is clamped by scrollToPoint: 1000
        // pixels in a viewport of 300 end at 700.
        scrollToPoint(QPoint(0, contentHeight()));
        break;
    default:
        if (event->matches(QKeySequence::SelectAll) && selectionMode() == SelectionMode::Extended) {
            RowSelection next = m_selection;
            next.selectAll(numberOfRows(), canSelect);
            applyUserSelection(next, -1);
            break;
        }
        event->ignore();
        return;
    }
    event->accept();
}

void RowTableView::mousePressEvent(QMouseEvent* event)
{
    const QPoint content = mapToContent(event->position().toPoint());
    const int row = rowAtPoint(content);
    // Remembered as the possible start of a drag; any other button clears it, so only the left one
    // can drag.
    m_pressRow = event->button() == Qt::LeftButton ? row : -1;
    m_pressPoint = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (row < 0) {
        // A press outside the rows clears the selection, provided the table may be without one.
        if (m_allowsEmptySelection && !m_selection.isEmpty())
            selectRowIndexes({}, false);
    } else {
        RowSelection next = m_selection;
        next.click(row, event->modifiers(), [this](int r) { return userCanSelect(r); });
        // No scrolling after a click: the row would move away under the pointer.
        applyUserSelection(next, -1);
    }
    event->accept();
}

void RowTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton) || !m_delegate) {
        event->ignore();
        return;
    }
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const int row = m_pressRow;
    // Cleared before the drag starts, because startDrag runs an event loop and further moves of
    // the same press must not start a second drag.
    m_pressRow = -1;
    // A press on a selected row drags the whole selection; a row that the press left unselected is
    // dragged alone.
    const QList<int> rows = isRowSelected(row) ? selectedRowIndexes() : QList<int>{row};
    // The press point is used, not the current one, so the image hangs from the spot where the
    // user took hold of the row.
    startDrag(rows, mapToContent(m_pressPoint));
}

void RowTableView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressRow = -1;
    event->accept();
}

void RowTableView::wheelEvent(QWheelEvent* event)
{
    // Exact pixels are used when the device reports them, else notches of 120 units: one notch at
    // 3 lines and a line step of 10 gives 30 pixels.
    int dy = event->pixelDelta().y();
    if (event->pixelDelta().isNull())
        dy = qRound(event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * m_lineStep);
    if (dy == 0) {
        // A purely horizontal turn is left to the parent widgets.
        event->ignore();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // A positive delta means towards the top, hence the subtraction; the bar clamps the result to
    // its range.
    bar->setValue(bar->value() - dy);
    event->accept();
}

void RowTableView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    emit focusGained();
}

void RowTableView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    emit focusLost();
}

// ---- Drag and drop ------------------------------------------------------------------------

void RowTableView::registerForDraggedTypes(const QStringList& types)
{
    m_draggedTypes = types;
    // An empty list switches drops off altogether.
    viewport()->setAcceptDrops(!types.isEmpty());
}

DropProposal RowTableView::dropProposalAt(QPoint contentPoint) const
{
    return m_geometry.dropProposalAt(contentPoint.y(), [this](int row) {
        return m_delegate ? m_delegate->dropGapOfRow(*this, row) : 0;
    });
}

QByteArray RowTableView::encodeRowIndexes(const QList<int>& rows)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is fixed, and the same in decodeRowIndexes, so both sides agree on the
    // layout whatever Qt's default is.
    out.setVersion(QDataStream::Qt_6_4);
    out << kRowIndexesMagic << qint32(rows.size());
    for (int row : rows)
        out << qint32(row);
    return data;
}

// Gives the rows in the order they were encoded, or an empty list as soon as anything is wrong: a
// short header, another marker, an impossible count or a negative row.
QList<int> RowTableView::decodeRowIndexes(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 count = 0;
    in >> magic >> count;
    // The marker and count take 8 bytes and each row 4, so 20 bytes hold at most 3 rows. The test
    // comes before reserve, so a count the data cannot hold allocates nothing.
    if (in.status() != QDataStream::Ok || magic != kRowIndexesMagic || count < 0 || count > (data.size() - 8) / 4)
        return {};
    QList<int> rows;
    rows.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 row = -1;
        in >> row;
        if (in.status() != QDataStream::Ok || row < 0)
            return {};
        rows.append(row);
    }
    return rows;
}

QObject* RowTableView::dragSource(const QDropEvent* event) const
{
    // The widget that started the drag, which is this table for drags made in startDrag; Qt gives
    // nullptr for a drag from another application.
    return event->source();
}

// The common gate of enter, move and drop: a delegate, at least one registered type among the
// offered formats, and this table as source unless the delegate takes others. The handlers use
// m_delegate unchecked after it.
bool RowTableView::acceptsDrag(const QDropEvent* event) const
{
    if (!m_delegate || !event->mimeData())
        return false;
    const QStringList formats = event->mimeData()->formats();
    const bool known = std::any_of(m_draggedTypes.begin(), m_draggedTypes.end(),
                                   [&formats](const QString& type) { return formats.contains(type); });
    if (!known)
        return false;
    return dragSource(event) == this || m_delegate->acceptsDropsFromOtherSources(*this);
}

void RowTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken when it may come to a drop here; the moves that follow say where.
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    // Starts at None, so a drop is refused until a move has been validated.
    m_lastDropOperation = DropOperation::None;
    event->accept();
}

void RowTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    // Scrolls first, because the proposal depends on the offset: the row under the pointer is the
    // one after scrolling.
    autoscrollDuringDrag(point);
    const DropProposal proposal = dropProposalAt(mapToContent(point));
    m_lastDropOperation = m_delegate->validateDrop(*this, event->mimeData(), proposal);
    // The delegate's choice also has to be among the actions the drag source allows.
    if (m_lastDropOperation == DropOperation::None || !(event->possibleActions() & toQt(m_lastDropOperation))) {
        event->ignore();
        return;
    }
    event->setDropAction(toQt(m_lastDropOperation));
    event->accept();
}

void RowTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_lastDropOperation = DropOperation::None;
    if (m_delegate)
        m_delegate->draggingExited(*this);
    event->accept();
}

void RowTableView::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event) || m_lastDropOperation == DropOperation::None) {
        event->ignore();
        return;
    }
    const DropOperation operation = m_lastDropOperation;
    // Reset before the delegate is called, so that this answer cannot serve a later drop.
    m_lastDropOperation = DropOperation::None;
    // The proposal is computed afresh for the drop point, while the operation is the one validated
    // at the last move.
    const DropProposal proposal = dropProposalAt(mapToContent(event->position().toPoint()));
    if (!m_delegate->acceptDrop(*this, event->mimeData(), proposal)) {
        event->ignore();
        return;
    }
    event->setDropAction(toQt(operation));
    event->accept();
}

void RowTableView::autoscrollDuringDrag(QPoint viewportPoint)
{
    // Each drag move in the margin scrolls half a line step: with a step of 20 and a viewport of
    // 300, y below 16 goes up 10 pixels and y from 284 on goes down 10. Upwards it stops at 0 and
    // does not enter the room above row 0.
    QScrollBar* bar = verticalScrollBar();
    if (viewportPoint.y() < kAutoscrollMargin)
        bar->setValue(std::max(bar->value() - m_lineStep / 2, 0));
    else if (viewportPoint.y() >= viewport()->height() - kAutoscrollMargin)
        bar->setValue(bar->value() + m_lineStep / 2);
}

QPixmap RowTableView::dragImageForRows(const QList<int>& rows, QPoint contentPoint, QPoint* hotSpot)
{
    if (rows.isEmpty())
        return {};
    // The first row stands for all the dragged ones.
    const QImage image = renderRow(rows.first());
    if (image.isNull())
        return {};
    if (hotSpot) {
        // The hot spot is relative to the cell, which starts below the gap: a press at (30, 130)
        // on a row with top 100 and gap 20 gives (30, 10).
        const int gap = m_delegate ? m_delegate->dropGapOfRow(*this, rows.first()) : 0;
        *hotSpot = contentPoint - rectOfRow(rows.first()).topLeft() - QPoint(0, gap);
    }
    return QPixmap::fromImage(image);
}

void RowTableView::startDrag(const QList<int>& rows, QPoint contentPoint)
{
    auto data = std::make_unique<QMimeData>();
    // When the delegate refuses, data is still owned here and is freed on return.
    if (!m_delegate->writeRows(*this, rows, data.get()))
        return;
    m_delegate->draggingSessionWillBegin(*this, contentPoint, rows);
    QPoint hotSpot;
    const QPixmap image = dragImageForRows(rows, contentPoint, &hotSpot);
    // exec runs an event loop in which the table may be destroyed, and the drag, its child, with
    // it. Both pointers then become null, and neither is touched afterwards.
    QPointer<RowTableView> self(this);
    QPointer<QDrag> drag = new QDrag(this);
    // QDrag takes ownership of the mime data, hence the release.
    drag->setMimeData(data.release());
    if (!image.isNull()) {
        drag->setPixmap(image);
        drag->setHotSpot(hotSpot);
    }
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (drag)
        drag->deleteLater();
    // self is tested first, since m_delegate may be read only while the table exists. The delegate
    // may also have been removed during the drag.
    if (self && m_delegate)
        m_delegate->draggingSessionEnded(*this, fromQt(action));
}
