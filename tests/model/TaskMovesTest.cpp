/*
 * Moves tasks around a small saved tree and checks the resulting order, parents, selection,
 * archived state and visibility in two lists. SetUp() saves the ten tasks once, and cases that
 * share a test return to them with rollback(), which works because dropping a task and making it a
 * child leave their changes unsaved. Giving two tasks a new parent saves by itself. One limit
 * decides many cases: a move may not push a subtree below the third tier, so another parent is
 * chosen or the move is refused.
 */
#include "ModelTestSupport.h"
#include "TaskTreeChecks.h"

#include "model/records/HVUserDefaults2.h"

namespace {

// The tree, in display order:
//   P ─ A ─ A1, A2
//     └ B
//   Q ─ C
//   R
//   S ─ S1
class TaskMovesTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // A new task lands in front of its siblings, so the tree is built in reverse: S, R, Q, P
        // gives the chain P, Q, R, S, and A2 before A1 gives A1, A2.
        for (const char* name : {"S", "R", "Q", "P"})
            named[name] = task(QString::fromLatin1(name));
        add("S1", "S");
        add("C", "Q");
        add("B", "P");
        add("A", "P");
        add("A2", "A");
        add("A1", "A");
        for (HVCDTask* each : named)
            each->setTaskIsSelected(false);
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        StoreError error;
        // This save is the baseline for rollback(); without it a rollback would take the tree away
        // too.
        ASSERT_TRUE(context()->save(&error));
        ASSERT_EQ(chainNames(), QStringList({"P", "A", "A1", "A2", "B", "Q", "C", "R", "S", "S1"}));
    }
    void add(const char* name, const char* parent) { named[name] = child(QString::fromLatin1(name), named[parent]); }
    HVCDTask* t(const QString& name) const { return named.value(name); }
    QList<HVCDTask*> rows(const QStringList& names) const
    {
        QList<HVCDTask*> result;
        for (const QString& name : names)
            result.append(t(name));
        return result;
    }
    QString parentName(const QString& name) const
    {
        HVCDTask* parent = t(name)->parentTask();
        return parent ? parent->taskName() : QString();
    }

    QHash<QString, HVCDTask*> named;
};

const QStringList kAllRows{"P", "A", "A1", "A2", "B", "Q", "C", "R", "S", "S1"};
// The same tree with A, Q and S closed. Row numbers no longer match chain positions: row 3 is Q
// here but A2 in kAllRows.
const QStringList kSubtreesCollapsed{"P", "A", "B", "Q", "R", "S"};

struct DropCase
{
    const char* what;
    QString dragged;
    // The gap above the row with this index in shown, the dragged task's own row included. 0 is
    // above everything and shown.size() is below the last row, so 10 for kAllRows.
    int row;
    QStringList shown;
    QStringList chain;
    QString parent;
};

// The rows on both sides of the gap decide the parent. Row 5 lies between B and Q, and the leaf R
// joins the deeper one, B, under P. In the third case row 4 lies between A2 and B: under A, Q's
// child C would be on a fourth tier, so Q joins B under P instead.
TEST_F(TaskMovesTest, DropsBetweenRowsKeepOneValidChain)
{
    // Below the last row the depth decides. A fits beside S1, since A1 and A2 then end on the
    // third tier. Q with C does not fit beside A2, so it stays top-level and goes behind S1, the
    // end of the chain, although A2 is the last row shown.
    const QList<DropCase> cases{
        {"above the first row: top-level and first", "C", 0, kAllRows,
         {"C", "P", "A", "A1", "A2", "B", "Q", "R", "S", "S1"}, ""},
        {"after the last child of a parent: joins its children", "R", 5, kAllRows,
         {"P", "A", "A1", "A2", "B", "R", "Q", "C", "S", "S1"}, "P"},
        {"a subtree too deep for the row above joins the row below", "Q", 4, {"P", "A", "A1", "A2", "B", "Q", "R", "S", "S1"},
         {"P", "A", "A1", "A2", "Q", "C", "B", "R", "S", "S1"}, "P"},
        {"a grandchild to the end of another parent's children", "A1", 7, kAllRows,
         {"P", "A", "A2", "B", "Q", "C", "A1", "R", "S", "S1"}, "Q"},
        {"a subtree between two children", "A", 3, kSubtreesCollapsed,
         {"P", "B", "A", "A1", "A2", "Q", "C", "R", "S", "S1"}, "P"},
        {"above its own row: no new order, joins the deeper row above", "R", 7, kAllRows,
         {"P", "A", "A1", "A2", "B", "Q", "C", "R", "S", "S1"}, "Q"},
        {"below its own row: before the next row", "R", 8, kAllRows,
         {"P", "A", "A1", "A2", "B", "Q", "C", "R", "S", "S1"}, ""},
        {"below the last row after a child: joins it", "R", 10, kAllRows,
         {"P", "A", "A1", "A2", "B", "Q", "C", "S", "S1", "R"}, "S"},
        {"below the last row after a child: a subtree that fits joins it", "A", 7, {"P", "A", "B", "Q", "R", "S", "S1"},
         {"P", "B", "Q", "C", "R", "S", "S1", "A", "A1", "A2"}, "S"},
        {"below the last row after a grandchild: a subtree too deep stays on top", "Q", 3, {"P", "Q", "A2"},
         {"P", "A", "A1", "A2", "B", "R", "S", "S1", "Q", "C"}, ""},
        {"below the last row after a top-level row: top level at the end", "R", 6, kSubtreesCollapsed,
         {"P", "A", "A1", "A2", "B", "Q", "C", "S", "S1", "R"}, ""},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        context()->rollback();
        HVCDTask::rebuildTaskChainWithTask(t(c.dragged), c.row, 1, rows(c.shown), context());
        EXPECT_EQ(chainNames(), c.chain);
        EXPECT_EQ(parentName(c.dragged), c.parent);
        EXPECT_VALID_CHAIN(context());
    }
}

TEST_F(TaskMovesTest, DropAboveTheFirstRowShowsTheTaskEverywhere)
{
    t("A1")->setIsVisibleInMenuBar(false);
    t("A1")->setIsVisibleInDataSelection(false);
    HVCDTask::rebuildTaskChainWithTask(t("A1"), 0, 0, rows(kAllRows), context());
    EXPECT_EQ(t("A1")->parentTask(), nullptr);
    EXPECT_TRUE(t("A1")->isVisibleInMenuBar());
    EXPECT_TRUE(t("A1")->isVisibleInDataSelection());
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), t("A1"));
}

// With no rows there is no neighbour to take a parent from, and row 1 lies beyond the empty list.
// Both known origins then make C top-level and turn its panel flag on again.
TEST_F(TaskMovesTest, DropIntoAnEmptyListMakesTheTaskTopLevel)
{
    for (int origin : {0, 1}) {
        context()->rollback();
        t("C")->setIsVisibleInMenuBar(false);
        HVCDTask::rebuildTaskChainWithTask(t("C"), 1, origin, {}, context());
        EXPECT_EQ(t("C")->parentTask(), nullptr);
        EXPECT_TRUE(t("C")->isVisibleInMenuBar());
        EXPECT_VALID_CHAIN(context());
    }
    context()->rollback();
    HVCDTask::rebuildTaskChainWithTask(t("C"), 1, 5, {}, context());
    EXPECT_EQ(parentName("C"), "Q") << "an unknown origin keeps the parent";
}

// The flag of the other list follows the new siblings there.
TEST_F(TaskMovesTest, DropSetsTheOtherListsFlagFromTheNewSiblings)
{
    struct Case
    {
        const char* what;
        // 0 is the panel, whose flag is isVisibleInMenuBar, and 1 the task tree, whose flag is
        // isVisibleInDataSelection.
        int origin;
        std::function<void()> prepare;
        QString dragged;
        int row;
        // The flags expected on the dragged task. The one for the list it was dropped in is true
        // in all cases; the other is what the case tests.
        bool menuBar;
        bool taskTree;
    };
    auto hideMenuBarChildrenOfP = [this] {
        for (const char* name : {"A", "B"})
            t(name)->setIsVisibleInMenuBar(false);
    };
    auto hideTaskTreeChildrenOfP = [this] {
        for (const char* name : {"A", "B"})
            t(name)->setIsVisibleInDataSelection(false);
    };
    // R at row 5 joins A and B under P and copies their flag for the other list. C at row 7 stays
    // under Q with no sibling to copy from, which gives false. A1 at row 8 falls between R and S,
    // so it becomes top-level and is shown in both. R at row 4 joins A1 and A2, whose flags are
    // on, but their parent A is hidden in the task tree and that wins.
    const QList<Case> cases{
        {"task tree, siblings hidden in the panel", 1, hideMenuBarChildrenOfP, "R", 5, false, true},
        {"task tree, siblings shown in the panel", 1, [] {}, "R", 5, true, true},
        {"task tree, no other sibling", 1, [] {}, "C", 7, false, true},
        {"panel, siblings hidden in the task tree", 0, hideTaskTreeChildrenOfP, "R", 5, true, false},
        {"panel, no other sibling", 0, [] {}, "C", 7, true, false},
        {"task tree, to the top level", 1, [this] { t("A1")->setIsVisibleInMenuBar(false); }, "A1", 8, true, true},
        {"panel, parent hidden in the task tree", 0, [this] { t("A")->setIsVisibleInDataSelection(false); }, "R", 4,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context()->rollback();
        // Rollback restores the flags as saved, which need not all be true. The reset has to come
        // before prepare(), or it would wipe out the case.
        for (HVCDTask* each : named) {
            each->setIsVisibleInMenuBar(true);
            each->setIsVisibleInDataSelection(true);
        }
        c.prepare();
        HVCDTask::rebuildTaskChainWithTask(t(c.dragged), c.row, c.origin, rows(kAllRows), context());
        EXPECT_EQ(t(c.dragged)->isVisibleInMenuBar(), c.menuBar);
        EXPECT_EQ(t(c.dragged)->isVisibleInDataSelection(), c.taskTree);
    }
}

// An ancestor keeps its selection only while a selected task remains below it. With A1 moved to
// the top, A and P have none left and are cleared; in the second half B still holds P's.
TEST_F(TaskMovesTest, DropClearsTheOldParentsSelectionUnlessAnotherDescendantHoldsIt)
{
    for (const char* name : {"P", "A", "A1"})
        t(name)->setTaskIsSelected(true);
    HVCDTask::rebuildTaskChainWithTask(t("A1"), 0, 1, rows(kAllRows), context());
    EXPECT_FALSE(t("A")->taskIsSelected());
    EXPECT_FALSE(t("P")->taskIsSelected());
    EXPECT_TRUE(t("A1")->taskIsSelected());

    context()->rollback();
    for (const char* name : {"P", "A", "A1", "B"})
        t(name)->setTaskIsSelected(true);
    HVCDTask::rebuildTaskChainWithTask(t("A1"), 0, 1, rows(kAllRows), context());
    EXPECT_FALSE(t("A")->taskIsSelected());
    EXPECT_TRUE(t("P")->taskIsSelected()) << "B is still selected below P";
}

// Row 3 lies between A1 and A2, so R joins A. An active task dropped there unarchives the whole
// line of ancestors, A and P; an archived one leaves them as they are.
TEST_F(TaskMovesTest, DropUnderAnArchivedParentUnarchivesItUnlessTheTaskIsArchived)
{
    t("A")->setIsArchived(true);
    t("P")->setIsArchived(true);
    HVCDTask::rebuildTaskChainWithTask(t("R"), 3, 1, rows(kAllRows), context());
    EXPECT_EQ(parentName("R"), "A");
    EXPECT_FALSE(t("A")->isArchived());
    EXPECT_FALSE(t("P")->isArchived());

    context()->rollback();
    for (const char* name : {"A", "P", "R"})
        t(name)->setIsArchived(true);
    HVCDTask::rebuildTaskChainWithTask(t("R"), 3, 1, rows(kAllRows), context());
    EXPECT_EQ(parentName("R"), "A");
    EXPECT_TRUE(t("A")->isArchived());
    EXPECT_TRUE(t("P")->isArchived());
}

// Row 3 lies between A's own children. Taking the parent from those rows would hang A below itself
// and cut the subtree off, so the test checks the count and the parent, not one exact order.
TEST_F(TaskMovesTest, DropOntoTheTasksOwnSubtreeNeverLosesTasks)
{
    // A list that still shows the dragged task's children.
    HVCDTask::rebuildTaskChainWithTask(t("A"), 3, 1, rows(kAllRows), context());
    EXPECT_EQ(chainNames().size(), 10);
    EXPECT_NE(t("A")->parentTask(), t("A1"));
    EXPECT_NE(t("A")->parentTask(), t("A2"));
    EXPECT_VALID_CHAIN(context());
}

// ---- Making a child -----------------------------------------------------------------------

TEST_F(TaskMovesTest, MakeChildPutsTheSubtreeFirstUnderTheParent)
{
    t("Q")->makeChildOfTask(t("P"));
    EXPECT_EQ(chainNames(), QStringList({"P", "Q", "C", "A", "A1", "A2", "B", "R", "S", "S1"}));
    EXPECT_EQ(parentName("Q"), "P");
    EXPECT_EQ(parentName("C"), "Q");
    EXPECT_TRUE(t("Q")->isVisibleInMenuBar()) << "P's children are expanded";
    EXPECT_VALID_CHAIN(context());
}

TEST_F(TaskMovesTest, MakeChildOfALeafHidesTheTaskInBothLists)
{
    t("R")->makeChildOfTask(t("S1"));
    EXPECT_EQ(chainNames(), QStringList({"P", "A", "A1", "A2", "B", "Q", "C", "S", "S1", "R"}));
    EXPECT_FALSE(t("R")->isVisibleInMenuBar());
    EXPECT_FALSE(t("R")->isVisibleInDataSelection());
    EXPECT_VALID_CHAIN(context());
}

TEST_F(TaskMovesTest, MakeChildTakesTheVisibilityOfTheNewSiblings)
{
    t("A")->setIsVisibleInMenuBar(false);
    t("B")->setIsVisibleInMenuBar(false);
    t("R")->makeChildOfTask(t("P"));
    EXPECT_FALSE(t("R")->isVisibleInMenuBar());
    EXPECT_TRUE(t("R")->isVisibleInDataSelection());
}

TEST_F(TaskMovesTest, MakeChildRefusesMovesBeyondTheThirdTier)
{
    struct Case
    {
        QString task;
        QString parent;
    };
    // Q would take C to a fourth tier, R under A1 would be on one itself, and P would take A1 and
    // A2 there. The last two pairs would make a task its own ancestor. A refusal changes nothing,
    // so no rollback is needed between cases.
    for (const Case& c : QList<Case>{{"Q", "A"}, {"R", "A1"}, {"P", "S"}, {"A", "A1"}, {"R", "R"}}) {
        SCOPED_TRACE((c.task + " under " + c.parent).toStdString());
        const QString before = parentName(c.task);
        t(c.task)->makeChildOfTask(t(c.parent));
        EXPECT_EQ(parentName(c.task), before);
        EXPECT_EQ(chainNames(), kAllRows);
    }
    t("R")->makeChildOfTask(t("A"));
    EXPECT_EQ(parentName("R"), "A") << "a leaf fits under a second-tier task";
    EXPECT_VALID_CHAIN(context());
}

// A selected ancestor covers what is below it, so a task moved under one loses its own mark, as do
// its descendants. In the last part no ancestor is selected and R keeps its mark.
TEST_F(TaskMovesTest, MakeChildUnderASelectedParentClearsTheMovedSelection)
{
    t("Q")->setTaskIsSelected(true);
    t("C")->setTaskIsSelected(true);
    t("P")->setTaskIsSelected(true);
    t("Q")->makeChildOfTask(t("P"));
    EXPECT_FALSE(t("Q")->taskIsSelected());
    EXPECT_FALSE(t("C")->taskIsSelected());

    context()->rollback();
    t("R")->setTaskIsSelected(true);
    t("P")->setTaskIsSelected(true);
    t("R")->makeChildOfTask(t("A"));
    EXPECT_FALSE(t("R")->taskIsSelected()) << "a selected grandparent covers it too";

    context()->rollback();
    t("R")->setTaskIsSelected(true);
    t("R")->makeChildOfTask(t("A"));
    EXPECT_TRUE(t("R")->taskIsSelected());
}

// ---- A new parent with a sibling ----------------------------------------------------------

TEST_F(TaskMovesTest, NewParentTakesTheSiblingsPlaceAndSaves)
{
    t("R")->setIsVisibleInMenuBar(false);
    // Q has a child of its own: the task follows the sibling's subtree.
    HVCDTask* parent = t("R")->makeChildOfNewParentTaskWithSibling(t("Q"));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->taskName(), "Untitled Task");
    EXPECT_EQ(parent->parentTask(), nullptr);
    EXPECT_EQ(chainNames(), QStringList({"P", "A", "A1", "A2", "B", "Untitled Task", "Q", "C", "R", "S", "S1"}));
    EXPECT_EQ(parentName("Q"), "Untitled Task");
    EXPECT_EQ(parentName("R"), "Untitled Task");
    EXPECT_EQ(parent->createdDay(), 20170305);
    EXPECT_EQ(parent->date(), clock().now());
    EXPECT_EQ(parent->taskColor().size(), 4);
    EXPECT_FALSE(parent->taskIsSelected());
    EXPECT_EQ(parent->origins().size(), 1);
    EXPECT_FALSE(t("Q")->isVisibleInMenuBar()) << "the sibling takes the task's panel flag";
    // Unlike a drop, this move leaves nothing pending, so a rollback afterwards would not bring
    // the old tree back.
    EXPECT_GE(delegate.saves, 1);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_VALID_CHAIN(context());
}

// The new parent takes B's tier and pushes B and R to the third, the deepest allowed. P is
// archived but the tasks now below it are not, so it is unarchived.
TEST_F(TaskMovesTest, NewParentOfASecondTierSiblingStaysUnderItsParent)
{
    t("P")->setIsArchived(true);
    HVCDTask* parent = t("R")->makeChildOfNewParentTaskWithSibling(t("B"));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->parentTask(), t("P"));
    EXPECT_EQ(parent->numberOfAncestorTiers(), 1);
    EXPECT_FALSE(t("P")->isArchived());
    EXPECT_EQ(chainNames(), QStringList({"P", "A", "A1", "A2", "Untitled Task", "B", "R", "Q", "C", "S", "S1"}));
    EXPECT_VALID_CHAIN(context());
}

TEST_F(TaskMovesTest, NewParentOfTwoArchivedTasksIsArchived)
{
    for (const char* name : {"P", "B", "R"})
        t(name)->setIsArchived(true);
    HVCDTask* parent = t("R")->makeChildOfNewParentTaskWithSibling(t("B"));
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->isArchived());
    EXPECT_TRUE(t("P")->isArchived());
}

// The added tier breaks the limit: Q beside B would give P, new parent, Q, C, and P beside Q would
// push A1 to the fourth tier. The task count shows that a refusal leaves no new parent behind.
TEST_F(TaskMovesTest, NewParentIsRefusedBeyondTheThirdTier)
{
    const qsizetype before = HVCDTask::numberOfTasks_inContext(context());
    EXPECT_EQ(t("Q")->makeChildOfNewParentTaskWithSibling(t("B")), nullptr);
    EXPECT_EQ(t("R")->makeChildOfNewParentTaskWithSibling(t("A1")), nullptr);
    EXPECT_EQ(t("R")->makeChildOfNewParentTaskWithSibling(t("R")), nullptr);
    EXPECT_EQ(t("P")->makeChildOfNewParentTaskWithSibling(t("Q")), nullptr);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), before);
    EXPECT_EQ(chainNames(), kAllRows);
    EXPECT_EQ(delegate.saves, 0);
}

// ---- Lifting descendants ------------------------------------------------------------------

TEST_F(TaskMovesTest, ConvertDescendantsToSiblingsLiftsEverythingBelowATask)
{
    EXPECT_FALSE(t("R")->convertDescendantsToSiblings());

    // The lifted tasks take A's own flags: hidden in the panel, shown in the task tree.
    t("A")->setIsVisibleInMenuBar(false);
    EXPECT_TRUE(t("A")->convertDescendantsToSiblings());
    EXPECT_EQ(parentName("A1"), "P");
    EXPECT_EQ(parentName("A2"), "P");
    EXPECT_FALSE(t("A1")->isVisibleInMenuBar());
    EXPECT_TRUE(t("A1")->isVisibleInDataSelection());
    EXPECT_FALSE(t("A")->hasChildren());
    EXPECT_VALID_CHAIN(context());
}

TEST_F(TaskMovesTest, ConvertDescendantsToSiblingsBringsAFourthTierBackUp)
{
    // A subtree hung below the third tier, as an old file may hold it.
    HVCDTask* deep = child(QStringLiteral("Deep"), t("A1"));
    HVCDTask* deeper = child(QStringLiteral("Deeper"), deep);
    // Both go directly under A. Lifting by a single tier would not do: Deep would reach the third
    // tier, but Deeper would still be on the fourth.
    EXPECT_TRUE(t("A1")->convertDescendantsToSiblings());
    EXPECT_EQ(deep->parentTask(), t("A"));
    EXPECT_EQ(deeper->parentTask(), t("A"));
    EXPECT_VALID_CHAIN(context());
}

// Grandchildren go all the way up too, so A1 and A2 do not stay under A. Only parents change; the
// chain order already fits.
TEST_F(TaskMovesTest, ConvertDescendantsOfATopLevelTaskMakesThemTopLevel)
{
    EXPECT_TRUE(t("P")->convertDescendantsToSiblings());
    for (const char* name : {"A", "A1", "A2", "B"})
        EXPECT_EQ(t(name)->parentTask(), nullptr) << name;
    EXPECT_EQ(chainNames(), kAllRows);
    EXPECT_VALID_CHAIN(context());
}

TEST_F(TaskMovesTest, NumberOfTasksCountsEveryTask)
{
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 10);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(nullptr), 0);
}

} // namespace
