// The shared table of the lists (the panel's tasks, the task tree, the timings, the date
// picker's months): a scroll area of rows of different heights, each shown by a live row
// widget with its cell widget inside, made for the visible rows only.
//
// Rows. The delegate (RowTableDelegate) gives the number of rows, their heights (kept as
// prefix sums) and their widgets. Row widgets are recycled from a small pool per kind of
// row: scrolling configures existing widgets and makes new ones only when more rows are
// visible than ever before. A row scrolled out of view has no widgets: viewAtRow(row,
// false) answers nullptr for it. Heights change without animation
// (noteHeightOfRowsChanged); the rows below move at once.
//
// Coordinates. "Content" coordinates put y = 0 at the top of row 0, growing downwards, as
// the other platform's flipped table did; "viewport" coordinates are those of viewport().
// Scrolling to a negative y shows up to one row height (row 0's) above row 0; the first
// scroll back down to 0 or below ends that allowance.
//
// Selection. One selected row (single mode) or several (extended mode: click, Shift-click
// range, Ctrl-click toggle, Shift-arrows), with the delegate's veto on what the user
// selects (shouldSelectRow). selectRowIndexes, what the program selects, is not vetoed and
// is virtual so that a list can follow every selection.
//
// Overlays. Widgets laid over the rows in content coordinates (highlights, drop targets):
// they scroll with the rows, never take the mouse, and sit above every row widget. While
// added, an overlay is a child of the table's content (it goes with the table).
//
// Drag and drop. A press on a row followed by a move starts a drag when the delegate writes
// the rows (writeRows); the drag image is the row's cell (dragImageForRows). The table
// takes drags of its registered MIME types from itself only (the drop event's source is
// this table) unless the delegate takes other sources too; at every move it computes a
// proposal (RowTableGeometry::dropProposalAt) and the delegate answers it.
//
// Keys go to keyDown, which lists override; RowTableView::keyDown is the default
// handling (arrows move the selection, Page Up/Down, Home and End scroll, Ctrl+A selects
// all rows in extended mode). Focus changes are signalled. Tab (without Shift, Ctrl or
// Alt) walks Qt's focus chain unless the list takes it (setTakesTabKeys): then it reaches
// keyDown too, and a Tab that keyDown leaves unaccepted walks the chain after all.
// Shift+Tab always walks the chain backwards.
//
// Overlay scroller. The lists' HVScroller attaches to the table as to any scroll area: it
// switches the scroll bar off and reads and sets verticalScrollBar(), whose range, page
// step and value the table keeps current while the bar is hidden.
//
// Accessibility: the content is a list whose items are the live row widgets in row order.
//
// Main thread only. The delegate is not owned and must outlive the table or be unset first.
#pragma once

#include "controls/table/RowSelection.h"
#include "controls/table/RowTableDelegate.h"
#include "controls/table/RowTableGeometry.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <map>
#include <vector>

class QDropEvent;
class RowTableContent;

class RowTableView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class SelectionMode { Single, Extended };
    enum class OverlayWidth { AsGiven, FullWidth };

    explicit RowTableView(QWidget* parent = nullptr);
    ~RowTableView() override;

    // Unsetting (nullptr) drops every row widget. Setting reloads.
    void setDelegate(RowTableDelegate* delegate);
    RowTableDelegate* delegate() const { return m_delegate; }

    // ---- Rows ---------------------------------------------------------------------------
    int numberOfRows() const { return m_geometry.rowCount(); }
    // Asks the delegate again for the rows and every height, configures the live rows
    // again and lays out the visible ones. The selection keeps its rows that still exist.
    virtual void reloadData();
    // Configures the live widgets of these rows again (heights are not asked again).
    void reloadRows(const QList<int>& rows);
    // The delegate already counts the new rows; their heights are asked, the rows from
    // `row` on move down (with their widgets and selection).
    void insertRows(int row, int count);
    void removeRows(int row, int count);
    // Asks the heights of these rows again; the rows below move at once.
    void noteHeightOfRowsChanged(const QList<int>& rows);

    // The rectangle of a row in content coordinates (the viewport's width); null when
    // there is no such row.
    QRect rectOfRow(int row) const;
    // The row under a content point, or -1.
    int rowAtPoint(QPoint contentPoint) const;
    int contentHeight() const { return m_geometry.totalHeight(); }
    // The part of the content the viewport shows.
    QRect visibleRect() const;
    QPoint mapToContent(QPoint viewportPoint) const;
    QPoint mapFromContent(QPoint contentPoint) const;
    // Scrolls so that `contentPoint` is at the top left of the viewport, clamped to the
    // content (y down to minus the height of row 0). x is ignored: the table never
    // scrolls sideways.
    void scrollToPoint(QPoint contentPoint);
    void scrollRowToVisible(int row);
    // Pixels one wheel step (one line) scrolls; 20 at first.
    void setLineScrollStep(int pixels);
    int lineScrollStep() const { return m_lineStep; }

    // The cell widget of a row; when the row has no live widgets, nullptr unless
    // `makeIfNecessary` (then widgets are made and configured for it, valid until the next
    // layout of the table: a scroll, reload or height change).
    QWidget* viewAtRow(int row, bool makeIfNecessary);
    // The same for the row widget.
    QWidget* rowWidgetAtRow(int row, bool makeIfNecessary);
    // The row a live widget belongs to (a row widget, a cell or anything inside them), or -1.
    int rowForWidget(const QWidget* widget) const;
    // The live row widgets in row order.
    QList<QWidget*> liveRowWidgets() const;
    // Whether `widget` is the row widget of a live row.
    bool isLiveRowWidget(const QWidget* widget) const;
    // The row's cell (or its row widget when it has none) drawn into an image at the
    // table's device pixel ratio; a null image for a row that does not exist.
    QImage renderRow(int row);

    // ---- Selection ----------------------------------------------------------------------
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const;
    // The first selected row, or -1.
    int selectedRow() const { return m_selection.first(); }
    QList<int> selectedRowIndexes() const { return m_selection.rows(); }
    bool isRowSelected(int row) const { return m_selection.contains(row); }
    virtual void selectRowIndexes(const QList<int>& rows, bool byExtendingSelection);
    void deselectAll() { selectRowIndexes({}, false); }
    // Whether a click below the rows empties the selection (true at first).
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }

    // ---- Keys ---------------------------------------------------------------------------
    // Whether Tab goes to keyDown (lists whose Tab has a meaning of its own); false at first.
    void setTakesTabKeys(bool takes) { m_takesTabKeys = takes; }
    bool takesTabKeys() const { return m_takesTabKeys; }

    // ---- Overlays -----------------------------------------------------------------------
    // Adds (or moves) `overlay` at `contentRect`; FullWidth follows the table's width.
    void addOverlay(QWidget* overlay, const QRect& contentRect, OverlayWidth width = OverlayWidth::AsGiven);
    // Takes `overlay` out; its parent becomes nullptr and the caller owns it again.
    void removeOverlay(QWidget* overlay);
    bool hasOverlay(const QWidget* overlay) const;

    // ---- Drag and drop ------------------------------------------------------------------
    // The MIME types the table takes drops of; none: no drops.
    void registerForDraggedTypes(const QStringList& types);
    const QStringList& registeredDraggedTypes() const { return m_draggedTypes; }
    // Where a drop at a content point would go.
    DropProposal dropProposalAt(QPoint contentPoint) const;
    // Row indexes as drag data of a private type, and back (an empty list for data that is
    // not such a list).
    static QByteArray encodeRowIndexes(const QList<int>& rows);
    static QList<int> decodeRowIndexes(const QByteArray& data);

signals:
    void selectionDidChange();
    void focusGained();
    void focusLost();
    // The rows or their heights changed (reload, insertion, removal, height change).
    void contentChanged();

protected:
    // Keys: the default handling; lists override and call it for keys they leave alone.
    virtual void keyDown(QKeyEvent* event);
    // The image of a drag and its hot spot; by default the first row's cell.
    virtual QPixmap dragImageForRows(const QList<int>& rows, QPoint contentPoint, QPoint* hotSpot);
    // The object that started a drag (the drop event's source).
    virtual QObject* dragSource(const QDropEvent* event) const;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Slot
    {
        QWidget* row = nullptr;
        QWidget* cell = nullptr;
        int kind = 0;
    };
    struct Overlay
    {
        QPointer<QWidget> widget;
        QRect rect;
        OverlayWidth width;
    };

    int offset() const;
    int kindOf(int row) const;
    void readHeights();
    void updateScrollRange();
    void layoutRows();
    Slot takeSlot(int kind, std::vector<Slot>& spare);
    void recycle(Slot slot);
    void recycleAllLiveRows();
    void discardAllWidgets();
    void place(int row, const Slot& slot);
    void configure(int row, const Slot& slot);
    Slot* liveSlot(int row, bool makeIfNecessary);
    void placeOverlay(const Overlay& overlay);
    void raiseOverlays();
    void notifyAccessibility();
    bool userCanSelect(int row);
    void applyUserSelection(const RowSelection& proposed, int scrollTo);
    bool acceptsDrag(const QDropEvent* event) const;
    void autoscrollDuringDrag(QPoint viewportPoint);
    void startDrag(const QList<int>& rows, QPoint contentPoint);

    RowTableDelegate* m_delegate = nullptr;
    RowTableContent* m_content = nullptr;
    RowTableGeometry m_geometry;
    RowSelection m_selection;
    std::map<int, Slot> m_live;
    QHash<int, std::vector<Slot>> m_pool;
    std::vector<Overlay> m_overlays;
    QStringList m_draggedTypes;
    int m_lineStep = 20;
    bool m_allowsEmptySelection = true;
    bool m_takesTabKeys = false;
    bool m_inLayout = false;
    // The press that may become a drag.
    int m_pressRow = -1;
    QPoint m_pressPoint;
    DropOperation m_lastDropOperation = DropOperation::None;
};
