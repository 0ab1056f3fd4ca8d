// The selected row's highlight: its recipe by width and tier, its place over the table, and
// that clicks pass through it to the row below.

#include "menubar/table/drawing/HVMenuBarRowHighlightView.h"
#include "menubar/table/drawing/PanelRowHighlight.h"

#include "controls/table/RowTableView.h"
#include "util/colours/HVColorManager.h"

#include "controls/DemoRowDelegate.h"
#include "mainwindow/RecipeText.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Turns each step into text, so that a failed comparison can print the drawn and the expected
// recipe together.
QStringList described(HighlightRecipe recipe)
{
    QStringList lines;
    for (const HighlightStep& step : recipe)
        lines << describeHighlightStep(step);
    return lines;
}

HighlightStep artworkStep(HighlightStep::Kind kind, HighlightArtwork art, RecipeRect rect)
{
    HighlightStep step;
    step.kind = kind;
    step.artwork = art;
    step.rect = rect;
    return step;
}

// Builds an expected recipe from strip text. Each parsed primitive becomes a step whose rect
// repeats the primitive's own, with kind and artwork left at their defaults. The artwork step goes
// last because expectSteps compares the steps in order.
std::vector<HighlightStep> withStrips(const char* strips, HighlightStep art)
{
    std::vector<HighlightStep> steps;
    for (const DrawingPrimitive& p : RecipeText::parse(QString::fromUtf8(strips))) {
        HighlightStep step;
        step.primitive = p;
        step.rect = p.rect;
        steps.push_back(step);
    }
    steps.push_back(art);
    return steps;
}

// Given both end iterators, std::equal compares the lengths too, so a missing or extra step fails
// the test instead of being read past the end.
void expectSteps(HighlightRecipe actual, const std::vector<HighlightStep>& expected)
{
    EXPECT_TRUE(std::equal(actual.begin(), actual.end(), expected.begin(), expected.end()))
        << "  drawn: " << described(actual).join(QStringLiteral("; ")).toStdString()
        << "\n  expected: " << described(expected).join(QStringLiteral("; ")).toStdString();
}

// The full width with no offset. An offset of 15 on the same base means the width plus 15, so a
// 420-point view gives 435.
constexpr RecipeLength W(RecipeLength::Base::Width, 0);

TEST(PanelRowHighlight, TierOneIsTheWholeImageAtTheStandardWidthAndThreePartsOtherwise)
{
    expectSteps(panelRowHighlightRecipe(400, 1),
                {artworkStep(HighlightStep::Kind::WholeImage, HighlightArtwork::Tier1, {0, 0, W, 108})});
    // 399 and 401 lie directly beside the standard 400, so a range check in place of an exact
    // match would fail here.
    for (int width : {399, 401, 420, 700})
        expectSteps(panelRowHighlightRecipe(width, 1),
                    {artworkStep(HighlightStep::Kind::ThreePartImage, HighlightArtwork::Tier1, {0, 0, W, 108})});
}

TEST(PanelRowHighlight, DeeperTiersCoverTheBlocksShadingBeforeTheirArtwork)
{
    // The Part's rectangles in the view's upward coordinates, turned into ours (y from the
    // top of the 108-point view): (x, 69, W − x, 3) is our (x, 36, W − x, 3), (x, 37, ...)
    // our (x, 68, ...), the right strip (W − 3, 37, 3, 35) our (W − 3, 36, 3, 35).
    for (int width : {400, 420}) {
        // The artwork starts at -15 and is W+15 wide, so its right edge still lands on W: at 420
        // it runs from -15 to 420.
        expectSteps(panelRowHighlightRecipe(width, 2),
                    withStrips("fill tier 2 (16, 36, W−16, 3); fill tier 2 (16, 68, W−16, 3);"
                               "fill tier 2 (W−3, 36, 3, 35); shadow (W−3, 36, 3, 35) at 180",
                               artworkStep(HighlightStep::Kind::ThreePartImage, HighlightArtwork::TierX,
                                           {-15, 0, RecipeLength(RecipeLength::Base::Width, 15), 108})));
        // The tier 3 strips start 15 points further right than those of tier 2 (31 against 16),
        // while the artwork is back at 0 with the plain width.
        expectSteps(panelRowHighlightRecipe(width, 3),
                    withStrips("fill tier 3 (31, 36, W−31, 3); fill tier 3 (31, 68, W−31, 3);"
                               "fill tier 3 (W−3, 36, 3, 35); shadow (W−3, 36, 3, 35) at 180",
                               artworkStep(HighlightStep::Kind::ThreePartImage, HighlightArtwork::TierX,
                                           {0, 0, W, 108})));
    }
}

TEST(PanelRowHighlight, TheHighlightCoversTheRowAboveTheRowAndTheRowBelow)
{
    const HighlightRecipe tier2 = panelRowHighlightRecipe(420, 2);
    EXPECT_EQ(tier2.back().rect.resolve(QSizeF(420, 108)), QRectF(-15, 0, 435, 108));
    EXPECT_EQ(PanelRowHighlightGeometry::topOfHighlightForRow(0), -36);
    // The highlight starts one 36-point row above its own row: 5 * 36 - 36 = 144. For row 0 that
    // puts it at -36, above the content.
    EXPECT_EQ(PanelRowHighlightGeometry::topOfHighlightForRow(5), 144);
}

class HighlightOverTable : public ::testing::Test
{
protected:
    HighlightOverTable()
    {
        delegate.heights.assign(20, 36);
        delegate.heights.push_back(15);
        table.setDelegate(&delegate);
        table.resize(400, 300);
        table.show();
        QApplication::processEvents();
    }
    // Detaches the delegate before the members are destroyed, so the table has none to call while
    // it is torn down.
    ~HighlightOverTable() override { table.setDelegate(nullptr); }

    DemoRowDelegate delegate;
    RowTableView table;
    // Declared after the table so that it is destroyed first. Once placed it is a child widget
    // under the table's viewport, and a parent that went first would delete this member itself.
    HVMenuBarRowHighlightView highlight;
};

TEST_F(HighlightOverTable, LiesOverThreeRowsAndFadesInWhenFirstPlaced)
{
    // Row 3 starts at 108, so the highlight spans 72 to 180 in the content: rows 2, 3 and 4.
    highlight.placeOverRow(table, 3, 2);
    EXPECT_TRUE(table.hasOverlay(&highlight));
    EXPECT_EQ(highlight.highlightedRowTier(), 2);
    EXPECT_EQ(highlight.alphaValue(), 0.0);
    highlight.finishAnimations();
    EXPECT_EQ(highlight.alphaValue(), 1.0);
    QApplication::processEvents();
    const QPoint topLeft = table.mapToContent(highlight.mapTo(table.viewport(), QPoint(0, 0)));
    EXPECT_EQ(QRect(topLeft, highlight.size()), QRect(0, 72, table.viewport()->width(), 108));

    // Moving it keeps it shown.
    highlight.placeOverRow(table, 5, 1);
    EXPECT_EQ(highlight.alphaValue(), 1.0);
    highlight.removeFromTable(true);
    EXPECT_TRUE(table.hasOverlay(&highlight)) << "it fades out first";
    highlight.finishAnimations();
    EXPECT_FALSE(table.hasOverlay(&highlight));
}

TEST_F(HighlightOverTable, ClicksOnTheHighlightReachTheRowBelow)
{
    // Over row 2 the highlight covers 36 to 144, so the click at y 120 lies both inside it and in
    // row 3.
    highlight.placeOverRow(table, 2, 1);
    highlight.finishAnimations();
    QApplication::processEvents();
    // A point inside the highlight over row 3 (y 108 to 144 in the content).
    const QPoint inRow3 = table.mapFromContent(QPoint(200, 120));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, inRow3);
    EXPECT_EQ(table.selectedRow(), 3);
}

TEST_F(HighlightOverTable, PaintsTheSelectedRowLighterThanItsNeighbours)
{
    highlight.placeOverRow(table, 4, 1);
    highlight.finishAnimations();
    QImage image(highlight.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(HVColorManager::sharedColorManager().dataSelectionTier1Color());
    highlight.render(&image);
    // The three samples lie in the row above (0 to 36), in the middle of the selected row (36 to
    // 72) and just under its lower edge.
    const QColor above = image.pixelColor(200, 10);
    const QColor row = image.pixelColor(200, 54);
    const QColor shadeBelow = image.pixelColor(200, 73);
    EXPECT_GT(row.lightness(), above.lightness());
    EXPECT_LT(shadeBelow.lightness(), above.lightness());

    // The highlight lies over the row's cell: its text stays dark (it read as a disabled row
    // under a strong wash). Every tier's artwork.
    for (int tier : {1, 2, 3}) {
        highlight.placeOverRow(table, 4, tier);
        highlight.finishAnimations();
        const QColor text = HVColorManager::sharedColorManager().darkText();
        image.fill(text);
        // DrawChildren alone leaves out the widget's own background, so the text colour filled in
        // before stays what the highlight is blended over. The fill is repeated for each tier, or
        // the washes would add up.
        highlight.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor underHighlight = image.pixelColor(200, 54);
        EXPECT_LT(underHighlight.lightness(), text.lightness() + 45)
            << "tier " << tier << ": " << underHighlight.name().toStdString() << " over " << text.name().toStdString();
    }
}

} // namespace
