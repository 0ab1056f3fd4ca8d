/*
 * Checks the three-digit number that tells a row its place among its neighbours. The hundreds
 * digit is the tier code of the row above, the tens digit the row's own and the units digit that
 * of the row below, with 5 where there is no task row. Plain code lists test the arithmetic, then
 * a task tree tests how the model fills and trims its list.
 */
#include "menubar/table/HVMenuBarTableRowModel.h"

#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "model/TaskTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using Codes = QList<int>;

// The vector of every row from 0 to two rows past the footer.
QList<int> vectors(const Codes& codes)
{
    QList<int> result;
    // For {1} this visits rows 0 to 2: the task, the footer and one row past it, which must give
    // 0.
    for (qint64 row = 0; row <= codes.size() + 1; ++row)
        result.append(HVMenuBarTableRowModel::displayStyleVector(codes, row));
    return result;
}

TEST(HVMenuBarTableRowModel, WorkedVectors)
{
    const struct { const char* name; Codes codes; QList<int> expected; } cases[] = {
        {"empty list: every row 0", {}, {0, 0}},
        {"one top-level task", {1}, {515, 155, 0}},
        {"tiers 1, 2, 3, 1", {1, 2, 3, 1}, {512, 123, 231, 315, 155, 0}},
        {"a child first, then a top-level task", {2, 1}, {521, 215, 155, 0}},
        {"child between two top-level tasks", {1, 2, 1}, {512, 121, 215, 155, 0}},
        {"grandchild last, below its parent", {1, 2, 3}, {512, 123, 235, 355, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vectors(c.codes), c.expected) << c.name;
    EXPECT_EQ(HVMenuBarTableRowModel::displayStyleVector({1, 2}, -1), 0);
}

class PanelRowModelTest : public TaskTreeFixture
{
};

// The tree P ─ A ─ A1, A2; P ─ B; T.
TEST_F(PanelRowModelTest, TiersComeFromTheAncestorsNotFromTheListedRows)
{
    HVMenuBarTableRowModel model;
    model.populate({p, a, a1, a2, b, t});
    EXPECT_EQ(model.allRows(), (Codes{1, 2, 3, 3, 2, 1}));
    // Row 2 is A1, with A (2) above, itself (3) and A2 (3) below.
    EXPECT_EQ(model.getDisplayStyleVectorForRow(2), 233);
    EXPECT_EQ(model.getDisplayStyleVectorForRow(6), 155);

    // A search lists A1 and B without their parents.
    model.populate({a1, b});
    EXPECT_EQ(model.allRows(), (Codes{3, 2}));
    EXPECT_EQ(model.getDisplayStyleVectorForRow(0), 532);
    EXPECT_EQ(model.getDisplayStyleVectorForRow(2), 255);
    EXPECT_EQ(model.getDisplayStyleVectorForRow(3), 0) << "the footer moved up";
}

TEST_F(PanelRowModelTest, RemovingCodes)
{
    HVMenuBarTableRowModel model;
    model.populate({p, a, a1, t});
    model.removeRowsBelow(0, 2);
    EXPECT_EQ(model.allRows(), (Codes{1, 1}));
    model.populate({p, a, a1, t});
    // Only one row lies below row 2, so the excess in the count of 9 is ignored.
    model.removeRowsBelow(2, 9);
    EXPECT_EQ(model.allRows(), (Codes{1, 2, 3}));
    // Row numbers refer to the list before the call: taking 0 and 2 out of 1, 2, 3 leaves 2, while
    // 7 and -1 match no row.
    model.removeRows({0, 2, 7, -1});
    EXPECT_EQ(model.allRows(), Codes{2});
}

TEST_F(PanelRowModelTest, PopulatesFromTheListsArrayController)
{
    HVMenuBarTableRowModel model;
    model.populateModelFromTasksArrayController();
    EXPECT_TRUE(model.allRows().isEmpty()) << "no array controller";
    HVTasksArrayController controller(context(), HVTaskPredicates::taskTree(HVShowTasks::All));
    ASSERT_EQ(names(controller.arrangedObjects()), (QStringList{"P", "A", "A1", "A2", "B", "T"}));
    model.setTasksArrayController(&controller);
    model.populateModelFromTasksArrayController();
    EXPECT_EQ(model.allRows(), (Codes{1, 2, 3, 3, 2, 1}));
}

} // namespace
