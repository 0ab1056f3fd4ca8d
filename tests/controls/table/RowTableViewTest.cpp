// The shared table view driven offscreen with QTest, through a small demo list: task-like
// rows of 36 and 26 points and a footer of 15 that refuses selection.
#include "DemoRowDelegate.h"

#include "controls/scroll/HVScroller.h"
#include "controls/table/RowTableContent.h"
#include "controls/table/RowTableView.h"
#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A list's table: keys reach its own handler first, and a test can say who started a drag
// (an offscreen drag has no source, as no drag runs there).
class DemoTable : public RowTableView
{
public:
    QList<int> keys;
    // Null means nothing is simulated, and dragSource falls back to the base class. Tests point it
    // at the table itself to pose as an inner drag, or at some other object to pose as a foreign
    // one. It is not owned.
    QObject* simulatedDragSource = nullptr;
    // Qt delivers a drag's leave only while a real drag runs.
    using RowTableView::dragLeaveEvent;

protected:
    void keyDown(QKeyEvent* event) override
    {
        // Recorded before the base class acts, so a key is listed even when the default handling
        // has no use for it, as with Qt::Key_A.
        keys.append(event->key());
        RowTableView::keyDown(event);
    }
    QObject* dragSource(const QDropEvent* event) const override
    {
        return simulatedDragSource ? simulatedDragSource : RowTableView::dragSource(event);
    }
};

class RowTableViewTest : public ::testing::Test
{
protected:
    // Gives each test a freshly shown table of 300 by 200. The delegate is set before the table is
    // shown, so the rows are there by the time the window is exposed. Tests compute with this
    // height of 200, so changing it shifts their expected rows and offsets.
    void SetUp() override
    {
        table = std::make_unique<DemoTable>();
        table->registerForDraggedTypes({kDemoType});
        table->setDelegate(&delegate);
        table->resize(300, 200);
        table->show();
        // Rows and mouse targets are read right after this. A fatal failure here makes gtest skip
        // the test body, so no test runs against a window that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    // The deepest widget of the table at a content point, as a real click would reach it
    // (a row's cell, an overlay scroller over the viewport, or the viewport).
    QWidget* widgetAt(QPoint contentPoint) const
    {
        // Two steps: content to viewport takes off the scroll offset, then viewport to table gives
        // the coordinates that childAt expects.
        const QPoint p = table->viewport()->mapTo(table.get(), table->mapFromContent(contentPoint));
        QWidget* child = table->childAt(p);
        // childAt returns null where no child lies, and the event then goes to the table itself.
        return child ? child : table.get();
    }
    void clickAt(QPoint contentPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The target is looked up at the current scroll position, so a row has to be scrolled into
        // view before it is clicked. The point is then mapped again into the target's own
        // coordinates, which is what QTest expects.
        QWidget* target = widgetAt(contentPoint);
        QTest::mouseClick(target, Qt::LeftButton, modifiers,
                          target->mapFrom(table->viewport(), table->mapFromContent(contentPoint)));
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        clickAt(table->rectOfRow(row).center(), modifiers);
    }
    void wheel(QPoint pixelDelta, QPoint angleDelta)
    {
        const QPoint pos(50, 50);
        // Carries both deltas, as Qt does: pixels for a touchpad, and an angle where 120 is one
        // notch of a wheel. Negative values scroll down, towards later rows.
        QWheelEvent event(pos, table->viewport()->mapToGlobal(pos), pixelDelta, angleDelta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &event);
    }
    // A drag of `rows` over the table at a content point: enter, then move. Whether the
    // move was taken.
    bool dragOver(QPoint contentPoint, QMimeData& data)
    {
        const QPoint p = table->mapFromContent(contentPoint);
        // The enter event comes first because Qt's drag protocol starts with one; the answer
        // returned below is that of the move alone. sendEvent delivers synchronously, so the
        // delegate's records are complete when this returns.
        QDragEnterEvent enter(p, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &enter);
        QDragMoveEvent move(p, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
        return move.isAccepted();
    }
    bool dropAt(QPoint contentPoint, QMimeData& data)
    {
        // Sends the drop alone. A test that wants the whole sequence calls dragOver at the same
        // point first.
        QDropEvent drop(table->mapFromContent(contentPoint), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &drop);
        return drop.isAccepted();
    }
    static QMimeData* rowsData(const QList<int>& rows)
    {
        // The caller owns the result, as drag events merely point at their data. Tests hold it in
        // a unique_ptr that outlives the events.
        auto* data = new QMimeData;
        data->setData(kDemoType, RowTableView::encodeRowIndexes(rows));
        return data;
    }

    // Declared before the table, so it is destroyed after it: the table holds a pointer to this
    // delegate up to its own end.
    DemoRowDelegate delegate;
    std::unique_ptr<DemoTable> table;
};

TEST_F(RowTableViewTest, OnlyTheVisibleRowsHaveWidgets)
{
    // 200 points show rows 0 to 6 (tops 0, 36, 62, 98, 124, 160, 186).
    EXPECT_EQ(table->liveRowWidgets().size(), 7);
    // Row 6 starts at 186 and shows its first 14 points, while row 7 would start at 222, past the
    // edge at 200. With false the lookup makes nothing, so null means the row has no widget now.
    EXPECT_NE(table->viewAtRow(6, false), nullptr);
    EXPECT_EQ(table->viewAtRow(7, false), nullptr);
    EXPECT_EQ(table->viewAtRow(40, false), nullptr);
    EXPECT_EQ(table->viewAtRow(999, true), nullptr) << "no such row";
    // With true, a row far outside the view gets its cell on demand. Later lookups return the same
    // widget, but just until the next layout.
    QWidget* made = table->viewAtRow(40, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(made)->text(), QStringLiteral("Row 40"));
    EXPECT_EQ(table->viewAtRow(40, false), made);
    EXPECT_EQ(table->rowForWidget(made), 40);
    // Ten points keep row 0 partly in view (it ends at 36), so this layout drops row 40 and keeps
    // row 0. The pointer in made must not be used after this line.
    table->scrollToPoint(QPoint(0, 10));
    EXPECT_EQ(table->viewAtRow(40, false), nullptr) << "gone with the next layout";
    EXPECT_EQ(table->viewAtRow(0, false) != nullptr, true);
}

TEST_F(RowTableViewTest, RowsSitAtThePrefixSumsOfTheirHeights)
{
    // Row 3 starts at 36 + 26 + 36 = 98. A row owns its top edge but not its end, so y 97 still
    // belongs to row 2 and y 98 to row 3.
    EXPECT_EQ(table->rectOfRow(3), QRect(0, 98, table->viewport()->width(), 26));
    EXPECT_EQ(table->rowAtPoint(QPoint(10, 97)), 2);
    EXPECT_EQ(table->rowAtPoint(QPoint(10, 98)), 3);
    EXPECT_EQ(table->rowWidgetAtRow(3, false)->geometry(), table->rectOfRow(3));
    // Sixty rows in two heights and the footer: 1080 + 780 + 15 = 1875.
    EXPECT_EQ(table->contentHeight(), 30 * 36 + 30 * 26 + 15);
}

TEST_F(RowTableViewTest, AClickSelectsAndTheFooterRefuses)
{
    QSignalSpy changed(table.get(), &RowTableView::selectionDidChange);
    clickRow(2);
    EXPECT_EQ(table->selectedRow(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(delegate.asked.contains(2));

    // Asking for the full content height is past the last valid offset. The table clamps it to the
    // end, which brings the footer into view for the click.
    table->scrollToPoint(QPoint(0, table->contentHeight()));
    delegate.asked.clear();
    clickRow(delegate.footer());
    // The delegate is asked about the footer and declines. The old selection then stays as it was,
    // and no change is signalled.
    EXPECT_EQ(delegate.asked, QList<int>{delegate.footer()});
    EXPECT_EQ(table->selectedRow(), 2) << "the footer is never selected";
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RowTableViewTest, AClickBelowTheRowsEmptiesTheSelection)
{
    // The rows end at 36 + 36 + 15 = 87, so y 150 lies in the empty part of the 200 point view.
    delegate.heights = {36, 36, 15};
    table->reloadData();
    clickRow(1);
    ASSERT_EQ(table->selectedRow(), 1);
    clickAt(QPoint(20, 150));
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST_F(RowTableViewTest, ExtendedSelectionByClicks)
{
    table->setSelectionMode(RowTableView::SelectionMode::Extended);
    clickRow(1);
    // Shift selects the range from the row clicked before, 1, to this one. Control then takes the
    // single row 2 out again, and a plain click replaces whatever was selected.
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (QList<int>{1, 2, 3}));
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(table->selectedRowIndexes(), (QList<int>{1, 3}));
    clickRow(5);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int>{5});
}

TEST_F(RowTableViewTest, TheWheelScrollsByPixelsOrByLines)
{
    // Pixels win when both deltas are given: the touchpad case moves 37, not the 60 its angle
    // would give. Without pixels the angle is scaled, so -60 is half a notch, 1.5 lines of 20, or
    // 30.
    const struct { const char* name; QPoint pixels; QPoint angle; int expected; } cases[] = {
        {"touchpad pixels", {0, -37}, {0, -120}, 37},
        {"one wheel notch: three lines of 20", {0, 0}, {0, -120}, 3 * 20},
        {"half a notch", {0, 0}, {0, -60}, 30},
        {"up at the top stays", {0, 0}, {0, 120}, 0},
    };
    for (const auto& c : cases) {
        // Back to the top before each case, so that the expected value is an absolute offset.
        table->scrollToPoint(QPoint(0, 0));
        wheel(c.pixels, c.angle);
        EXPECT_EQ(table->visibleRect().top(), c.expected) << c.name;
    }
    table->scrollToPoint(QPoint(0, table->contentHeight()));
    // The last valid offset is 1875 less the viewport's height. Scrolling down from there must
    // change nothing.
    const int bottom = table->visibleRect().top();
    EXPECT_EQ(bottom, table->contentHeight() - table->viewport()->height());
    wheel({0, -50}, {0, -120});
    EXPECT_EQ(table->visibleRect().top(), bottom) << "clamped at the end";
}

TEST_F(RowTableViewTest, ScrollingReusesTheRowWidgets)
{
    // Counters are compared with their values after the first layout, as showing the table has
    // already made and configured cells.
    const int made = delegate.cellsMade;
    const int configured = delegate.configured;
    for (int page = 1; page <= 5; ++page)
        table->scrollToPoint(QPoint(0, page * 200));
    EXPECT_EQ(delegate.cellsMade, made) << "no new widgets while scrolling";
    EXPECT_GT(delegate.configured, configured);
    // A reused widget must carry its new row everywhere: in its "row" property, in the table's
    // lookup and in its geometry. A stale one would show up here as a mismatch, or as a row
    // outside the visible rectangle.
    for (QWidget* row : table->liveRowWidgets()) {
        const int r = row->property("row").toInt();
        EXPECT_EQ(table->rowForWidget(row), r);
        EXPECT_EQ(row->geometry(), table->rectOfRow(r));
        EXPECT_TRUE(table->visibleRect().intersects(row->geometry()));
    }
}

TEST_F(RowTableViewTest, AHeightChangeMovesTheRowsBelow)
{
    // These pointers are taken before the change and read after it, so the test also requires that
    // the rows keep their widgets through the new layout.
    QWidget* row0 = table->rowWidgetAtRow(0, false);
    QWidget* row3 = table->rowWidgetAtRow(3, false);
    QWidget* cell1 = table->viewAtRow(1, false);
    const int row3Top = row3->y();
    // The row grows from 26 to 38, a gap of 12 above its cell. The delegate has to hold the new
    // height before the table is told, as the table asks it again. Row 0 stays, row 3 moves down
    // by 12, and the cell keeps its height of 26.
    delegate.heights[1] = 38;
    delegate.wideRow = 1;
    QSignalSpy changed(table.get(), &RowTableView::contentChanged);
    table->noteHeightOfRowsChanged({1});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row0->y(), 0);
    EXPECT_EQ(table->rowWidgetAtRow(1, false)->height(), 38);
    EXPECT_EQ(row3->y(), row3Top + 12);
    EXPECT_EQ(cell1->geometry(), QRect(0, 12, table->viewport()->width(), 26)) << "the cell sits below the gap";
}

TEST_F(RowTableViewTest, ANegativeScrollShowsOneRowHeightAboveRowZero)
{
    // The request for -100 is clamped to -36, the height of row 0, which leaves an empty band of
    // 36 above the first row.
    table->scrollToPoint(QPoint(0, -100));
    EXPECT_EQ(table->visibleRect().top(), -36);
    QWidget* row0 = table->rowWidgetAtRow(0, false);
    EXPECT_EQ(row0->mapTo(table->viewport(), QPoint(0, 0)).y(), 36);
    // From -36, 40 down gives 4. Once the offset is positive again the top limit is back at 0, so
    // the next 100 up stops there and not at -36.
    wheel({0, -40}, {0, -120});
    EXPECT_EQ(table->visibleRect().top(), 4);
    wheel({0, 100}, {0, 120});
    EXPECT_EQ(table->visibleRect().top(), 0) << "the allowance ended with the scroll down";
}

TEST_F(RowTableViewTest, ReloadKeepsTheWidgetsAndTheSelectionOfRowsThatRemain)
{
    clickRow(4);
    const int made = delegate.cellsMade;
    // Four rows now, 0 to 3, with 113 points in all, so each of them fits in the view. The
    // selected row 4 no longer exists and drops out of the selection.
    delegate.heights = {36, 26, 36, 15};
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(), 4);
    EXPECT_EQ(table->selectedRow(), -1) << "row 4 is gone";
    EXPECT_EQ(table->liveRowWidgets().size(), 4);
    EXPECT_EQ(delegate.cellsMade, made);
    EXPECT_EQ(table->viewAtRow(3, false), nullptr) << "the footer has no cell";
    EXPECT_EQ(static_cast<QLabel*>(table->viewAtRow(2, false))->text(), QStringLiteral("Row 2"));
}

// A table filled from nothing shows its rows into its hidden content and then the content
// at once; the row that appears under the pointer still hears that the pointer is over it,
// and a table with the focus in its content shows its rows one by one as before.
TEST_F(RowTableViewTest, RowsFilledFromNothingAppearUnderThePointer)
{
    for (const bool focusInContent : {false, true}) {
        SCOPED_TRACE(focusInContent ? "the focus in the content" : "the focus elsewhere");
        // Just the footer remains, so the reload further down has no cells on screen to start
        // from. This also resets the table for the second pass.
        delegate.heights = {15};
        table->reloadData();
        QLineEdit editor;
        if (focusInContent) {
            table->addOverlay(&editor, QRect(0, 0, 40, 10));
            editor.show();
            editor.setFocus();
            ASSERT_TRUE(editor.hasFocus());
        }
        // The pointer rests over where row 3 will be, and the window has heard of it.
        const QPoint inViewport = table->mapFromContent(QPoint(50, 110));
        // Both are needed: the first puts the real cursor there, the second tells the window of
        // the move. Row 3 will span 98 to 124, so y 110 falls inside it.
        QCursor::setPos(table->viewport()->mapToGlobal(inViewport));
        QTest::mouseMove(table->windowHandle(), table->viewport()->mapTo(table.get(), inViewport));
        QApplication::processEvents();

        delegate.heights = {36, 26, 36, 26, 36, 26, 36, 15};
        table->reloadData();
        // The seven rows before the footer end at 222 and the last starts at 186, so they fill the
        // view and the footer stays out of it.
        ASSERT_EQ(table->liveRowWidgets().size(), 7);
        for (QWidget* row : table->liveRowWidgets())
            EXPECT_TRUE(row->isVisible()) << row->property("row").toInt();
        QWidget* cell = table->viewAtRow(3, false);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->underMouse());
        EXPECT_FALSE(table->viewAtRow(2, false)->underMouse());
        if (focusInContent) {
            EXPECT_TRUE(editor.hasFocus());
            // The editor lives on the stack of this pass, so it is taken out of the table before
            // it is destroyed.
            table->removeOverlay(&editor);
        }
    }
}

TEST_F(RowTableViewTest, InsertedRowsPushTheOthersDown)
{
    clickRow(1);
    QWidget* oldRow1 = table->rowWidgetAtRow(1, false);
    // The data changes first and the table is told afterwards, here and for the removal below. The
    // selection follows its row from 1 to 3, and so does the widget, which is moved rather than
    // made anew.
    delegate.heights.insert(delegate.heights.begin(), {36, 26});
    table->insertRows(0, 2);
    EXPECT_EQ(table->selectedRow(), 3);
    EXPECT_EQ(table->rowWidgetAtRow(3, false), oldRow1);
    EXPECT_EQ(oldRow1->geometry(), table->rectOfRow(3));
    delegate.heights.erase(delegate.heights.begin(), delegate.heights.begin() + 4);
    table->removeRows(0, 4);
    EXPECT_EQ(table->selectedRow(), -1) << "the selected row was removed";
    EXPECT_EQ(table->rowWidgetAtRow(0, false)->geometry(), table->rectOfRow(0));
}

TEST_F(RowTableViewTest, OverlaysScrollWithTheRowsAndLetClicksThrough)
{
    auto* overlay = new QWidget;
    // The width of 0 is not used: FullWidth stretches the overlay to the viewport. Its top is a
    // content coordinate, so at offset 20 it appears at 36 - 20 = 16.
    table->addOverlay(overlay, QRect(0, 36, 0, 26), RowTableView::OverlayWidth::FullWidth);
    EXPECT_TRUE(table->hasOverlay(overlay));
    EXPECT_EQ(overlay->width(), table->viewport()->width());
    table->scrollToPoint(QPoint(0, 20));
    EXPECT_EQ(overlay->mapTo(table->viewport(), QPoint(0, 0)), QPoint(0, 16));
    // New row widgets (a longer view) stay below the overlay.
    table->resize(300, 600);
    QApplication::processEvents();
    clickAt(QPoint(40, 48));
    EXPECT_EQ(table->selectedRow(), 1) << "the click went through the overlay";
    // Removal hands the overlay back without a parent, so the caller has to delete it.
    table->removeOverlay(overlay);
    EXPECT_EQ(overlay->parentWidget(), nullptr);
    delete overlay;
}

// The lists' overlay scroller attaches to the table as to any scroll area.
TEST_F(RowTableViewTest, TheOverlayScrollerAttaches)
{
    // The manual clock and scheduler are installed before the scroller is made, so that its timing
    // runs on them and the test moves time by hand instead of waiting.
    ManualClock clock(Date(0));
    ManualScheduler scheduler(clock);
    ScopedClock scopedClock(clock);
    ScopedScheduler scopedScheduler(scheduler);
    auto* scroller = new HVScroller(table.get());
    QApplication::processEvents();
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(table->viewport()->width(), table->width()) << "no scroll bar beside the rows";
    EXPECT_EQ(table->rectOfRow(0).width(), table->width());
    // Scrolling brings the table to offset 100, so content y 120 lies 20 points below the top of
    // the view when it is clicked below.
    wheel({0, -100}, {0, -120});
    EXPECT_EQ(table->visibleRect().top(), 100);
    EXPECT_EQ(table->verticalScrollBar()->maximum(), table->contentHeight() - table->viewport()->height());
    // A click at the right edge once the knob has hidden again reaches the row there (y 120
    // is row 3).
    clock.advance(10);
    ASSERT_FALSE(scroller->isKnobShown());
    clickAt(QPoint(table->viewport()->width() - 3, 120));
    EXPECT_EQ(table->selectedRow(), 3);
}

TEST_F(RowTableViewTest, KeysReachTheListsHandlerFirst)
{
    QTest::keyClick(table.get(), Qt::Key_A);
    QTest::keyClick(table.get(), Qt::Key_Down);
    // With nothing selected the first Down picks row 0 and the second row 1.
    QTest::keyClick(table.get(), Qt::Key_Down);
    EXPECT_EQ(table->keys, (QList<int>{Qt::Key_A, Qt::Key_Down, Qt::Key_Down}));
    EXPECT_EQ(table->selectedRow(), 1) << "the default handling moved the selection";
    // Page Down and End scroll without moving the selection. That is why three Ups are enough to
    // reach row 0 from row 1: the first gets there and the other two stay.
    QTest::keyClick(table.get(), Qt::Key_PageDown);
    EXPECT_EQ(table->visibleRect().top(), 200);
    QTest::keyClick(table.get(), Qt::Key_End);
    // QRect::bottom() is the last line inside the rectangle, hence the 1 added to compare it with
    // a height.
    EXPECT_EQ(table->visibleRect().bottom() + 1, table->contentHeight());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(table.get(), Qt::Key_Up);
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_EQ(table->visibleRect().top(), 0) << "the selected row is scrolled into view";
}

TEST_F(RowTableViewTest, DownStopsBeforeTheFooter)
{
    // Starts on the last selectable row. Down would land on the footer, which the delegate
    // refuses, so the selection stays.
    table->selectRowIndexes({delegate.footer() - 1}, false);
    QTest::keyClick(table.get(), Qt::Key_Down);
    EXPECT_EQ(table->selectedRow(), delegate.footer() - 1);
}

TEST_F(RowTableViewTest, FocusIsSignalled)
{
    QSignalSpy gained(table.get(), &RowTableView::focusGained);
    QSignalSpy lost(table.get(), &RowTableView::focusLost);
    // Qt gives focus events just to widgets of the active window. Activating it may itself move
    // the focus, so the focus is cleared and both spies are emptied before counting starts.
    QApplication::setActiveWindow(table.get());
    table->clearFocus();
    gained.clear();
    lost.clear();
    table->setFocus();
    EXPECT_EQ(gained.count(), 1);
    table->clearFocus();
    EXPECT_EQ(lost.count(), 1);
}

// A drag that the table itself started: the proposal the table computes goes to the
// list, whose answer decides the drop.
TEST_F(RowTableViewTest, ADragInsideTheTableGetsAboveAndOnProposals)
{
    table->simulatedDragSource = table.get();
    std::unique_ptr<QMimeData> data(rowsData({0}));
    const struct { int y; DropProposal expected; } cases[] = {
        // Row 1 is 26 high from y 36: above it up to 6 in, on it to 19, then above row 2.
        {36 + 2, {1, DropPosition::Above}},
        {36 + 6, {1, DropPosition::Above}},
        {36 + 7, {1, DropPosition::On}},
        {36 + 19, {1, DropPosition::On}},
        {36 + 20, {2, DropPosition::Above}},
        {62 + 5, {2, DropPosition::Above}},
        {62 + 18, {2, DropPosition::On}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(dragOver(QPoint(40, c.y), *data)) << c.y;
        ASSERT_FALSE(delegate.proposals.isEmpty());
        EXPECT_EQ(delegate.proposals.last(), c.expected) << "y " << c.y;
    }
    // The widened row's gap proposes "above" it.
    delegate.wideRow = 2;
    // The gap of 12 makes row 2 48 high. y 62 + 10 is still in the gap, while 62 + 12 + 18 is the
    // middle of the 36 point cell and so proposes "on".
    delegate.heights[2] = 48;
    table->noteHeightOfRowsChanged({2});
    dragOver(QPoint(40, 62 + 10), *data);
    EXPECT_EQ(delegate.proposals.last(), (DropProposal{2, DropPosition::Above}));
    dragOver(QPoint(40, 62 + 12 + 18), *data);
    EXPECT_EQ(delegate.proposals.last(), (DropProposal{2, DropPosition::On}));
    EXPECT_TRUE(dropAt(QPoint(40, 62 + 12 + 18), *data));
    EXPECT_EQ(delegate.drops, QList<DropProposal>{(DropProposal{2, DropPosition::On})});
}

TEST_F(RowTableViewTest, ARefusedProposalIsNotTakenAndLeavingIsReported)
{
    table->simulatedDragSource = table.get();
    std::unique_ptr<QMimeData> data(rowsData({0}));
    // The table takes a drag just when the delegate answers with an operation. With None neither
    // the move nor the drop is accepted, and no drop reaches the delegate.
    delegate.answer = DropOperation::None;
    EXPECT_FALSE(dragOver(QPoint(40, 50), *data));
    EXPECT_FALSE(dropAt(QPoint(40, 50), *data));
    EXPECT_TRUE(delegate.drops.isEmpty());
    QDragLeaveEvent leave;
    table->dragLeaveEvent(&leave);
    EXPECT_EQ(delegate.exits, 1);
}

TEST_F(RowTableViewTest, ADragFromAnotherWidgetIsRefused)
{
    QWidget other;
    std::unique_ptr<QMimeData> data(rowsData({0}));
    const struct { const char* name; QObject* source; } cases[] = {
        {"no source (another program)", nullptr},
        {"another widget of this program", &other},
    };
    for (const auto& c : cases) {
        table->simulatedDragSource = c.source;
        EXPECT_FALSE(dragOver(QPoint(40, 50), *data)) << c.name;
        EXPECT_FALSE(dropAt(QPoint(40, 50), *data)) << c.name;
    }
    // The source is checked before the delegate is consulted, so not even a proposal was made.
    EXPECT_TRUE(delegate.proposals.isEmpty());
    EXPECT_TRUE(delegate.drops.isEmpty());
}

TEST_F(RowTableViewTest, ADragOfAnotherTypeIsRefused)
{
    table->simulatedDragSource = table.get();
    QMimeData data;
    // Plain text is not among the types registered in SetUp, so the drag is refused although its
    // source is the table itself.
    data.setText(QStringLiteral("some text"));
    EXPECT_FALSE(dragOver(QPoint(40, 50), data));
    EXPECT_TRUE(delegate.proposals.isEmpty());
}

TEST_F(RowTableViewTest, APressAndMoveOnARowStartsADragOfThatRow)
{
    const QPoint start = table->mapFromContent(table->rectOfRow(3).center());
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // Built by hand so that it reports the left button as held. The 30 points are well beyond Qt's
    // default drag distance, below which a press stays a click.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(0, 30), table->viewport()->mapToGlobal(start + QPoint(0, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    EXPECT_EQ(delegate.written, QList<int>{3});
    EXPECT_EQ(delegate.dragsBegun, 1);
    EXPECT_EQ(delegate.ended, QList<DropOperation>{DropOperation::None}) << "nothing took the offscreen drag";
    // Balances the press above, so that no button is left held.
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 30));
}

TEST_F(RowTableViewTest, RowIndexesRoundTripAndBadDataGivesNone)
{
    // The order is kept as given, not sorted.
    EXPECT_EQ(RowTableView::decodeRowIndexes(RowTableView::encodeRowIndexes({4, 0, 7})), (QList<int>{4, 0, 7}));
    EXPECT_TRUE(RowTableView::decodeRowIndexes(QByteArray("garbage")).isEmpty());
    QByteArray truncated = RowTableView::encodeRowIndexes({1, 2, 3});
    // Cut off inside the last entry, the data yields no rows at all rather than the ones that
    // could still be read.
    truncated.chop(2);
    EXPECT_TRUE(RowTableView::decodeRowIndexes(truncated).isEmpty());
}

TEST_F(RowTableViewTest, ARowRendersIntoAnImage)
{
    // Row 45 lies far below the view and has no widget on screen. The image is in device pixels,
    // so its size is the row's size times the pixel ratio.
    const QImage image = table->renderRow(45);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(table->viewport()->width(), 26) * table->devicePixelRatioF());
    EXPECT_EQ(image.pixelColor(3, 3), kCellColor) << "the cell's background";
    EXPECT_TRUE(table->renderRow(999).isNull());
}

TEST_F(RowTableViewTest, AssistiveTechnologySeesTheRowsInOrder)
{
    // Scrolling down and back up reuses the row widgets, so the order in which they were made need
    // not match the order of the rows. The list must report its children by row all the same.
    table->scrollToPoint(QPoint(0, 500));
    table->scrollToPoint(QPoint(0, 130));
    auto* content = table->viewport()->findChild<RowTableContent*>();
    ASSERT_NE(content, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(content);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), table->liveRowWidgets().size());
    int previous = -1;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        // Position and child must agree in both directions, and each item must name the list as
        // its parent, or a screen reader could lose its place.
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), list);
        const int row = item->object()->property("row").toInt();
        EXPECT_GT(row, previous);
        previous = row;
    }
}

} // namespace
