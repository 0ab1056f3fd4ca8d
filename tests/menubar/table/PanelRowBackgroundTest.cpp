// The panel rows' backgrounds: worked rows written as the designers write them, the set of
// vectors that paint, the drawing order, the drop arrow's place, and a few pixels of a row
// painted at the panel's width.

#include "menubar/table/drawing/HVMenuBarTableRowView.h"
#include "menubar/table/drawing/PanelRowBackground.h"

#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include "mainwindow/RecipeText.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Checks the recipes that turn a three-digit row vector, a height and a flag into drawing
// primitives, without opening a window. Three tests compare recipes or arrows with written tables
// or with each other, one checks the vector rule against every combination of the digits 1, 2, 3
// and 5, and another the order of primitives. The last two paint into an image and read pixels
// back, so the path from vector to screen colour is covered too. Positions are in points, and the
// recipes are compared at a width of 400.
constexpr int Row = 36;
// A task row of 36 with a gap of 12 above it. The height itself selects the wide layout, so 47 or
// 49 draws as an ordinary row.
constexpr int Wide = 48;

// One line of the table below: the three inputs of panelRowBackgroundRecipe and the primitives
// they must give.
struct WorkedRow
{
    const char* name;
    // Hundreds are the tier of the row above, tens this row's tier, units the tier of the row
    // below; 5 stands where there is no task row. So 121 is a tier 2 row between two tier 1 rows,
    // 511 a first row, 115 a last row and 255 a footer after tier 2.
    qint32 vector;
    int height;
    // True when the row below is the wide one. For 121 the bottom line then starts at 15 instead
    // of 0 and the two bottom gradients go; 222 draws the same either way.
    bool aboveWideRow;
    // Primitives in drawing order, separated by semicolons. W is the row's width, so W−16 comes to
    // 384 at 400. An empty string means nothing is drawn.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// WorkedRow. Without it a failing case would be printed as raw bytes.
void PrintTo(const WorkedRow& row, std::ostream* os) { *os << row.name; }

// Adjacent string literals are joined with nothing between them, so each piece that is followed by
// another has to end in its own semicolon.
const WorkedRow workedRows[] = {
    {"first_row_tier1", 511, Row, false, "fill tier 1 (0, 0, W, 35); fill dark (0, 35, W, 1)"},
    {"tier1_between_tier1", 111, Row, false, "fill tier 1 (0, 0, W, 35); fill dark (0, 35, W, 1)"},
    {"tier1_last_row", 115, Row, false, "fill tier 1 (0, 0, W, 35); fill dark (0, 35, W, 1)"},
    {"tier2_between_tier1", 121, Row, false,
     "fill tier 2 (16, 0, W−16, 35); fill dark (15, 0, 1, 36); fill dark (0, 35, W, 1);"
     "bevel (12, 0, 3, 36) at 180; shadow (W−3, 0, 3, 35) at 180;"
     "bevel (0, 30, 15, 5) at −90; shadow (15, 32, W, 3) at −90;"
     "bevel (0, 0, 15, 5) at 90; shadow (15, 0, W, 3) at 90"},
    {"tier2_between_tier1_above_gap", 121, Row, true,
     "fill tier 2 (16, 0, W−16, 35); fill dark (15, 0, 1, 36); fill dark (15, 35, W, 1);"
     "bevel (12, 0, 3, 36) at 180; shadow (W−3, 0, 3, 35) at 180;"
     "bevel (0, 0, 15, 5) at 90; shadow (15, 0, W, 3) at 90"},
    {"tier2_after_tier2_before_tier1", 221, Row, false,
     "fill tier 2 (16, 0, W−16, 35); fill dark (15, 0, 1, 36); fill dark (0, 35, W, 1);"
     "bevel (12, 0, 3, 36) at 180; shadow (W−3, 0, 3, 35) at 180;"
     "bevel (0, 30, 15, 5) at −90; shadow (15, 32, W, 3) at −90"},
    {"tier2_after_tier2_before_tier1_above_gap", 221, Row, true,
     "fill tier 2 (16, 0, W−16, 35); fill dark (15, 0, 1, 36); fill dark (15, 35, W, 1);"
     "bevel (12, 0, 3, 36) at 180; shadow (W−3, 0, 3, 35) at 180"},
    {"tier2_between_tier2", 222, Row, false,
     "fill tier 2 (16, 0, W−16, 35); fill dark (15, 0, 1, 36); fill dark (15, 35, W, 1);"
     "bevel (12, 0, 3, 36) at 180; shadow (W−3, 0, 3, 35) at 180"},
    {"tier2_between_tier2_above_gap", 222, Row, true,
     "fill tier 2 (16, 0, W−16, 35); fill dark (15, 0, 1, 36); fill dark (15, 35, W, 1);"
     "bevel (12, 0, 3, 36) at 180; shadow (W−3, 0, 3, 35) at 180"},
    {"tier3_before_tier1", 231, Row, false,
     "fill tier 3 (31, 0, W−31, 35); fill dark (30, 0, 1, 36); fill dark (0, 35, W, 1);"
     "shadow (27, 0, 3, 36) at 180; bevel (W−3, 0, 3, 35) at 180;"
     "bevel (0, 30, 30, 5) at −90; bevel (30, 32, W−31, 3) at −90;"
     "bevel (15, 0, 15, 3) at 90; bevel (13, 0, 2, 2) at 135; shadow (30, 0, W, 3) at 90"},
    {"tier3_before_tier2", 232, Row, false,
     "fill tier 3 (31, 0, W−31, 35); fill dark (30, 0, 1, 36); fill dark (15, 35, W, 1);"
     "shadow (27, 0, 3, 36) at 180; bevel (W−3, 0, 3, 35) at 180;"
     "bevel (15, 32, 15, 3) at −90; bevel (13, 33, 2, 3) at −135; shadow (30, 32, W, 3) at −90;"
     "bevel (15, 0, 15, 3) at 90; bevel (13, 0, 2, 2) at 135; shadow (30, 0, W, 3) at 90"},
    {"tier3_between_tier3", 333, Row, false,
     "fill tier 3 (31, 0, W−31, 35); fill dark (30, 0, 1, 36); fill dark (30, 35, W, 1);"
     "shadow (27, 0, 3, 36) at 180; bevel (W−3, 0, 3, 35) at 180"},

    // The wide row of a drag: the block 12 points down, the gap above it.
    {"wide_tier1", 111, Wide, false,
     "fill tier 1 (0, 12, W, 35); fill dark (0, 47, W, 1); fill dark (0, 11, W, 1);"
     "bevel (0, 6, W, 5) at −90; bevel (0, 0, W, 5) at 90"},
    {"wide_first_row", 511, Wide, false,
     "fill tier 1 (0, 12, W, 35); fill dark (0, 47, W, 1); fill dark (0, 11, W, 1); bevel (0, 6, W, 5) at −90"},
    {"wide_tier2_between_tier2", 122, Wide, false,
     "fill tier 2 (16, 12, W−16, 35); fill dark (15, 12, 1, 36); fill dark (15, 47, W, 1);"
     "fill dark (15, 11, W, 1); bevel (12, 12, 3, 36) at 180;"
     "bevel (15, 8, W, 3) at −90; bevel (13, 9, 2, 3) at −135; bevel (0, 0, W, 5) at 90"},
    {"wide_tier3_before_tier2", 232, Wide, false,
     "fill tier 3 (31, 12, W−31, 35); fill dark (30, 12, 1, 36); fill dark (15, 47, W, 1);"
     "fill dark (30, 11, W, 1); shadow (27, 12, 3, 36) at 180; bevel (W−3, 12, 3, 35) at 180;"
     "bevel (15, 44, 15, 3) at −90; bevel (13, 45, 2, 3) at −135; shadow (30, 44, W, 3) at −90;"
     "shadow (30, 8, W−31, 3) at −90; shadow (28, 9, 2, 3) at −135;"
     "bevel (15, 0, W, 3) at 90; bevel (13, 0, 2, 2) at 135"},
    {"wide_tier2_right_edge_36", 222, Wide, false,
     "fill tier 2 (16, 12, W−16, 35); fill dark (15, 12, 1, 36); fill dark (15, 47, W, 1);"
     "fill dark (15, 11, W, 1); bevel (12, 12, 3, 36) at 180; shadow (W−3, 12, 3, 36) at 180;"
     "bevel (15, 8, W, 3) at −90; bevel (13, 9, 2, 3) at −135;"
     "bevel (15, 0, W, 3) at 90; bevel (13, 0, 2, 2) at 135"},

    // Footers: the shade under the last task, at every height.
    {"footer_after_tier1", 155, 15, false, "bevel (0, 0, W, 5) at 90"},
    {"footer_after_tier2", 255, 15, false, "bevel (15, 0, W, 3) at 90; bevel (13, 0, 2, 2) at 135"},
    {"footer_after_tier2_wide", 255, 35, false, "bevel (15, 0, W, 3) at 90; bevel (13, 0, 2, 2) at 135"},
    {"footer_after_tier3", 355, 15, false, "shadow (30, 0, W, 3) at 90; shadow (28, 0, 2, 2) at 135"},

    // Vectors that paint nothing.
    {"no_vector", 0, Row, false, ""},
    {"two_tiers_deeper", 131, Row, false, ""},
    {"first_row_tier2", 521, Row, false, ""},
    {"next_two_tiers_deeper", 113, Row, false, ""},
    {"four_digits", 1111, Row, false, ""},
    {"negative", -111, Row, false, ""},
};

class PanelWorkedRow : public ::testing::TestWithParam<WorkedRow>
{
};

TEST_P(PanelWorkedRow, DrawsItsPrimitives)
{
    const WorkedRow& row = GetParam();
    const DrawingRecipe actual = panelRowBackgroundRecipe(row.vector, row.height, row.aboveWideRow);
    // The table writes its minus as U+2212, which takes several bytes, so the text has to be
    // decoded as UTF-8.
    const std::vector<DrawingPrimitive> expected = RecipeText::parse(QString::fromUtf8(row.expected));
    EXPECT_TRUE(drawsSame(actual, expected, QSizeF(400, row.height)))
        << "  drawn: " << describeRecipe(actual).toStdString() << "\n  expected: " << row.expected;
}

// The row's name becomes part of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PanelRowBackground, PanelWorkedRow, ::testing::ValuesIn(workedRows),
                         [](const ::testing::TestParamInfo<WorkedRow>& info) { return info.param.name; });

// The rule of the painted vectors: a first row of tier 1, a task row at most one tier
// deeper than the row above with a next row at most one tier deeper than it, a footer
// after a task row.
bool paintsByRule(int p, int c, int n)
{
    // A footer needs a task row above it and nothing below: 155, 255 and 355 paint, 555 does not.
    if (c == 5)
        return n == 5 && p != 5;
    // With no row above, only tier 1 may start the list, which rules out 521. Otherwise 131 fails
    // because 3 is more than 1 + 1, while going back up by any number of tiers, as in 311, is
    // allowed.
    const bool ownOk = p == 5 ? c == 1 : c <= p + 1;
    return ownOk && (n == 5 || n <= c + 1);
}

TEST(PanelRowBackground, ThirtyFiveVectorsPaintAndNoOther)
{
    int painted = 0;
    for (int p : {1, 2, 3, 5})
        for (int c : {1, 2, 3, 5})
            for (int n : {1, 2, 3, 5}) {
                // Builds the vector from its digits: 2, 3 and 1 give 231.
                const qint32 v = p * 100 + c * 10 + n;
                const bool expected = paintsByRule(p, c, n);
                EXPECT_EQ(panelRowVectorPaints(v), expected) << v;
                // The predicate and the recipe must agree: a vector that paints has at least one
                // primitive, and one that does not has none.
                EXPECT_EQ(panelRowBackgroundRecipe(v, Row, false).empty(), !expected) << v;
                painted += expected ? 1 : 0;
            }
    // Three footers, 3 first rows, 7 rows after tier 1 and 11 each after tiers 2 and 3. The fixed
    // total also catches a mistake in paintsByRule itself.
    EXPECT_EQ(painted, 35);
    // Digits outside the set, too few or too many digits, and the negative of a vector that does
    // paint.
    for (qint32 v : {0, 4, 99, 100, 411, 514, 1000, -511})
        EXPECT_FALSE(panelRowVectorPaints(v)) << v;
}

// Block first, then the lines, then the gradients.
TEST(PanelRowBackground, DrawsTheBlockThenTheLinesThenTheGradients)
{
    for (int p : {1, 2, 3, 5})
        for (int c : {1, 2, 3})
            for (int n : {1, 2, 3, 5})
                for (int height : {Row, Wide})
                    for (bool above : {false, true}) {
                        const qint32 v = p * 100 + c * 10 + n;
                        const DrawingRecipe recipe = panelRowBackgroundRecipe(v, height, above);
                        // Stage 0 is the block, 1 a dark line, 2 a gradient. The stage may stay or
                        // rise along a recipe but not fall. Vectors that paint nothing give an
                        // empty recipe and pass through.
                        int stage = 0;
                        for (const DrawingPrimitive& primitive : recipe) {
                            int s = 2;
                            if (primitive.kind == DrawingPrimitive::Kind::Fill)
                                s = primitive.paint == RecipePaint::SeparatorDark ? 1 : 0;
                            EXPECT_GE(s, stage) << v << " at " << height << ": " << describeRecipe(recipe).toStdString();
                            stage = s;
                        }
                    }
}

TEST(PanelRowBackground, OnlyTheWideHeightWidensATaskRow)
{
    for (int height : {0, 15, 35, 36, 47, 49})
        EXPECT_TRUE(drawsSame(panelRowBackgroundRecipe(121, height, false), panelRowBackgroundRecipe(121, Row, false)))
            << height;
    EXPECT_FALSE(drawsSame(panelRowBackgroundRecipe(121, Wide, false), panelRowBackgroundRecipe(121, Row, false)));
}

struct ArrowCase
{
    qint32 vector;
    int height;
    int tiers;
    // Top left corner of the arrow, or empty when no arrow is drawn.
    std::optional<QPoint> at;
};

TEST(PanelRowBackground, TheDropArrowPointsWhereTheTaskWouldLand)
{
    // In these cases the arrow takes the deeper tier of the row above and this row while that tier
    // plus tiers − 1 stays within 3, and otherwise this row's own tier. For 322, one tier gives x
    // = 30, but two would reach tier 4, so x falls back to 15. Footers fall back to 0. Heights 36
    // and 15 have no arrow.
    const ArrowCase cases[] = {
        {111, Wide, 1, QPoint(0, -3)},   {511, Wide, 3, QPoint(0, -3)},   {211, Wide, 1, QPoint(15, -3)},
        {211, Wide, 2, QPoint(15, -3)},  {211, Wide, 3, QPoint(0, -3)},   {311, Wide, 1, QPoint(30, -3)},
        {311, Wide, 2, QPoint(0, -3)},   {322, Wide, 1, QPoint(30, -3)},  {322, Wide, 2, QPoint(15, -3)},
        {123, Wide, 1, QPoint(15, -3)},  {255, 35, 1, QPoint(15, 0)},     {255, 35, 2, QPoint(15, 0)},
        {255, 35, 3, QPoint(0, 0)},      {355, 35, 1, QPoint(30, 0)},     {355, 35, 2, QPoint(0, 0)},
        {155, 35, 3, QPoint(0, 0)},      {111, Row, 1, std::nullopt},     {255, 15, 1, std::nullopt},
    };
    for (const ArrowCase& c : cases) {
        const std::optional<DrawingPrimitive> arrow = panelRowDropArrow(c.vector, c.height, c.tiers);
        // ASSERT rather than EXPECT, because both optionals are dereferenced below and testing
        // arrow alone is enough only once they agree.
        ASSERT_EQ(arrow.has_value(), c.at.has_value()) << c.vector << " at " << c.height;
        if (!arrow)
            continue;
        EXPECT_EQ(arrow->kind, DrawingPrimitive::Kind::Image);
        EXPECT_EQ(arrow->imageId, RecipeImage::DropAboveArrow);
        EXPECT_EQ(arrow->opacityPerMille, 800);
        EXPECT_EQ(arrow->rect.resolve(QSizeF(400, c.height)), QRectF(QRectF(*c.at, QSizeF(30, 15))))
            << c.vector << " with " << c.tiers << " tiers";
    }
}

// Takes a position in points and reads the first device pixel there: (15, 10) at 2x is (30, 20).
// The ratio is cut to an integer, so only whole ratios work.
QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x * int(image.devicePixelRatio()), y * int(image.devicePixelRatio()));
}

// The pixel ratio is set before the painter is opened, so the row is painted in points on an image
// of ratio times as many pixels. The white fill makes untouched pixels recognisable.
QImage paintedRow(qint32 vector, int height, qreal ratio)
{
    QImage image(QSize(400, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    HVMenuBarTableRowView::paintBackground(painter, vector, false, QSize(400, height), 1);
    return image;
}

TEST(PanelRowBackground, PaintsTheBlockAndItsLineCrispAtTwiceThePixelRatio)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const QRgb line = colors.bevelSeparatorOverOutOfFocusDark().rgb();
    const QRgb block = colors.dataSelectionTier2Color().rgb();
    for (qreal ratio : {1.0, 2.0}) {
        const QImage row = paintedRow(122, Row, ratio);
        // At y = 10 the samples lie below the gradients along the top edge, and x = 5 is left of
        // the bevel that starts at 12.
        EXPECT_EQ(pixel(row, 5, 10).rgb(), QColor(Qt::white).rgb()) << "the indent stays unpainted";
        EXPECT_EQ(pixel(row, 15, 10).rgb(), line) << "the left edge line";
        EXPECT_EQ(pixel(row, 200, 10).rgb(), block) << "the block";
        EXPECT_EQ(pixel(row, 200, 35).rgb(), line) << "the bottom line";
        // The last device pixel of the block's bottom row at 2x still belongs to the block.
        EXPECT_EQ(row.pixelColor(int(200 * ratio), int(35 * ratio) - 1).rgb(), block);
    }
}

TEST(PanelRowBackground, AVectorThatPaintsNothingLeavesTheRowUnpainted)
{
    const QImage row = paintedRow(0, Row, 1.0);
    // Two opposite corners and the middle; at ratio 1 points and device pixels coincide, so the
    // image is read directly.
    for (QPoint p : {QPoint(0, 0), QPoint(200, 17), QPoint(399, 35)})
        EXPECT_EQ(row.pixelColor(p), QColor(Qt::white));
}

} // namespace
