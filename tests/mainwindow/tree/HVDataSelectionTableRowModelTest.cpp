/*
 * Checks how the model turns tree rows into codes and packs neighbouring codes into one number per
 * row. The two static functions are tested first on plain values: rowCode picks a row's code from
 * the selection state, and displayStyleVector combines previous, own and next code. The fixture
 * tests then fill a model from a small task tree with populate, which must come after the
 * selection state is stored, and read back codes and vectors. Later tests change or remove codes
 * in a filled model without populating it again.
 */
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"

#include "model/ModelTestSupport.h"
#include "model/records/HVUserDefaults2.h"

#include <gtest/gtest.h>

namespace {

using Codes = QList<int>;
using Model = HVDataSelectionTableRowModel;

// The vector of every row from 0 to one row past the footer.
QList<int> vectors(const Codes& codes)
{
    QList<int> result;
    // The bound gives size + 2 results: the task rows, the footer at index size, and one row
    // beyond it that must give 0.
    for (qint64 row = 0; row <= codes.size() + 1; ++row)
        result.append(Model::displayStyleVector(codes, row));
    return result;
}

TEST(HVDataSelectionTableRowModel, WorkedVectors)
{
    // A vector is previous × 10000 + own × 100 + next, with 50 where there is no neighbour. For
    // codes 1, 2, 13, row 1 gives 10000 + 200 + 13 = 10213; the footer has 50 as both own and next
    // code, so it gives 135050.
    const struct { const char* name; Codes codes; QList<int> expected; } cases[] = {
        {"empty list: every row 0", {}, {0, 0}},
        {"one selected top-level task", {11}, {501150, 115050, 0}},
        {"selected A, its child A1, top-level B", {11, 2, 1}, {501102, 110201, 20150, 15050, 0}},
        {"only A1 selected", {11, 12, 1}, {501112, 111201, 120150, 15050, 0}},
        {"a grandchild last", {1, 2, 13}, {500102, 10213, 21350, 135050, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vectors(c.codes), c.expected) << c.name;
    EXPECT_EQ(Model::displayStyleVector({1, 1}, -1), 0);
    EXPECT_EQ(Model::displayStyleVector({13, 13, 13}, 1), 131313);
}

TEST(HVDataSelectionTableRowModel, CodeBySelectionState)
{
    using Facts = Model::RowFacts;
    // The facts are, in order, the tier, selected alone, ancestor of a selected task, and the
    // task's own flag. A marked row's code is its tier plus 10, so tier 3 becomes 13.
    const struct { const char* name; HVSelectionState state; Facts facts; int expected; } cases[] = {
        {"state 0: the tier", HVSelectionState::NoTask, {2, true, true, true}, 2},
        {"state 1: the task selected alone", HVSelectionState::OneTask, {3, true, false, false}, 13},
        {"state 1: an ancestor of it", HVSelectionState::OneTask, {1, false, true, false}, 11},
        {"state 1: the flag does not count", HVSelectionState::OneTask, {2, false, false, true}, 2},
        {"state 2: a flagged task", HVSelectionState::SomeTasks, {2, false, false, true}, 12},
        {"state 2: an ancestor of a flagged task", HVSelectionState::SomeTasks, {1, false, true, false}, 11},
        {"state 2: the task selected alone does not count", HVSelectionState::SomeTasks, {1, true, false, false}, 1},
        {"state 3: every row", HVSelectionState::AllTasks, {3, false, false, false}, 13},
        {"state 7: 11 whatever the tier", HVSelectionState(7), {3, false, false, false}, 11},
        {"state -1: 11", HVSelectionState(-1), {2, false, false, false}, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Model::rowCode(c.state, c.facts), c.expected) << c.name;
}

// The tree  A ─ A1, A2 ─ A2a;  B  in display order A, A1, A2, A2a, B.
class TreeRowModelTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        b = task("B");
        a = task("A");
        a2 = child("A2", a);
        a2a = child("A2a", a2);
        a1 = child("A1", a);
        // Clearing every flag leaves each test with only the marks it sets itself.
        for (HVCDTask* t : {a, a1, a2, a2a, b})
            t->setTaskIsSelected(false);
        // Display order is spelled out here because the tasks were created in a different order.
        rows = {a, a1, a2, a2a, b};
    }
    Codes codesUnder(qint64 state)
    {
        HVUserDefaults2::setSelectionState(HVSelectionState(state));
        Model model;
        model.populate(rows);
        return model.allRows();
    }

    HVCDTask* a = nullptr;
    HVCDTask* a1 = nullptr;
    HVCDTask* a2 = nullptr;
    HVCDTask* a2a = nullptr;
    HVCDTask* b = nullptr;
    QList<HVCDTask*> rows;
};

TEST_F(TreeRowModelTest, TheMarkFollowsTheSelectionState)
{
    EXPECT_EQ(codesUnder(0), (Codes{1, 2, 2, 3, 1}));
    EXPECT_EQ(codesUnder(3), (Codes{11, 12, 12, 13, 11}));
    EXPECT_EQ(codesUnder(7), (Codes{11, 11, 11, 11, 11}));

    a2a->setTaskIsSelected(true);
    EXPECT_EQ(codesUnder(2), (Codes{11, 2, 12, 13, 1})) << "the flagged grandchild and its ancestors";
    a2a->setTaskIsSelected(false);
    a->setTaskIsSelected(true);
    // The mark travels up to ancestors but never down, so A1, A2 and A2a keep their plain tiers.
    EXPECT_EQ(codesUnder(2), (Codes{11, 2, 2, 3, 1})) << "a selected A, its unselected children";

    HVUserDefaults2::setSelectedTaskInDataSelection(a2->uuid());
    // A's flag is still set but has no say in state 1; A reads 11 only as A2's parent.
    EXPECT_EQ(codesUnder(1), (Codes{11, 2, 12, 3, 1})) << "A2 alone and its parent";
    HVUserDefaults2::setSelectedTaskInDataSelection(QStringLiteral("no such task"));
    EXPECT_EQ(codesUnder(1), (Codes{1, 2, 2, 3, 1}));
}

TEST_F(TreeRowModelTest, OneSelectedTopLevelTaskInStateTwo)
{
    a->setTaskIsSelected(true);
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    Model model;
    model.populate({a});
    EXPECT_EQ(model.allRows(), Codes{11});
    EXPECT_EQ(model.getDisplayStyleVectorForRow(0), 501150);
    // Index 1 equals the number of codes, so this is the footer's vector.
    EXPECT_EQ(model.getDisplayStyleVectorForRow(1), 115050);
}

TEST_F(TreeRowModelTest, SingleFlagChangesBetweenPopulations)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    Model model;
    model.populate(rows);
    model.setRowSelected(0);
    EXPECT_EQ(model.getRowStyleVectorForRow(0), 11);
    model.setRowSelected(0);
    EXPECT_EQ(model.getRowStyleVectorForRow(0), 11) << "a marked code stays";
    EXPECT_EQ(model.getDisplayStyleVectorForRow(1), 110202) << "the neighbour's vector follows";
    model.setRowDeselected(0);
    // A second deselection must leave 1 and not subtract another 10.
    model.setRowDeselected(0);
    EXPECT_EQ(model.getRowStyleVectorForRow(0), 1);
}

TEST_F(TreeRowModelTest, RemovingCodes)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    Model model;
    model.populate(rows);
    // Takes out the two codes after row 1, those of A2 and A2a; row 1 itself stays.
    model.removeRowsBelow(1, 2);
    EXPECT_EQ(model.allRows(), (Codes{1, 2, 1}));
    // Only index 0 exists among the three codes; 5 and -3 are skipped.
    model.removeRows({0, 5, -3});
    EXPECT_EQ(model.allRows(), (Codes{2, 1}));
    // Nothing follows row 1 any more, so a count past the end removes nothing.
    model.removeRowsBelow(1, 4);
    EXPECT_EQ(model.allRows(), (Codes{2, 1}));
}

// A row outside the codes is a caller's mistake: debug builds stop at it, release builds
// change nothing.
TEST_F(TreeRowModelTest, CodeOperationsOutsideTheRows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    Model model;
    model.populate({a, b});
    EXPECT_DEBUG_DEATH(model.setRowSelected(2), "row outside the row codes");
    EXPECT_DEBUG_DEATH(model.setRowDeselected(-1), "row outside the row codes");
    EXPECT_DEBUG_DEATH(model.getRowStyleVectorForRow(5), "row outside the row codes");
    // In debug builds the calls above ran in child processes; in release builds they ran on this
    // very model, which must still hold both codes.
    EXPECT_EQ(model.allRows(), (Codes{1, 1}));
}

} // namespace
