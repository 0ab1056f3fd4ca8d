// Rules every case of the task tree background keeps, swept over all 216 vectors, the
// heights 26 and 38 and both values of aboveWideRow.

#include "mainwindow/tree/rowdrawing/RowBackgroundEngine.h"
#include "mainwindow/tree/rowdrawing/RowStyleVector.h"

#include "RecipeText.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace RowStyle;

std::string text(std::optional<DrawingRecipe> recipe)
{
    return recipe ? describeRecipe(*recipe).toStdString() : std::string("(no case)");
}

// The vectors that have a case, built from the rule in words: a tier-1 row after any code
// with a next code of 1, 2, 11, 12 or 50; a tier-2 row after any task code; a tier-3 row
// after a tier-2 or tier-3 code; and the footer after any task code.
std::vector<qint32> caseVectors()
{
    const std::vector<int> taskCodes = {1, 2, 3, 11, 12, 13};
    std::vector<qint32> vectors;
    for (int p : {1, 2, 3, 11, 12, 13, 50})
        for (int c : {1, 11})
            for (int n : {1, 2, 11, 12, 50})
                vectors.push_back(vectorOf(p, c, n));
    for (int p : taskCodes)
        for (int c : {2, 12})
            for (int n : {1, 2, 3, 11, 12, 13, 50})
                vectors.push_back(vectorOf(p, c, n));
    for (int p : {2, 3, 12, 13})
        for (int c : {3, 13})
            for (int n : {1, 2, 3, 11, 12, 13, 50})
                vectors.push_back(vectorOf(p, c, n));
    for (int p : taskCodes)
        vectors.push_back(vectorOf(p, NoRow, NoRow));
    return vectors;
}

std::vector<qint32> taskRowVectors()
{
    std::vector<qint32> vectors;
    for (qint32 v : caseVectors())
        if (v % 10000 / 100 != NoRow)
            vectors.push_back(v);
    return vectors;
}

DrawingRecipe recipeOf(qint32 vector, int height, bool flag)
{
    const std::optional<DrawingRecipe> recipe = rowBackgroundRecipe(vector, height, flag);
    EXPECT_TRUE(recipe.has_value()) << vector;
    return recipe.value_or(DrawingRecipe());
}

int count(DrawingRecipe recipe, const DrawingPrimitive& primitive)
{
    return int(std::count(recipe.begin(), recipe.end(), primitive));
}

bool contains(DrawingRecipe recipe, const char* listed)
{
    for (const DrawingPrimitive& p : RecipeText::parse(QString::fromUtf8(listed)))
        if (count(recipe, p) == 0)
            return false;
    return true;
}

TEST(RowBackgroundCasesTest, ExactlyTheListedVectorsHaveACase)
{
    const std::vector<qint32> expected = caseVectors();
    ASSERT_EQ(expected.size(), 216u);
    const std::set<qint32> expectedSet(expected.begin(), expected.end());
    EXPECT_EQ(RowBackgroundEngine::shared().caseCount(), 216);

    int found = 0;
    for (qint32 v = -20; v <= 520000; ++v) {
        const bool hasCase = rowBackgroundRecipe(v, TaskRowHeight, false).has_value();
        found += hasCase ? 1 : 0;
        if (hasCase != (expectedSet.count(v) == 1))
            ADD_FAILURE() << v << (hasCase ? " has a case" : " has no case");
    }
    EXPECT_EQ(found, 216);
    for (qint32 v : {0, -1, -10101, 10103, 10113, 10301, 500201, 5050, 505050, 101, 2147483647})
        EXPECT_FALSE(rowBackgroundRecipe(v, TaskRowHeight, false).has_value()) << v;
}

// A case is compiled when a row first asks for it, once, however many threads ask at once,
// and draws what every later look-up draws.
TEST(RowBackgroundCasesTest, ACaseIsCompiledOnceWhenFirstAsked)
{
    const RowBackgroundEngine engine;
    EXPECT_EQ(engine.casesCompiled(), 0) << "nothing compiled before a row asks";
    constexpr qint32 vector = vectorOf(1, 2, 3);
    std::vector<std::thread> threads;
    std::vector<const DrawingPrimitive*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&engine, &seen, i] {
            const std::optional<DrawingRecipe> recipe = engine.recipe(vector, TaskRowHeight, false);
            seen[i] = recipe ? recipe->data() : nullptr;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(engine.casesCompiled(), 1);
    for (const DrawingPrimitive* primitives : seen)
        EXPECT_EQ(primitives, seen.front()) << "every thread reads the one compiled case";
    EXPECT_EQ(text(engine.recipe(vector, TaskRowHeight, false)),
              text(rowBackgroundRecipe(vector, TaskRowHeight, false)));
    EXPECT_EQ(engine.casesCompiled(), 1);
    engine.recipe(vector, WidenedRowHeight, false);
    engine.recipe(vector, TaskRowHeight, true);
    EXPECT_EQ(engine.casesCompiled(), 3) << "each layout is a case of its own";
    EXPECT_FALSE(engine.recipe(vectorOf(1, 3, 1), TaskRowHeight, false).has_value());
    EXPECT_EQ(engine.casesCompiled(), 3) << "a vector without a case compiles nothing";
}

TEST(RowBackgroundCasesTest, NoCaseDrawsMoreThanThirteenPrimitives)
{
    size_t most = 0;
    for (qint32 v : caseVectors())
        for (int h : {TaskRowHeight, WidenedRowHeight})
            for (bool flag : {false, true})
                most = std::max(most, recipeOf(v, h, flag).size());
    EXPECT_EQ(most, 13u);
}

TEST(RowBackgroundCasesTest, NothingReachesTheLastColumnOrLeavesTheRow)
{
    for (qint32 v : caseVectors()) {
        for (int h : {TaskRowHeight, WidenedRowHeight}) {
            for (bool flag : {false, true}) {
                for (int width : {33, 120, 400}) {
                    const QSizeF bounds(width, h);
                    for (const DrawingPrimitive& p : recipeOf(v, h, flag)) {
                        const QRectF r = p.rect.resolve(bounds);
                        EXPECT_GT(r.height(), 0) << v << " " << describePrimitive(p).toStdString();
                        EXPECT_GE(r.left(), 0) << v << " " << describePrimitive(p).toStdString();
                        EXPECT_LE(r.right(), width - 1) << v << " W " << width << " "
                                                        << describePrimitive(p).toStdString();
                        EXPECT_GE(r.top(), 0) << v << " " << describePrimitive(p).toStdString();
                        EXPECT_LE(r.bottom(), h) << v << " " << describePrimitive(p).toStdString();
                    }
                }
            }
        }
    }
}

TEST(RowBackgroundCasesTest, OnlyAHeightOfExactly38Widens)
{
    for (qint32 v : caseVectors()) {
        for (bool flag : {false, true}) {
            const DrawingRecipe normal = recipeOf(v, TaskRowHeight, flag);
            for (int h : {15, 25, 37, 39, 52}) {
                const DrawingRecipe other = recipeOf(v, h, flag);
                EXPECT_TRUE(std::equal(normal.begin(), normal.end(), other.begin(), other.end()))
                    << v << " at " << h;
            }
        }
    }
}

TEST(RowBackgroundCasesTest, AWidenedRowIgnoresTheFlag)
{
    for (qint32 v : caseVectors()) {
        const DrawingRecipe without = recipeOf(v, WidenedRowHeight, false);
        const DrawingRecipe with = recipeOf(v, WidenedRowHeight, true);
        EXPECT_TRUE(std::equal(without.begin(), without.end(), with.begin(), with.end())) << v;
    }
}

TEST(RowBackgroundCasesTest, TheFooterDrawsOnlyTheLastRowsShadeAtEveryHeight)
{
    for (int p : {1, 2, 3, 11, 12, 13}) {
        const qint32 v = vectorOf(p, NoRow, NoRow);
        const DrawingRecipe base = recipeOf(v, FooterHeight, false);
        for (int h : {WidenedFooterHeight, TaskRowHeight, WidenedRowHeight})
            for (bool flag : {false, true}) {
                const DrawingRecipe other = recipeOf(v, h, flag);
                EXPECT_TRUE(std::equal(base.begin(), base.end(), other.begin(), other.end())) << v << " at " << h;
            }
        EXPECT_EQ(base.empty(), !isSelected(p)) << v;
    }
}

// Within each family the row below counts only by what shows of it: next codes that draw
// the same are listed together, by own code.
TEST(RowBackgroundCasesTest, NextCodesThatDrawTheSame)
{
    struct Group
    {
        std::vector<int> own;
        std::vector<int> nextCodes;
    };
    const Group groups[] = {
        {{1}, {1, 2, 50}},
        {{11}, {1, 2, 11, 12, 50}},
        {{2}, {2, 3, 50}},
        {{12}, {2, 3, 12, 13, 50}},
        {{3}, {3, 50}},
        {{13}, {3, 13, 50}},
    };
    // Two widened vectors carry the guide line through the gap; their neighbours do not. A
    // lone row is never widened.
    const std::set<qint32> ownGapLine = {11212, 21202};
    for (const Group& group : groups) {
        for (int own : group.own) {
            for (int p : {1, 2, 3, 11, 12, 13, 50}) {
                const qint32 first = vectorOf(p, own, group.nextCodes.front());
                if (!decodeCaseVector(first))
                    continue;
                for (int h : {TaskRowHeight, WidenedRowHeight}) {
                    for (bool flag : {false, true}) {
                        const DrawingRecipe reference = recipeOf(first, h, flag);
                        for (int n : group.nextCodes) {
                            const qint32 v = vectorOf(p, own, n);
                            const auto special = [&](qint32 x) {
                                return ownGapLine.count(x) == 1 || (p == NoRow && x % 100 == NoRow);
                            };
                            const bool exception = h == WidenedRowHeight && v != first
                                                   && (special(v) || special(first));
                            EXPECT_EQ(drawsSame(recipeOf(v, h, flag), reference), !exception)
                                << v << " vs " << first << " at " << h << " flag " << flag;
                        }
                    }
                }
            }
        }
    }
}

TEST(RowBackgroundCasesTest, AboveTheGapARowDrawsAsAboveAnUnselectedRowOfItsTier)
{
    for (qint32 v : taskRowVectors()) {
        const Codes codes = *decodeCaseVector(v);
        const qint32 asIf = vectorOf(codes.previous, codes.own, tierOf(codes.own));
        EXPECT_TRUE(drawsSame(recipeOf(v, TaskRowHeight, true), recipeOf(asIf, TaskRowHeight, false)))
            << v << " with the flag: " << text(rowBackgroundRecipe(v, TaskRowHeight, true)) << "\n"
            << asIf << ": " << text(rowBackgroundRecipe(asIf, TaskRowHeight, false));
    }
}

TEST(RowBackgroundCasesTest, AFirstRowDrawsAsBelowAnUnselectedTopLevelRow)
{
    for (int own : {1, 11}) {
        for (int n : {1, 2, 11, 12, 50}) {
            const qint32 first = vectorOf(NoRow, own, n);
            const qint32 below = vectorOf(1, own, n);
            for (int h : {TaskRowHeight, WidenedRowHeight}) {
                for (bool flag : {false, true}) {
                    // A lone row is never widened: it draws its normal pieces at every height.
                    const int reference = (n == NoRow) ? TaskRowHeight : h;
                    EXPECT_TRUE(drawsSame(recipeOf(first, h, flag), recipeOf(below, reference, flag)))
                        << first << " at " << h << " flag " << flag;
                }
            }
        }
    }
}

// A selected row fills its block in its tier's colour from the tier's block start to
// W − 1, 25 high, 12 lower in a widened row; an unselected row fills no block.
TEST(RowBackgroundCasesTest, ASelectedRowFillsItsBlockAndOnlyThen)
{
    const RecipePaint blockPaint[] = {RecipePaint::None, RecipePaint::Tier1Block, RecipePaint::Tier2Block,
                                      RecipePaint::Tier3Block};
    const int blockStart[] = {0, 0, 16, 31};
    for (qint32 v : taskRowVectors()) {
        const Codes codes = *decodeCaseVector(v);
        const int tier = tierOf(codes.own);
        for (int h : {TaskRowHeight, WidenedRowHeight}) {
            for (bool flag : {false, true}) {
                const DrawingRecipe recipe = recipeOf(v, h, flag);
                const bool lone = codes.previous == NoRow && codes.next == NoRow;
                const int d = (h == WidenedRowHeight && !lone) ? GapHeight : 0;
                const DrawingPrimitive block = DrawingPrimitive::fill(
                    blockPaint[tier],
                    RecipeRect{double(blockStart[tier]), double(d), widthLess(blockStart[tier] + 1), 25});
                const int blockFills = int(std::count_if(recipe.begin(), recipe.end(), [](const DrawingPrimitive& p) {
                    return p.paint == RecipePaint::Tier1Block || p.paint == RecipePaint::Tier2Block
                           || p.paint == RecipePaint::Tier3Block;
                }));
                if (isSelected(codes.own)) {
                    EXPECT_EQ(count(recipe, block), 1) << v << " at " << h;
                    EXPECT_EQ(blockFills, 1) << v << " at " << h;
                } else {
                    EXPECT_EQ(blockFills, 0) << v << " at " << h;
                }
            }
        }
    }
}

// Every task row closes its content with a line at y 25 (37 when widened); a widened row
// closes its top against the gap with a line at y 11 from its tier's line start, light when
// unselected and dark when selected, and a selected one casts a shade up into the gap.
TEST(RowBackgroundCasesTest, LinesAndGapOfEveryTaskRow)
{
    const char* topLine[2][4] = {
        {"", "fill light (0, 11, W−1, 1)", "fill light (15, 11, W−17, 1)", "fill light (30, 11, W−32, 1)"},
        {"", "fill dark (0, 11, W−1, 1)", "fill dark (15, 11, W−17, 1)", "fill dark (30, 11, W−32, 1)"},
    };
    const char* gapShade[4] = {
        "",
        "bevel (0, 6, W−1, 5) at −90",
        "bevel (15, 8, W−16, 3) at −90; bevel (13, 9, 2, 3) at −135",
        "shadow (30, 8, W−32, 3) at −90; shadow (28, 9, 2, 3) at −135",
    };
    for (qint32 v : taskRowVectors()) {
        const Codes codes = *decodeCaseVector(v);
        const bool lone = codes.previous == NoRow && codes.next == NoRow;
        const int tier = tierOf(codes.own);
        for (int h : {TaskRowHeight, WidenedRowHeight}) {
            const bool widened = h == WidenedRowHeight && !lone;
            const DrawingRecipe recipe = recipeOf(v, h, false);
            const int bottom = widened ? 37 : 25;
            EXPECT_TRUE(std::any_of(recipe.begin(), recipe.end(), [bottom](const DrawingPrimitive& p) {
                return p.kind == DrawingPrimitive::Kind::Fill && p.rect.y == RecipeLength(bottom)
                       && p.rect.height == RecipeLength(1);
            })) << v << " at " << h;
            if (!widened)
                continue;
            EXPECT_TRUE(contains(recipe, topLine[isSelected(codes.own)][tier])) << v << ": " << text(recipe);
            if (isSelected(codes.own)) {
                EXPECT_TRUE(contains(recipe, gapShade[tier])) << v << ": " << text(recipe);
            }
        }
    }
}

// Lines that run to the right end end at W − 1 from x 0 in both layouts; from x 15 at
// W − 1 in a normal row but at W − 2 in a widened one; from x 30 at W − 2 in both.
TEST(RowBackgroundCasesTest, WhereTheLinesRunningRightEnd)
{
    for (qint32 v : taskRowVectors()) {
        const Codes codes = *decodeCaseVector(v);
        const bool lone = codes.previous == NoRow && codes.next == NoRow;
        for (int h : {TaskRowHeight, WidenedRowHeight}) {
            const bool widened = h == WidenedRowHeight && !lone;
            for (bool flag : {false, true}) {
                for (const DrawingPrimitive& p : recipeOf(v, h, flag)) {
                    if (p.kind != DrawingPrimitive::Kind::Fill || p.rect.height != RecipeLength(1)
                        || p.rect.width.base != RecipeLength::Base::Width)
                        continue;
                    const int x = p.rect.x.offset;
                    const int expectedLess = x == 0 ? 1 : x == 15 ? (widened ? 17 : 16) : 32;
                    EXPECT_EQ(p.rect.width, widthLess(expectedLess))
                        << v << " at " << h << ": " << describePrimitive(p).toStdString();
                }
            }
        }
    }
}

// A selected row above casts its shade onto the top of an unselected row, and of a widened
// row whether selected or not, always at y 0.
TEST(RowBackgroundCasesTest, TheTopShadeOfASelectedRowAbove)
{
    const char* topShade[4] = {
        "",
        "bevel (0, 0, W−1, 5) at 90",
        "bevel (15, 0, W−16, 3) at 90; bevel (13, 0, 2, 2) at 135",
        "shadow (30, 0, W−31, 3) at 90; shadow (28, 0, 2, 2) at 135",
    };
    for (qint32 v : taskRowVectors()) {
        const Codes codes = *decodeCaseVector(v);
        if (!isSelected(codes.previous))
            continue;
        const char* shade = topShade[tierOf(codes.previous)];
        EXPECT_TRUE(contains(recipeOf(v, WidenedRowHeight, false), shade)) << v << " widened";
        if (!isSelected(codes.own)) {
            EXPECT_TRUE(contains(recipeOf(v, TaskRowHeight, false), shade)) << v;
            EXPECT_TRUE(contains(recipeOf(v, TaskRowHeight, true), shade)) << v << " with the flag";
        }
    }
}

} // namespace
