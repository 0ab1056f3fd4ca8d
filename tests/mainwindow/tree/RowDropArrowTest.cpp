// Where the drop arrow goes: only in a row 38 high (the widened row under the gap) or 25
// high (the footer widened at the end of the list), indented 15 points per tier.

#include "mainwindow/tree/rowdrawing/RowDropArrow.h"

#include <gtest/gtest.h>

namespace {

struct ArrowCase
{
    const char* name;
    qint32 vector;
    int height;
    int draggedTiers;
    std::optional<QRect> expected;
};

void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

const ArrowCase arrowCases[] = {
    // The footer at the end of the list: under the last task row's tier while the dragged
    // subtree fits there, else at the top tier.
    {"footer_tier3_one_tier", 35050, 25, 1, QRect(30, 0, 30, 15)},
    {"footer_tier3_two_tiers", 35050, 25, 2, QRect(0, 0, 30, 15)},
    {"footer_selected_tier3_one_tier", 135050, 25, 1, QRect(30, 0, 30, 15)},
    {"footer_tier2_two_tiers", 25050, 25, 2, QRect(15, 0, 30, 15)},
    {"footer_tier2_three_tiers", 125050, 25, 3, QRect(0, 0, 30, 15)},
    {"footer_tier1_three_tiers", 15050, 25, 3, QRect(0, 0, 30, 15)},
    {"footer_normal_height", 35050, 15, 1, std::nullopt},
    {"footer_last_row_dragged_height", 35050, 26, 1, std::nullopt},
    // Widened task rows: at the own tier, or at the deeper tier of the row above when the
    // dragged subtree still fits within three tiers there.
    {"tier1_below_tier3_one_tier", 30101, 38, 1, QRect(30, -3, 30, 15)},
    {"tier1_below_tier3_two_tiers", 30101, 38, 2, QRect(0, -3, 30, 15)},
    {"tier1_below_selected_tier3_one_tier", 130111, 38, 1, QRect(30, -3, 30, 15)},
    {"tier2_below_tier3_one_tier", 30202, 38, 1, QRect(30, -3, 30, 15)},
    {"tier2_below_tier3_two_tiers", 31202, 38, 2, QRect(15, -3, 30, 15)},
    {"tier1_below_tier2_two_tiers", 120101, 38, 2, QRect(15, -3, 30, 15)},
    {"tier1_below_tier2_three_tiers", 120101, 38, 3, QRect(0, -3, 30, 15)},
    {"first_row", 500101, 38, 3, QRect(0, -3, 30, 15)},
    {"first_row_outside_a_table", 500111, 38, 0, QRect(0, -3, 30, 15)},
    {"tier3_below_tier2_one_tier", 20303, 38, 1, QRect(30, -3, 30, 15)},
    {"tier3_below_tier2_three_tiers", 121313, 38, 3, QRect(30, -3, 30, 15)},
    {"tier2_below_tier2", 20202, 38, 2, QRect(15, -3, 30, 15)},
    {"task_row_normal_height", 30101, 26, 1, std::nullopt},
    {"task_row_37", 30101, 37, 1, std::nullopt},
    {"task_row_39", 30101, 39, 1, std::nullopt},
    {"task_row_at_footer_gap_height", 20202, 25, 1, QRect(15, -3, 30, 15)},
    // The arrow does not depend on the row having a background case.
    {"vector_without_a_case", 10103, 38, 1, QRect(0, -3, 30, 15)},
};

class DropArrowTest : public ::testing::TestWithParam<ArrowCase>
{
};

TEST_P(DropArrowTest, Rect)
{
    const ArrowCase& c = GetParam();
    EXPECT_EQ(dropArrowRect(c.vector, c.height, c.draggedTiers), c.expected);
    const std::optional<DrawingPrimitive> primitive = dropArrowPrimitive(c.vector, c.height, c.draggedTiers);
    ASSERT_EQ(primitive.has_value(), c.expected.has_value());
    if (primitive) {
        EXPECT_EQ(primitive->kind, DrawingPrimitive::Kind::Image);
        EXPECT_EQ(primitive->imageId, RecipeImage::DropAboveArrow);
        EXPECT_EQ(primitive->opacityPerMille, 800);
        EXPECT_EQ(primitive->rect.resolve(QSizeF(400, c.height)), QRectF(*c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Arrows, DropArrowTest, ::testing::ValuesIn(arrowCases),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

} // namespace
