/*
 * Checks which tasks HVConsideredTasks lists for each selection state and show mode, in what
 * order, and when it tells others about a change. The fixture builds one small tree with two
 * archived tasks and counts the ConsideredTasksChanged notifications. The selection state, the
 * mode and the uuid of the task selected alone live in the user defaults, while the selected and
 * expanded flags sit on the tasks. A list fetches once when it is constructed, so a test sets
 * defaults and flags first and then makes the list; later changes to the observed defaults refetch
 * at once. The last tests compare the text of the predicates behind these fetches.
 */
#include "app/tasklists/HVConsideredTasks.h"

#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "model/ModelTestSupport.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using Names = QStringList;

// The tree, in display order:
//   P ─ K ─ G (archived)
//     └ L
//   T ─ C1 (archived)
//     └ C2
//   Q
class ConsideredTasksTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // A new task goes to the top of its level, so the tree is made from the bottom up: Q
        // before T before P, and C2 before C1. The chain check below fails at once if that order
        // ever changes.
        q = task("Q");
        t = task("T");
        c2 = child("C2", t);
        c1 = child("C1", t);
        p = task("P");
        l = child("L", p);
        k = child("K", p);
        g = child("G", k);
        // Both flags are given known values because the fetches depend on them: the expanded flag
        // decides the list for all tasks, the selected flag the list for some tasks.
        for (HVCDTask* x : all()) {
            x->setIsVisibleInDataSelection(true);
            x->setTaskIsSelected(false);
        }
        g->setIsArchived(true);
        c1->setIsArchived(true);
        context()->processPendingChanges();
        ASSERT_EQ(chainNames(), (Names{"P", "K", "G", "L", "T", "C1", "C2", "Q"}));
        // The observer is added last, so nothing posted while the tree is built counts in posted.
        NotificationCenter::defaultCenter().addObserver(&observer, AppNotifications::ConsideredTasksChanged, nullptr,
                                                        [this](const Notification& n) {
                                                            ++posted;
                                                            lastObject = n.object;
                                                        });
    }

public:
    QList<HVCDTask*> all() const { return {p, k, g, l, t, c1, c2, q}; }
    // The two defaults are written one after the other, and a live list would react to each write.
    // The tests call this before they construct the list, which keeps posted at 0.
    void setModes(HVSelectionState state, HVShowTasks mode)
    {
        HVUserDefaults2::setSelectionState(state);
        HVUserDefaults2::setShowTasks(mode);
    }
    // Selects through the stored uuid only; the task's own taskIsSelected flag stays as it was. A
    // null task stores an empty uuid.
    void selectAlone(HVCDTask* task)
    {
        HVUserDefaults2::setSelectedTaskInDataSelection(task ? task->uuid() : QString());
    }

    HVCDTask* p = nullptr;
    HVCDTask* k = nullptr;
    HVCDTask* g = nullptr;
    HVCDTask* l = nullptr;
    HVCDTask* t = nullptr;
    HVCDTask* c1 = nullptr;
    HVCDTask* c2 = nullptr;
    HVCDTask* q = nullptr;
    QObject observer;
    int posted = 0;
    // The sender of the last notification, kept for comparing addresses and never dereferenced.
    const void* lastObject = nullptr;
};

TEST_F(ConsideredTasksTest, ListBySelectionStateAndMode)
{
    struct Case
    {
        // Printed when the case fails, since all cases share one expectation.
        const char* name;
        HVSelectionState state;
        HVShowTasks mode;
        // Runs after the flags are reset and the modes are set, but before the list is
        // constructed, so the first fetch already sees its changes.
        std::function<void(ConsideredTasksTest&)> setUp;
        Names expected;
    };
    // The expected names are in chain order, not in the order of selection. A task selected alone
    // is listed in archived mode even when it is current: T appears with its archived child C1,
    // while the current C2 is left out. With all tasks selected the archived mode lists G and C1
    // without their ancestors.
    const Case cases[] = {
        {"state 0: nothing", HVSelectionState::NoTask, HVShowTasks::All, [](ConsideredTasksTest&) {}, {}},
        {"state 1, both: the task and every descendant", HVSelectionState::OneTask, HVShowTasks::All,
         [](ConsideredTasksTest& x) { x.selectAlone(x.p); }, {"P", "K", "G", "L"}},
        {"state 1, current: archived descendants left out", HVSelectionState::OneTask, HVShowTasks::Current,
         [](ConsideredTasksTest& x) { x.selectAlone(x.p); }, {"P", "K", "L"}},
        {"state 1, current, an archived task selected: nothing", HVSelectionState::OneTask, HVShowTasks::Current,
         [](ConsideredTasksTest& x) { x.selectAlone(x.c1); }, {}},
        {"state 1, archived, a current task with one archived child: both", HVSelectionState::OneTask,
         HVShowTasks::Archived, [](ConsideredTasksTest& x) { x.selectAlone(x.t); }, {"T", "C1"}},
        {"state 1, no task of that uuid: nothing", HVSelectionState::OneTask, HVShowTasks::All,
         [](ConsideredTasksTest&) { HVUserDefaults2::setSelectedTaskInDataSelection(QStringLiteral("gone")); }, {}},
        {"state 1, mode 0: nothing", HVSelectionState::OneTask, HVShowTasks::None,
         [](ConsideredTasksTest& x) { x.selectAlone(x.p); }, {}},
        {"state 2, both: flagged tasks with their descendants", HVSelectionState::SomeTasks, HVShowTasks::All,
         [](ConsideredTasksTest& x) {
             // Flagging K brings in G, which carries no flag of its own. P stays out, because a
             // flag reaches down to descendants and not up to parents.
             x.k->setTaskIsSelected(true);
             x.q->setTaskIsSelected(true);
         },
         {"K", "G", "Q"}},
        {"state 2, current", HVSelectionState::SomeTasks, HVShowTasks::Current,
         [](ConsideredTasksTest& x) { x.t->setTaskIsSelected(true); }, {"T", "C2"}},
        {"state 2, archived: the ancestors that carry archived descendants", HVSelectionState::SomeTasks,
         HVShowTasks::Archived, [](ConsideredTasksTest& x) { x.p->setTaskIsSelected(true); }, {"P", "K", "G"}},
        {"state 3, both: every expanded task", HVSelectionState::AllTasks, HVShowTasks::All,
         [](ConsideredTasksTest& x) { x.l->setIsVisibleInDataSelection(false); },
         {"P", "K", "G", "T", "C1", "C2", "Q"}},
        {"state 3, current", HVSelectionState::AllTasks, HVShowTasks::Current, [](ConsideredTasksTest&) {},
         {"P", "K", "L", "T", "C2", "Q"}},
        {"state 3, archived", HVSelectionState::AllTasks, HVShowTasks::Archived, [](ConsideredTasksTest&) {},
         {"G", "C1"}},
        {"state 3, mode 0: nothing", HVSelectionState::AllTasks, HVShowTasks::None, [](ConsideredTasksTest&) {}, {}},
        {"state 7: nothing", HVSelectionState(7), HVShowTasks::All, [](ConsideredTasksTest&) {}, {}},
    };
    // The cases share one tree, so the flags changed by the previous case are put back first. The
    // stored uuid is not reset; each OneTask case stores its own.
    for (const Case& c : cases) {
        for (HVCDTask* x : all()) {
            x->setIsVisibleInDataSelection(true);
            x->setTaskIsSelected(false);
        }
        setModes(c.state, c.mode);
        c.setUp(*this);
        HVConsideredTasks considered(context());
        EXPECT_EQ(names(considered.array()), c.expected) << c.name;
    }
}

TEST_F(ConsideredTasksTest, FirstFetchSetsTheListAndPostsNothing)
{
    // No modes are set here, so this also fixes the starting defaults: the list is that of all
    // tasks in current mode, without the archived G and C1.
    HVConsideredTasks considered(context());
    EXPECT_TRUE(considered.hasArray());
    EXPECT_EQ(names(considered.array()), (Names{"P", "K", "L", "T", "C2", "Q"}));
    EXPECT_EQ(posted, 0);
    // fetch() returns whether the list changed, not whether it ran, and a notification goes with a
    // change only.
    EXPECT_FALSE(considered.fetch()) << "the same tasks again";
    EXPECT_EQ(posted, 0);
}

TEST_F(ConsideredTasksTest, StateZeroStaysEmptyWhateverTheMode)
{
    // In this state each mode leads to an empty list, so changing the mode replaces empty with
    // empty and posts nothing.
    setModes(HVSelectionState::NoTask, HVShowTasks::Current);
    HVConsideredTasks considered(context());
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    EXPECT_TRUE(considered.array().isEmpty());
    EXPECT_EQ(posted, 0);
}

TEST_F(ConsideredTasksTest, EachObservedDefaultEndsInOneFetch)
{
    setModes(HVSelectionState::OneTask, HVShowTasks::All);
    selectAlone(t);
    HVConsideredTasks considered(context());
    ASSERT_EQ(names(considered.array()), (Names{"T", "C1", "C2"}));

    // The list is read right after the default is written, with no turn of the event loop between,
    // so the refetch has to happen inside the write.
    selectAlone(k);
    EXPECT_EQ(names(considered.array()), (Names{"K", "G"}));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(lastObject, &considered);

    selectAlone(k); // the same uuid again: no change, nothing fetched or posted
    // The archived G drops out of K, G and raises the count from 1 to 2. Had the repeated uuid
    // above posted as well, it would be 3.
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    EXPECT_EQ(names(considered.array()), Names{"K"});
    EXPECT_EQ(posted, 2);
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    EXPECT_EQ(names(considered.array()), (Names{"P", "K", "L", "T", "C2", "Q"}));
    EXPECT_EQ(posted, 3);
    HVUserDefaults2::setDidQuitProperly(true); // another key
    EXPECT_EQ(posted, 3);
}

// The order is part of the list: the same six tasks in another sequence count as a change and are
// posted.
TEST_F(ConsideredTasksTest, ASwapInTheChainReplacesTheList)
{
    HVConsideredTasks considered(context());
    // A copy of the old list; later fetches leave it alone, so the last check can compare the two
    // orders.
    const QList<HVCDTask*> held = considered.array();
    // Q moves to the top.
    HVCDTask::rebuildTaskChainWithTask(q, 0, 0, {p, t, q}, context());
    ASSERT_EQ(chainNames().first(), QStringLiteral("Q"));
    // The result is true only if moving Q did not already refetch by itself. Reordering the chain
    // changes none of the observed defaults, so the caller has to ask for the fetch.
    EXPECT_TRUE(considered.fetch());
    EXPECT_EQ(names(considered.array()), (Names{"Q", "P", "K", "L", "T", "C2"}));
    EXPECT_EQ(posted, 1);
    EXPECT_NE(held, considered.array());
}

TEST_F(ConsideredTasksTest, ADeletedSelectedTaskEmptiesTheListOnce)
{
    setModes(HVSelectionState::OneTask, HVShowTasks::All);
    selectAlone(k);
    HVConsideredTasks considered(context());
    ASSERT_EQ(names(considered.array()), (Names{"K", "G"}));
    // G goes before its parent K. The defaults still hold the uuid of K, which no task has any
    // more, so the next fetch finds nothing.
    context()->deleteObject(g);
    context()->deleteObject(k);
    // The first fetch turns K, G into an empty list and posts; the second finds it empty already
    // and does not. A single notification therefore covers both deletions.
    EXPECT_TRUE(considered.fetch());
    EXPECT_TRUE(considered.array().isEmpty());
    EXPECT_FALSE(considered.fetch());
    EXPECT_EQ(posted, 1);
}

TEST_F(ConsideredTasksTest, ARemovedTaskLeavesTheList)
{
    HVConsideredTasks considered(context());
    // No default changes and no fetch is asked for: the list gives up L directly, and the others
    // keep their order.
    considered.removeTask(l);
    EXPECT_EQ(names(considered.array()), (Names{"P", "K", "T", "C2", "Q"}));
    EXPECT_EQ(considered.notificationObject(), &considered);
}

// A chain in pieces hides no considered task: the chain is repaired and every fetched task
// listed.
TEST_F(ConsideredTasksTest, ABrokenChainDropsNoTask)
{
    setModes(HVSelectionState::AllTasks, HVShowTasks::All);
    l->setNextTask(nullptr); // P K G L | T C1 C2 Q
    HVConsideredTasks considered(context());
    // Only the set of tasks is compared here, because the order that the repair chooses is not
    // fixed by this test. The last check then requires the list to follow whatever chain came out.
    EXPECT_EQ(sortedNames(considered.array()), (Names{"C1", "C2", "G", "K", "L", "P", "Q", "T"}));
    EXPECT_EQ(chainNames().size(), 8) << "the chain runs through every task again";
    EXPECT_EQ(names(considered.array()), chainNames());
}

TEST(HVTaskPredicatesConsidered, TheConsideredTasksPredicatesSayWhatTheyAre)
{
    // The flag is only ever set to true or false, so comparing it with 10 matches no task. It
    // stands for every combination that must list nothing.
    const QString none = QStringLiteral("taskIsSelected == 10");
    // With P flagged in the fixture's tree, G matches as an archived grandchild, K because its
    // parent is flagged and a child is archived, and P through the nested SUBQUERY that finds an
    // archived grandchild. L matches no part. The conditions reach two levels up or down, so a
    // deeper tree would need more of them.
    const QString archivedView = QStringLiteral(
        "(taskIsSelected = 1 AND isArchived = 1) OR (isArchived = 1 AND parentTask.taskIsSelected = 1) OR "
        "(isArchived = 1 AND parentTask.parentTask.taskIsSelected = 1) OR ((taskIsSelected == 1 OR "
        "parentTask.taskIsSelected == 1) AND (isArchived == 1 OR ANY childTasks.isArchived == 1 OR 0 != "
        "SUBQUERY(childTasks, $x, (0 != SUBQUERY($x.childTasks, $y, $y.isArchived == 1).@count)).@count))");
    using S = HVSelectionState;
    using M = HVShowTasks;
    // The formats are compared as text, so a changed space or "=" in place of "==" fails the test
    // even where the meaning is the same. S(5) is outside the named states and must fall back to
    // the predicate that matches nothing.
    const struct { S state; M mode; QString expected; } withoutTask[] = {
        {S::NoTask, M::All, none},
        {S::NoTask, M::Current, none},
        {S::OneTask, M::All, none}, // no task of the stored uuid
        {S::SomeTasks, M::All,
         QStringLiteral("taskIsSelected == 1 OR parentTask.taskIsSelected == 1 OR "
                        "parentTask.parentTask.taskIsSelected == 1")},
        {S::SomeTasks, M::Current,
         QStringLiteral("(taskIsSelected == 1 AND isArchived == 0) OR (parentTask.taskIsSelected == 1 AND "
                        "isArchived == 0) OR (parentTask.parentTask.taskIsSelected == 1 AND isArchived == 0)")},
        {S::SomeTasks, M::Archived, archivedView},
        {S::SomeTasks, M::None, none},
        {S::AllTasks, M::All, QStringLiteral("isVisibleInDataSelection == 1")},
        {S::AllTasks, M::Current, QStringLiteral("isVisibleInDataSelection == 1 && isArchived == 0")},
        {S::AllTasks, M::Archived, QStringLiteral("isVisibleInDataSelection == 1 && isArchived == 1")},
        {S::AllTasks, M::None, none},
        {S(5), M::All, none},
    };
    for (const auto& c : withoutTask)
        EXPECT_EQ(HVTaskPredicates::consideredTasks(c.state, c.mode, nullptr).format, c.expected)
            << int(c.state) << " " << int(c.mode);
}

class SelectedAlonePredicateTest : public StoreFixture
{
};

// The selected task itself carries no isArchived condition in these formats; its state is looked
// at when the predicate is chosen. In current mode an archived task therefore gives the predicate
// that matches nothing, while in archived mode a current task is still listed itself.
TEST_F(SelectedAlonePredicateTest, TheTaskSelectedAlone)
{
    HVCDTask* current = task("Current");
    HVCDTask* archived = task("Archived");
    archived->setIsArchived(true);
    using S = HVSelectionState;
    using M = HVShowTasks;
    const struct { M mode; HVCDTask* task; QString expected; } cases[] = {
        {M::All, current, QStringLiteral("uuid = %@ OR parentTask.uuid = %@ OR parentTask.parentTask.uuid = %@")},
        {M::Current, current,
         QStringLiteral("uuid = %@ OR (parentTask.uuid = %@ AND isArchived = 0) OR "
                        "(parentTask.parentTask.uuid = %@ AND isArchived = 0)")},
        {M::Current, archived, QStringLiteral("taskIsSelected == 10")},
        {M::Archived, current,
         QStringLiteral("uuid = %@ OR (isArchived == 1 AND parentTask.uuid = %@) OR "
                        "(isArchived == 1 AND parentTask.parentTask.uuid = %@)")},
        {M::None, current, QStringLiteral("taskIsSelected == 10")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVTaskPredicates::consideredTasks(S::OneTask, c.mode, c.task).format, c.expected) << int(c.mode);
}

} // namespace
