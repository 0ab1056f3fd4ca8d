// The task tree's row widgets inside the shared table view, offscreen: a small tree whose
// test delegate marks a clicked row selected and gives that row and its two neighbours
// their new vectors, as the task tree's delegate does.

#include "controls/table/RowTableView.h"
#include "mainwindow/tree/rowdrawing/DraggedTaskTiersSource.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"
#include "util/colours/HVColorManager.h"

#include "TestRowTree.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const HVColorManager& colors() { return HVColorManager::sharedColorManager(); }
int lightness(QRgb pixel) { return QColor(pixel).lightness(); }

class TreeDelegate : public RowTableDelegate, public DraggedTaskTiersSource
{
public:
    explicit TreeDelegate(TestRowTree& tree) : m_tree(tree) {}

    int numberOfRows(const RowTableView&) const override { return m_tree.rowCount(); }
    int heightOfRow(const RowTableView&, int row) const override { return m_tree.heightOf(row); }
    int kindOfRow(const RowTableView&, int row) const override { return row == m_tree.taskRows() ? 1 : 0; }
    QWidget* makeRowWidget(RowTableView&, int) override
    {
        auto* row = new HVDataSelectionTableRowView;
        row->setDraggedTaskTiersSource(this);
        return row;
    }
    QWidget* makeCellWidget(RowTableView&, int kind) override { return kind == 0 ? new QWidget : nullptr; }
    void configureRow(RowTableView&, int row, QWidget* rowWidget, QWidget*) override
    {
        auto* view = static_cast<HVDataSelectionTableRowView*>(rowWidget);
        view->setDisplayStyleVector(m_tree.vectorOf(row));
        view->setAboveWideRow(m_tree.aboveWideRow(row));
        view->update();
    }
    // A click marks the task selected; the row, the one after it and the one before it get
    // their new vectors (only rows that have a widget).
    bool shouldSelectRow(RowTableView& table, int row) override
    {
        if (row >= m_tree.taskRows())
            return false;
        if (m_tree.codes[size_t(row)] < 10)
            m_tree.toggleSelection(row);
        for (int r : {row, row + 1, row - 1}) {
            if (auto* view = static_cast<HVDataSelectionTableRowView*>(table.rowWidgetAtRow(r, false))) {
                view->setDisplayStyleVector(m_tree.vectorOf(r));
                view->update();
            }
        }
        return true;
    }
    int draggedTaskNumberOfTiers() const override { return m_tree.draggedTiers; }

private:
    TestRowTree& m_tree;
};

TEST(HVDataSelectionTableRowViewInTableTest, AClickedRowShowsItsBlockAndShadesTheRowBelow)
{
    TestRowTree tree;
    tree.codes = {1, 2, 3, 2, 1};
    TreeDelegate delegate(tree);
    RowTableView table;
    table.resize(400, 300);
    table.setDelegate(&delegate);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

    const QRect clicked = table.rectOfRow(2);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.mapFromContent(clicked.center()));
    EXPECT_EQ(table.selectedRow(), 2);
    EXPECT_EQ(tree.codes[2], 13);
    auto* row = static_cast<HVDataSelectionTableRowView*>(table.rowWidgetAtRow(2, false));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->displayStyleVector(), 21302);
    EXPECT_EQ(static_cast<HVDataSelectionTableRowView*>(table.rowWidgetAtRow(3, false))->displayStyleVector(), 130201);
    EXPECT_EQ(static_cast<HVDataSelectionTableRowView*>(table.rowWidgetAtRow(1, false))->displayStyleVector(), 10213);

    const QImage picture = table.viewport()->grab().toImage();
    const auto at = [&](int x, int r, int dy) {
        return picture.pixel(table.mapFromContent(QPoint(x, table.rectOfRow(r).top() + dy)));
    };
    // The clicked row's block in the tier-3 colour, and no highlight of the table's own.
    EXPECT_EQ(QColor(at(200, 2, 10)).rgb(), colors().dataSelectionTier3Color().rgb());
    EXPECT_EQ(QColor(at(30, 2, 10)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    // The row below gets the top shade, darkest at its top edge.
    EXPECT_LT(lightness(at(200, 3, 0)), lightness(at(200, 3, 2)));
    EXPECT_LT(lightness(at(200, 3, 0)), lightness(at(200, 3, 10)));
    // The row above closes against the block with a dark line from x 30.
    EXPECT_EQ(QColor(at(200, 1, 25)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_EQ(QColor(at(20, 1, 25)).rgb(), colors().separatorOverOutOfFocusLight().rgb());
}

// During a drag the widened row under the gap is 38 high; it asks the table's delegate for
// the dragged task's tiers and puts the arrow at the tier where the task would land.
TEST(HVDataSelectionTableRowViewInTableTest, TheWidenedRowShowsTheGapAndTheArrow)
{
    TestRowTree tree;
    tree.codes = {1, 2, 3, 1};
    tree.widenedRow = 3;
    tree.draggedTiers = 1;
    TreeDelegate delegate(tree);
    RowTableView table;
    table.resize(400, 300);
    table.setDelegate(&delegate);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    EXPECT_EQ(table.rectOfRow(3).height(), 38);
    auto* above = static_cast<HVDataSelectionTableRowView*>(table.rowWidgetAtRow(2, false));
    ASSERT_NE(above, nullptr);
    EXPECT_TRUE(above->aboveWideRow());

    const QImage picture = table.viewport()->grab().toImage();
    const auto at = [&](int x, int r, int dy) {
        return picture.pixel(table.mapFromContent(QPoint(x, table.rectOfRow(r).top() + dy)));
    };
    const int gap = lightness(at(200, 3, 7));  // bare table background in the gap
    EXPECT_LT(lightness(at(40, 3, 4)), gap - 40);  // the arrow at tier 3 (x 30)
    EXPECT_EQ(lightness(at(10, 3, 4)), gap);
    EXPECT_EQ(QColor(at(200, 3, 11)).rgb(), colors().separatorOverOutOfFocusLight().rgb());
    EXPECT_EQ(QColor(at(200, 3, 37)).rgb(), colors().separatorOverOutOfFocusLight().rgb());
}

} // namespace
