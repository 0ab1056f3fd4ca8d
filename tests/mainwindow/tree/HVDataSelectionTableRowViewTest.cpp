// The task tree's row widget, offscreen: a column of row widgets laid out as the tree lays
// them out, with a test delegate that selects a clicked row and gives the row and its two
// neighbours their new vectors, as the task tree's delegate does.

#include "mainwindow/tree/rowdrawing/DraggedTaskTiersSource.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"
#include "util/colours/HVColorManager.h"

#include "TestRowTree.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

const HVColorManager& colors() { return HVColorManager::sharedColorManager(); }
QColor background() { return colors().outOfFocusColor(); }
int lightness(QRgb pixel) { return QColor(pixel).lightness(); }

// Marks a clicked task row selected (or no longer selected) and refreshes the vectors of
// the rows whose drawing depends on it: the row, the one after it and the one before it.
class SelectingDelegate : public QObject
{
public:
    SelectingDelegate(TestRowTree& tree, std::vector<HVDataSelectionTableRowView*> rows)
        : m_tree(tree)
        , m_rows(std::move(rows))
    {
        for (HVDataSelectionTableRowView* row : m_rows)
            row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto it = std::find(m_rows.begin(), m_rows.end(), watched);
        const int r = int(it - m_rows.begin());
        if (it == m_rows.end() || r >= m_tree.taskRows())
            return false;  // the footer is never selected
        m_tree.toggleSelection(r);
        for (int i : {r, r + 1, r - 1}) {
            if (i < 0 || i >= int(m_rows.size()))
                continue;
            m_rows[size_t(i)]->setDisplayStyleVector(m_tree.vectorOf(i));
            m_rows[size_t(i)]->update();
        }
        return true;
    }

private:
    TestRowTree& m_tree;
    std::vector<HVDataSelectionTableRowView*> m_rows;
};

class RowColumn
{
public:
    explicit RowColumn(TestRowTree& tree, int width = 400)
        : m_tree(tree)
    {
        m_window.setAutoFillBackground(true);
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, background());
        m_window.setPalette(palette);
        m_window.resize(width, tree.totalHeight());
        for (int r = 0; r < tree.rowCount(); ++r) {
            auto* row = new HVDataSelectionTableRowView(&m_window);
            row->setGeometry(0, tree.top(r), width, tree.heightOf(r));
            row->setDisplayStyleVector(tree.vectorOf(r));
            row->setAboveWideRow(tree.aboveWideRow(r));
            rows.push_back(row);
        }
        m_window.show();
    }

    QImage picture() { return m_window.grab().toImage(); }
    QColor pixel(int x, int row, int dy) { return QColor(picture().pixel(x, m_tree.top(row) + dy)); }

    std::vector<HVDataSelectionTableRowView*> rows;

private:
    TestRowTree& m_tree;
    QWidget m_window;
};

TEST(HVDataSelectionTableRowViewTest, AClickedRowShowsItsBlockAndShadesTheRowBelow)
{
    TestRowTree tree;
    tree.codes = {1, 2, 2, 3, 1};
    RowColumn column(tree);
    SelectingDelegate delegate(tree, column.rows);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(column.rows.front()->window()));

    const QColor before = column.pixel(200, 1, 10);
    EXPECT_EQ(before.rgb(), background().rgb());

    QTest::mouseClick(column.rows[1], Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(tree.codes[1], 12);
    EXPECT_EQ(column.rows[1]->displayStyleVector(), 11202);
    EXPECT_EQ(column.rows[2]->displayStyleVector(), 120203);
    EXPECT_EQ(column.rows[0]->displayStyleVector(), 500112);

    const QImage picture = column.picture();
    const auto at = [&](int x, int row, int dy) { return picture.pixel(x, tree.top(row) + dy); };
    // The clicked row's block in the tier-2 colour, its dark left edge at x 15.
    EXPECT_EQ(QColor(at(200, 1, 10)).rgb(), colors().dataSelectionTier2Color().rgb());
    EXPECT_EQ(QColor(at(15, 1, 10)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    // The row below gets the top shade, darkest at its top edge, fading by y 3.
    EXPECT_LT(lightness(at(200, 2, 0)), lightness(at(200, 2, 2)));
    EXPECT_LT(lightness(at(200, 2, 0)), lightness(background().rgb()));
    EXPECT_EQ(QColor(at(200, 2, 10)).rgb(), background().rgb());
    // The row above now closes against the selected block with a dark line from x 15.
    EXPECT_EQ(QColor(at(200, 0, 25)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_EQ(QColor(at(5, 0, 25)).rgb(), colors().separatorOverOutOfFocusLight().rgb());

    // A second click takes the selection away again.
    QTest::mouseClick(column.rows[1], Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(QColor(column.pixel(200, 1, 10)).rgb(), background().rgb());
    EXPECT_EQ(QColor(column.pixel(200, 2, 0)).rgb(), background().rgb());
}

TEST(HVDataSelectionTableRowViewTest, ARowWithoutAVectorPaintsNothing)
{
    TestRowTree tree;
    tree.codes = {11};
    RowColumn column(tree);
    column.rows[0]->setDisplayStyleVector(0);
    column.rows[0]->update();
    EXPECT_EQ(column.pixel(200, 0, 10).rgb(), background().rgb());
    EXPECT_EQ(column.pixel(200, 0, 25).rgb(), background().rgb());
}

class FixedTiers : public DraggedTaskTiersSource
{
public:
    explicit FixedTiers(int tiers) : m_tiers(tiers) {}
    int draggedTaskNumberOfTiers() const override { return m_tiers; }

private:
    int m_tiers;
};

// The widened row under the gap asks its table how many tiers the dragged task has: a
// top-level row below a tier-3 row points at tier 3 while a one-tier task fits there.
TEST(HVDataSelectionTableRowViewTest, TheArrowFollowsTheDraggedTasksTiers)
{
    TestRowTree tree;
    tree.codes = {1, 2, 3, 1};
    tree.widenedRow = 3;
    RowColumn column(tree);
    HVDataSelectionTableRowView* widened = column.rows[3];
    EXPECT_TRUE(column.rows[2]->aboveWideRow());
    const int arrowY = 4;  // the shaft's middle: the arrow's rect starts 3 above the row

    const FixedTiers oneTier(1);
    widened->setDraggedTaskTiersSource(&oneTier);
    EXPECT_EQ(widened->draggedTaskNumberOfTiers(), 1);
    widened->update();
    EXPECT_LT(lightness(column.pixel(40, 3, arrowY).rgb()), lightness(background().rgb()) - 40);
    EXPECT_EQ(column.pixel(10, 3, arrowY).rgb(), background().rgb());

    const FixedTiers twoTiers(2);
    widened->setDraggedTaskTiersSource(&twoTiers);
    widened->update();
    EXPECT_LT(lightness(column.pixel(10, 3, arrowY).rgb()), lightness(background().rgb()) - 40);
    EXPECT_EQ(column.pixel(40, 3, arrowY).rgb(), background().rgb());

    widened->setDraggedTaskTiersSource(nullptr);
    EXPECT_EQ(widened->draggedTaskNumberOfTiers(), 0);
}

} // namespace
