// The task tree's rows painted into images: a few pixels of the block colours, the shades'
// direction, a device pixel ratio of 2, and pictures of a whole tree for a person to look
// at (saved under the build folder's test-artifacts/).

#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"
#include "util/colours/HVColorManager.h"

#include "TestRowTree.h"

#include <QDir>

#include <gtest/gtest.h>
#include "support/TestPaths.h"

namespace {

const HVColorManager& colors() { return HVColorManager::sharedColorManager(); }
QColor background() { return colors().outOfFocusColor(); }

QImage renderRow(qint32 vector, int width, int height, bool aboveWideRow = false, const QColor& fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter painter(&image);
    HVDataSelectionTableRowView::paintBackground(painter, vector, aboveWideRow, QSize(width, height), 0);
    return image;
}

int lightness(QRgb pixel) { return QColor(pixel).lightness(); }

void save(const QImage& image, const QString& name)
{
    const QDir dir(hvtest::artifactsDir());
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString path = dir.filePath(name);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// A tree of three top-level tasks: the second selected with its first subtask, whose two
// subtasks are selected, then an unselected subtask with one sub-subtask.
TestRowTree sampleTree()
{
    TestRowTree tree;
    tree.codes = {1, 2, 3, 11, 12, 13, 13, 2, 3, 1, 12, 2, 3};
    return tree;
}

TEST(RowBackgroundRenderTest, BlockColourAndGradientDirection)
{
    // A selected tier-2 row between unselected rows: its block at x 16 to W − 1.
    const QImage row = renderRow(21202, 400, 26, false, background());
    EXPECT_EQ(QColor(row.pixel(200, 10)).rgb(), colors().dataSelectionTier2Color().rgb());
    EXPECT_EQ(QColor(row.pixel(200, 25)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_EQ(QColor(row.pixel(15, 10)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_EQ(QColor(row.pixel(399, 10)).rgb(), background().rgb());  // the last column
    EXPECT_EQ(QColor(row.pixel(5, 10)).rgb(), background().rgb());    // left of the block

    // Below a selected top-level row the bevel is strongest at the top edge (angle 90).
    const QImage shaded = renderRow(110101, 400, 26);
    EXPECT_GT(qAlpha(shaded.pixel(200, 0)), qAlpha(shaded.pixel(200, 2)));
    EXPECT_GT(qAlpha(shaded.pixel(200, 2)), qAlpha(shaded.pixel(200, 4)));
    EXPECT_EQ(qAlpha(shaded.pixel(200, 10)), 0);
    // Above a selected top-level row the bevel rises from the bottom (angle −90).
    const QImage rising = renderRow(10111, 400, 26);
    EXPECT_GT(qAlpha(rising.pixel(200, 24)), qAlpha(rising.pixel(200, 21)));
    // The shadow inside a selected tier-2 block's right edge is strongest at that edge.
    EXPECT_LT(lightness(row.pixel(398, 10)), lightness(row.pixel(396, 10)));
}

TEST(RowBackgroundRenderTest, AWidenedRowLeavesTheGapAndDrawsTheArrow)
{
    TestRowTree tree;
    tree.codes = {1, 11, 1};
    tree.widenedRow = 2;
    tree.draggedTiers = 1;
    const QImage image = tree.render(400, background());
    const int gapTop = tree.top(2);
    // The selected row above casts its bevel into the top of the gap; the gap's middle is
    // bare table background right of the arrow; the arrow sits at the top tier.
    EXPECT_LT(lightness(image.pixel(200, gapTop)), lightness(background().rgb()));
    EXPECT_EQ(QColor(image.pixel(200, gapTop + 7)).rgb(), background().rgb());
    EXPECT_LT(lightness(image.pixel(10, gapTop + 4)), lightness(background().rgb()) - 40);
    EXPECT_EQ(QColor(image.pixel(200, gapTop + 11)).rgb(), colors().separatorOverOutOfFocusLight().rgb());
}

TEST(RowBackgroundRenderTest, CrispAtTwiceThePixelRatio)
{
    const QImage image = [] {
        QImage i(QSize(400, 26) * 2, QImage::Format_ARGB32_Premultiplied);
        i.setDevicePixelRatio(2);
        i.fill(background());
        QPainter painter(&i);
        HVDataSelectionTableRowView::paintBackground(painter, 501150, false, QSize(400, 26), 0);
        return i;
    }();
    // The 1-point dark line at y 25 covers exactly device rows 50 and 51.
    EXPECT_EQ(QColor(image.pixel(400, 49)).rgb(), colors().dataSelectionTier1Color().rgb());
    EXPECT_EQ(QColor(image.pixel(400, 50)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_EQ(QColor(image.pixel(400, 51)).rgb(), colors().bevelSeparatorOverOutOfFocusDark().rgb());
    EXPECT_EQ(QColor(image.pixel(797, 20)).rgb(), colors().dataSelectionTier1Color().rgb());
    EXPECT_EQ(QColor(image.pixel(798, 20)).rgb(), background().rgb());
}

TEST(RowBackgroundRenderTest, PicturesOfATree)
{
    TestRowTree tree = sampleTree();
    const QImage still = tree.render(400, background(), 2);
    // Stepped surfaces: each selected row in its tier's colour, from its tier's indent.
    const auto at = [&](int x, int r, int dy) { return QColor(still.pixel(2 * x, 2 * (tree.top(r) + dy))).rgb(); };
    EXPECT_EQ(at(200, 3, 10), colors().dataSelectionTier1Color().rgb());
    EXPECT_EQ(at(200, 4, 10), colors().dataSelectionTier2Color().rgb());
    EXPECT_EQ(at(8, 4, 10), background().rgb());
    EXPECT_EQ(at(200, 5, 10), colors().dataSelectionTier3Color().rgb());
    EXPECT_EQ(at(200, 6, 10), colors().dataSelectionTier3Color().rgb());
    EXPECT_EQ(at(200, 0, 10), background().rgb());
    save(still, QStringLiteral("rowdrawing-tree.png"));

    // The same tree during a drag: the gap opens above the unselected subtask of row 7.
    tree.widenedRow = 7;
    tree.draggedTiers = 1;
    save(tree.render(400, background(), 2), QStringLiteral("rowdrawing-tree-drag.png"));
    tree.widenedRow = tree.taskRows();
    save(tree.render(400, background(), 2), QStringLiteral("rowdrawing-tree-drag-end.png"));
}

} // namespace
