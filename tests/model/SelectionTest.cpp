/*
 * Checks how a tree of tasks answers questions about ancestry, archiving, visibility and
 * selection. The fixture builds a small tree with the selection flags cleared; a test then changes
 * flags on tasks and global settings, and reads the answers back from the tasks. Whether a task
 * counts as selected depends on the selection state: 0 selects nothing, 1 follows a stored uuid, 2
 * reads the flags and 3 selects everything. The show-tasks mode then filters many of the answers
 * by archive state, so both settings have to be in place before a query. The last tests cover how
 * task colours are stored as bytes and read back.
 */
#include "ModelTestSupport.h"

#include "util/colours/ColorAdditions.h"
#include "util/colours/ColorHoravant.h"
#include "model/records/HVUserDefaults2.h"

namespace {

// A tree: P with children A (child A1) and B; and a lone top-level task T.
class SelectionTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        t = task("T");
        p = task("P");
        a = child("A", p);
        b = child("B", p);
        a1 = child("A1", a);
        // Clears the flags so that a flag found later was set by the test itself, whatever value a
        // new task starts with.
        for (HVCDTask* each : {t, p, a, b, a1})
            each->setTaskIsSelected(false);
    }
    // Sets both global settings together, as the queries combine them. The show-tasks numbers are
    // 1 for archived, 2 for current and 3 for both kinds of tasks.
    void state(qint64 selection, qint64 show)
    {
        HVUserDefaults2::setSelectionState(HVSelectionState(selection));
        HVUserDefaults2::setShowTasks(HVShowTasks(show));
    }
    // Has an effect on queries in selection state 1 alone; the other states do not look at the
    // stored uuid.
    void storeSelected(const HVCDTask* task) { HVUserDefaults2::setSelectedTaskInDataSelection(task->uuid()); }

    HVCDTask* t = nullptr;
    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* a1 = nullptr;
};

TEST_F(SelectionTest, TiersAndAncestry)
{
    EXPECT_EQ(p->numberOfAncestorTiers(), 0);
    EXPECT_EQ(a->numberOfAncestorTiers(), 1);
    EXPECT_EQ(a1->numberOfAncestorTiers(), 2);
    EXPECT_EQ(t->numberOfDescendantTiers(), 0);
    EXPECT_EQ(a->numberOfDescendantTiers(), 1);
    // The deepest branch decides: P > A > A1 gives two tiers although the branch to B ends after
    // one. The next check counts tasks instead, which makes three.
    EXPECT_EQ(p->numberOfDescendantTiers(), 2);
    EXPECT_EQ(p->numberOfDescendants(), 3u);
    EXPECT_EQ(t->numberOfDescendants(), 0u);

    EXPECT_TRUE(p->isAncestorOf(a1));
    EXPECT_TRUE(p->isAncestorOf(a));
    EXPECT_FALSE(a->isAncestorOf(p));
    EXPECT_FALSE(a->isAncestorOf(b));
    EXPECT_TRUE(a1->isDescendantOf(p));
    EXPECT_TRUE(a1->isDescendantOf(a));
    EXPECT_FALSE(p->isDescendantOf(a1));
    EXPECT_FALSE(b->isDescendantOf(a));

    EXPECT_TRUE(p->getAnchestorTasks().isEmpty());
    EXPECT_EQ(a1->getAnchestorTasks(), (QSet<HVCDTask*>{a, p}));
    EXPECT_FALSE(p->hasACommonAncestorWith(t));
    EXPECT_TRUE(a->hasACommonAncestorWith(b));
    // The common ancestor need not be at the same distance: P is the grandparent of A1 and the
    // parent of B.
    EXPECT_TRUE(a1->hasACommonAncestorWith(b));
}

TEST_F(SelectionTest, DescendantOfComparesUuidsAsText)
{
    HVCDTask* twin = task("Twin");
    // Twin has no children, yet it passes as an ancestor of A because it carries the uuid of A's
    // parent. Duplicate uuids therefore make unrelated tasks look related.
    twin->setUuid(p->uuid());
    EXPECT_TRUE(a->isDescendantOf(twin));
    HVCDTask* blank = task("Blank");
    blank->setUuid(QString());
    // Parent and candidate now both lack a uuid. Comparing the texts alone would make them equal,
    // so an empty uuid must not count as a match.
    p->setUuid(QString());
    EXPECT_FALSE(a->isDescendantOf(blank));
}

TEST_F(SelectionTest, ArchiveTestsOfChildren)
{
    EXPECT_TRUE(p->hasARegularChild());
    EXPECT_FALSE(p->hasAnArchivedDescendantTask());
    // Archiving the grandchild is enough for P to have an archived descendant, while A and B still
    // provide unarchived ones.
    a1->setIsArchived(true);
    EXPECT_TRUE(p->hasAnArchivedDescendantTask());
    EXPECT_TRUE(p->hasAnUnarchivedDescendantTask());
    a->setIsArchived(true);
    b->setIsArchived(true);
    EXPECT_FALSE(p->hasARegularChild());
    EXPECT_FALSE(p->hasAnUnarchivedDescendantTask());

    struct Case
    {
        qint64 mode;
        bool expected;
    };
    // The children A and B are both archived by now, so mode 2 finds none and modes 1 and 3 do.
    // Mode 0 does not filter here and counts them as well.
    for (const Case& c : {Case{2, false}, Case{1, true}, Case{3, true}, Case{0, true}}) {
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        EXPECT_EQ(p->hasChildrenConsideringShowTasksState(), c.expected) << c.mode;
        EXPECT_FALSE(t->hasChildrenConsideringShowTasksState());
    }
}

TEST_F(SelectionTest, MenuBarCountsSwitchToTheSearchFlags)
{
    a->setIsVisibleInMenuBar(true);
    b->setIsVisibleInMenuBar(false);
    b->setIsVisibleDuringSearch(true);
    a->setIsVisibleDuringSearch(true);
    EXPECT_EQ(p->numberOfVisibleInMenuBarChildren(), 1u);
    // A search term that is not empty switches the count from the menu-bar flag, set on A alone,
    // to the search flag, set on A and B: 1 becomes 2. Emptying the term switches back, although
    // the search flags are still set.
    HVUserDefaults2::setMenuBarSearchTerm("x");
    EXPECT_EQ(p->numberOfVisibleInMenuBarChildren(), 2u);
    EXPECT_EQ(p->numberOfVisibleInMenuBarChildrenIgnoringSearchTerm(), 1u);
    HVUserDefaults2::setMenuBarSearchTerm("");
    EXPECT_EQ(p->numberOfVisibleInMenuBarChildren(), 1u);
    a->setIsArchived(true);
    // A is archived and B has no menu-bar flag, so nothing is left to count.
    EXPECT_EQ(p->numberOfVisibleInMenuBarChildrenExludingArchived(), 0u);
}

TEST_F(SelectionTest, GrandchildCounts)
{
    a1->setIsVisibleInMenuBar(true);
    a1->setIsVisibleInDataSelection(true);
    EXPECT_EQ(p->numberOfVisibleInMenuBarGrandchildren(), 1u);
    EXPECT_EQ(p->numberOfVisibleInMenuBarGrandchildrenExludingArchived(), 1u);
    EXPECT_EQ(a->numberOfVisibleInMenuBarGrandchildren(), 0u);   // only top-level tasks count grandchildren
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    EXPECT_EQ(p->numberOfVisibleInDataSelectionGrandchildren(), 1u);
    // In this mode the grandchild must be archived itself. Its parent A never is, and that does
    // not keep A1 from being counted two lines below.
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    EXPECT_EQ(p->numberOfVisibleInDataSelectionGrandchildren(), 0u);
    a1->setIsArchived(true);
    EXPECT_EQ(p->numberOfVisibleInDataSelectionGrandchildren(), 1u);
    EXPECT_EQ(p->numberOfVisibleInMenuBarGrandchildrenExludingArchived(), 0u);
    a1->setIsVisibleInMenuBar(false);
    EXPECT_EQ(p->numberOfVisibleInMenuBarGrandchildren(), 0u);
}

TEST_F(SelectionTest, DataSelectionCountsFollowTheShowTasksMode)
{
    b->setIsArchived(true);
    a1->setIsArchived(true);
    struct Case
    {
        qint64 mode;
        quint64 children;
        quint64 descendants;
    };
    // Children: A (current, holds an archived child) and B (archived); grandchild A1 (archived).
    for (const Case& c : {Case{2, 1, 1}, Case{1, 2, 2}, Case{3, 2, 3}, Case{0, 2, 3}}) {
        SCOPED_TRACE(c.mode);
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        EXPECT_EQ(p->numberOfVisibleInDataSelectionChildren(), c.children);
        EXPECT_EQ(p->numberOfVisibleInDataSelectionDescendants(), c.descendants);
    }
    EXPECT_EQ(p->numberOfVisibleInDataSelectionChildrenIgnoringArchivedState(), 2u);
    a->setIsVisibleInMenuBar(true);
    b->setIsVisibleInMenuBar(true);
    a1->setIsVisibleInMenuBar(true);
    // The three tasks below P are visible in the menu bar, but B and A1 are archived, so A alone
    // counts.
    EXPECT_EQ(p->numberOfVisibleInMenuBarDescendants(), 1u);
}

TEST_F(SelectionTest, SelectionStateThreeSelectsEverything)
{
    state(3, 0);
    EXPECT_TRUE(a1->isSelectedInDataSelection());
    EXPECT_TRUE(t->isDisplayedInDatePicker());
    EXPECT_TRUE(a->hasASelectedAncestorTask());
    EXPECT_FALSE(p->hasASelectedAncestorTask());
    // Show-tasks mode 0: the plain test says no, the context variant counts any child.
    EXPECT_FALSE(p->hasASelectedDescendantTask());
    // The two variants disagree in mode 0, so one cannot be swapped for the other without changing
    // results.
    EXPECT_TRUE(p->hasASelectedDescendantTask_inContext(context()));
    EXPECT_FALSE(t->hasASelectedDescendantTask_inContext(context()));
    EXPECT_FALSE(p->hasASelectedChildTask());

    state(3, 2);
    EXPECT_TRUE(p->hasASelectedChildTask());
    EXPECT_TRUE(p->hasASelectedDescendantTask());
    // Everything is selected, but no child is archived yet, so mode 1 finds none. Archiving B
    // supplies one.
    state(3, 1);
    EXPECT_FALSE(p->hasASelectedChildTask());
    b->setIsArchived(true);
    EXPECT_TRUE(p->hasASelectedChildTask());
}

TEST_F(SelectionTest, SelectionStateTwoReadsTheFlags)
{
    state(2, 3);
    a->setTaskIsSelected(true);
    EXPECT_TRUE(a->isSelectedInDataSelection());
    EXPECT_FALSE(a1->isSelectedInDataSelection());   // descendants carry no flag of their own
    // A selected task covers its whole subtree, so code that asks whether A1 is included has to
    // look at its ancestors as well as its own flag.
    EXPECT_TRUE(a1->hasASelectedAncestorTask());
    EXPECT_FALSE(b->hasASelectedAncestorTask());
    EXPECT_TRUE(p->hasASelectedChildTask());
    EXPECT_TRUE(p->hasASelectedDescendantTask());
    EXPECT_FALSE(t->hasASelectedDescendantTask());
    EXPECT_TRUE(p->hasASelectedDescendantTaskIgnoringSelectionStateAndArchivedState());
}

TEST_F(SelectionTest, WideAndNarrowArchiveFiltersDiffer)
{
    // A selected child that is not archived but holds an archived child, archived tasks shown.
    state(2, 1);
    a->setTaskIsSelected(true);
    a1->setIsArchived(true);
    // The plain test accepts A because it holds an archived child. The other two want the selected
    // task itself to be archived, and A1, which is, carries no selection flag.
    EXPECT_TRUE(p->hasASelectedDescendantTask());
    EXPECT_FALSE(p->hasASelectedDescendantTask_inContext(context()));
    EXPECT_FALSE(p->hasASelectedChildTask());
}

TEST_F(SelectionTest, SelectionStateOneFollowsTheStoredTask)
{
    state(1, 3);
    storeSelected(a);
    EXPECT_TRUE(a->isSelectedInDataSelection());
    // The stored task is not its own ancestor, descendant or child, so these three tests exclude
    // the task they are called on.
    EXPECT_FALSE(a->hasASelectedAncestorTask());
    EXPECT_FALSE(a->hasASelectedDescendantTask());
    EXPECT_FALSE(a->hasASelectedChildTask());
    EXPECT_FALSE(a1->isSelectedInDataSelection());
    // The date picker shows the stored task together with its descendants, so A1 appears without
    // being selected itself while its uncle B does not.
    EXPECT_TRUE(a1->isDisplayedInDatePicker());
    EXPECT_TRUE(a1->hasASelectedAncestorTask());
    EXPECT_FALSE(b->isDisplayedInDatePicker());
    EXPECT_TRUE(p->hasASelectedChildTask());
    EXPECT_TRUE(p->hasASelectedDescendantTask());
    EXPECT_TRUE(p->hasASelectedDescendantTask_inContext(context()));

    storeSelected(a1);
    EXPECT_FALSE(p->hasASelectedChildTask());   // a grandchild is not a child
    EXPECT_TRUE(p->hasASelectedDescendantTask());
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    // A1 is still the stored task, but the current-only mode filters it out once it is archived,
    // and P no longer has a selected descendant.
    a1->setIsArchived(true);
    EXPECT_FALSE(p->hasASelectedDescendantTask());
}

TEST_F(SelectionTest, AStoredUuidOfNoTaskSelectsNothing)
{
    state(1, 3);
    HVUserDefaults2::setSelectedTaskInDataSelection("missing");
    for (HVCDTask* each : {t, p, a, b, a1}) {
        EXPECT_FALSE(each->isSelectedInDataSelection());
        EXPECT_FALSE(each->isDisplayedInDatePicker());
        EXPECT_FALSE(each->hasASelectedAncestorTask());
        EXPECT_FALSE(each->hasASelectedChildTask());
        EXPECT_FALSE(each->hasASelectedDescendantTask());
        EXPECT_FALSE(each->hasASelectedDescendantTask_inContext(context()));
    }
    // An empty stored uuid names no task either, not even one without a uuid.
    HVUserDefaults2::setSelectedTaskInDataSelection("");
    // A null uuid equals the empty stored text in a Qt comparison, so without a rule for empty
    // text this task would count as selected.
    t->setUuid(QString());
    EXPECT_FALSE(t->isSelectedInDataSelection());
}

TEST_F(SelectionTest, SelectionStateZeroSelectsNothing)
{
    state(0, 3);
    // The flag is set on purpose: state 0 must win over flags left from an earlier selection.
    a->setTaskIsSelected(true);
    EXPECT_FALSE(a->isSelectedInDataSelection());
    EXPECT_FALSE(a1->hasASelectedAncestorTask());
    EXPECT_FALSE(p->hasASelectedDescendantTask());
}

TEST_F(SelectionTest, SelectingAndDeselectingEverything)
{
    // Both the global state and the flags are written, so the selection holds up if the state is
    // later switched to the one that reads the flags.
    HVCDTask::selectAllTasks_inContext(context());
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::AllTasks);
    for (HVCDTask* each : {t, p, a, b, a1})
        EXPECT_TRUE(each->taskIsSelected());
    HVCDTask::deselectAllTasks_inContext(context());
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::NoTask);
    for (HVCDTask* each : {t, p, a, b, a1})
        EXPECT_FALSE(each->taskIsSelected());
}

TEST_F(SelectionTest, SelectingTheVisibleTasksWithoutAVisibleChild)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    // P expanded (its children shown), A collapsed (A1 hidden), T and B leaves.
    a1->setIsVisibleInDataSelection(false);
    // A1 is hidden but flagged beforehand, to show that the call also clears the flags of tasks
    // that are not visible. A has no visible child and so is selected like a leaf.
    a1->setTaskIsSelected(true);
    HVCDTask::selectAllVisibleInDataSelectionTasksThatDontHaveAVisibleChild_inContext(context());
    EXPECT_FALSE(p->taskIsSelected());
    EXPECT_TRUE(a->taskIsSelected());
    EXPECT_TRUE(b->taskIsSelected());
    EXPECT_TRUE(t->taskIsSelected());
    EXPECT_FALSE(a1->taskIsSelected());
    // Unlike the select-all and deselect-all calls, this one leaves the selection state as it was.
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::SomeTasks);
}

TEST_F(SelectionTest, SelectingTopLevelTasks)
{
    a->setTaskIsSelected(true);
    HVCDTask::selectAllTier1TasksAndDeslectAllOthers_inContext(context());
    EXPECT_TRUE(p->taskIsSelected());
    EXPECT_TRUE(t->taskIsSelected());
    EXPECT_FALSE(a->taskIsSelected());

    a1->setTaskIsSelected(true);
    // This variant works on the given tasks. A1 loses its flag because it has a parent; P is
    // top-level and keeps the flag it got above.
    HVCDTask::selectAllTier1TasksAndDeslectAllOthersWithinArray({a1, p});
    EXPECT_FALSE(a1->taskIsSelected());
    EXPECT_TRUE(p->taskIsSelected());
}

TEST_F(SelectionTest, SelectingDescendantLeaves)
{
    // A is passed over because it has a child, and P itself is not touched either. That leaves A1
    // and B, although they sit on different tiers.
    p->selectAllDescendantLeafTasks();
    EXPECT_FALSE(a->taskIsSelected());
    EXPECT_TRUE(a1->taskIsSelected());
    EXPECT_TRUE(b->taskIsSelected());
    EXPECT_FALSE(p->taskIsSelected());
    p->deselectAllDescendantTasks();
    EXPECT_FALSE(a1->taskIsSelected());
    EXPECT_FALSE(b->taskIsSelected());
}

TEST_F(SelectionTest, ColourByUuid)
{
    const QColor clear(Qt::transparent);
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID("", context()), clear);
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID("missing", context()), clear);
    HVCDTask::setColorOfTaskWithUUID(a->uuid(), QColor::fromRgbF(1.0f, 0.5f, 0.0f), context());
    // The bytes run blue, green, red and a final zero: 0.0 gives 00, 0.5 gives 80 (128) and 1.0
    // gives ff. The zero is not an alpha value, as the colour reads back with alpha 255.
    EXPECT_EQ(a->taskColor(), QByteArray::fromHex("0080ff00"));
    const QColor read = HVCDTask::getColorOfTaskWithUUID(a->uuid(), context());
    EXPECT_EQ(read.red(), 255);
    EXPECT_EQ(read.green(), 128);
    EXPECT_EQ(read.blue(), 0);
    EXPECT_EQ(read.alpha(), 255);
    // No task has this uuid, so the call has nothing to colour and must simply return.
    HVCDTask::setColorOfTaskWithUUID("missing", Qt::red, context());
    a->setTaskColor(QByteArray());
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID(a->uuid(), context()), clear);
}

TEST(TaskColorTest, ChartsReadOnlyFourByteColours)
{
    EXPECT_EQ(ColorHoravant::colorFromInt2(QByteArray::fromHex("0080ff00")).red(), 255);
    // Five bytes or none give opaque black here, whereas the lookup by uuid above answers
    // transparent for a task without colour bytes.
    EXPECT_EQ(ColorHoravant::colorFromInt2(QByteArray::fromHex("0080ff0000")), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_EQ(ColorHoravant::colorFromInt2(QByteArray()), QColor::fromRgbF(0, 0, 0, 1));
    // The top byte is ignored.
    EXPECT_EQ(ColorAdditions::colorFromInt(QByteArray::fromHex("0080ffff")).rgb(), QColor(255, 128, 0).rgb());
}

} // namespace
