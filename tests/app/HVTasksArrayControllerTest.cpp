/*
 * Checks how HVTasksArrayController turns fetched tasks into a displayed list: ordered along the
 * task chain, repaired when the chain is broken, and extended with ancestors in the archived view.
 * Store order is the reverse of chain order in the fixture, so a list that was merely fetched is
 * easy to tell from an arranged one. Refetches and delayed rearrangements run through a scheduler
 * and a clock that the tests drive by hand, so changes to tasks show up only after turn(). Signals
 * are counted to show that the controller reports real changes only. The last test compares the
 * predicate texts.
 */
#include "app/tasklists/HVTasksArrayController.h"

#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "model/ModelTestSupport.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using Names = QStringList;

// Four top-level tasks in the chain A → B → C → D, made D first (so fetched D, C, B, A).
class ArrayControllerTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        d = task("D");
        c = task("C");
        b = task("B");
        a = task("A");
        // Ends the event in which the tasks were made, so no refetch is left over from the setup
        // to disturb the signal counts.
        turn();
        ASSERT_EQ(chainNames(), (Names{"A", "B", "C", "D"}));
    }
    // One turn of the event loop, then the next: the context's end of event, then the
    // refetches it asked for.
    void turn()
    {
        scheduler().runDue();
        scheduler().runDue();
    }
    // The predicate does the matching; the text beside it is only its description and keeps the
    // placeholder, so every list of names gives the same format.
    static HVDescribedPredicate named(const Names& names)
    {
        QVariantList values;
        for (const QString& n : names)
            values.append(n);
        return {pred::key(QStringLiteral("taskName")).in(values), QStringLiteral("taskName IN %@")};
    }
    static Names arranged(const HVTasksArrayController& controller) { return names(controller.arrangedObjects()); }
    // Counts the "arrangedObjects.parentTask" signals of a controller.
    static std::shared_ptr<int> countSignals(HVTasksArrayController& controller)
    {
        // The connection holds its own copy of the pointer, so the counter stays valid whichever
        // of the controller and the test's variable goes first.
        auto count = std::make_shared<int>(0);
        QObject::connect(&controller, &HVTasksArrayController::arrangedObjectsParentTaskChanged,
                         [count] { ++*count; });
        return count;
    }

public:
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* c = nullptr;
    HVCDTask* d = nullptr;
};

TEST_F(ArrayControllerTest, ListedTasksFollowTheChainWhateverTheFetchOrder)
{
    // content() keeps the order of the fetch, in which D comes first because it was made first.
    // arrangedObjects() holds the same tasks in chain order.
    HVTasksArrayController controller(context(), named({"D", "B"}));
    EXPECT_EQ(names(controller.content()), (Names{"D", "B"})) << "fetched in store order";
    EXPECT_EQ(arranged(controller), (Names{"B", "D"}));
    const struct { QList<HVCDTask*> tasks; Names expected; } cases[] = {
        {{d, b}, {"B", "D"}},
        {{b, d}, {"B", "D"}},
        {{c, a, d}, {"A", "C", "D"}},
        {{d, c, b, a}, {"A", "B", "C", "D"}},
        {{}, {}},
    };
    // arrangeObjects() is called with tasks the controller may not have fetched: it orders what it
    // is given and does not filter by the controller's own predicate.
    for (const auto& k : cases)
        EXPECT_EQ(names(controller.arrangeObjects(k.tasks)), k.expected);
}

TEST_F(ArrayControllerTest, OneTaskIsReturnedWithoutWalkingTheChain)
{
    // Setting the next task also sets the previous task on the other side, which is why the link
    // can be checked from A below. A walk would have met the circle and repaired it.
    d->setNextTask(a); // a circle through every task
    HVTasksArrayController controller(context(), named({"C"}));
    EXPECT_EQ(arranged(controller), Names{"C"});
    EXPECT_EQ(a->prevTask(), d) << "no repair: the chain was not walked";
    EXPECT_FALSE(scheduler().isScheduled(&controller, QStringLiteral("rearrangeObjects")));
}

// A circle, or a chain in pieces: repaired at once, the fetched order shown, and the list
// arranged along the repaired chain 0.5 s later. Every listed task stays listed.
TEST_F(ArrayControllerTest, ABrokenChainIsRepairedAndRearrangedHalfASecondLater)
{
    // In the first case D leads back to B, so following the chain from B never ends. In the
    // second, B has no next task and C and D are cut off.
    const struct { const char* name; std::function<void(ArrayControllerTest&)> breakChain; } cases[] = {
        {"circle among listed tasks", [](ArrayControllerTest& t) { t.d->setNextTask(t.b); }},
        {"chain in two pieces", [](ArrayControllerTest& t) { t.b->setNextTask(nullptr); }},
        {"a piece of one task", [](ArrayControllerTest& t) {
             // Both links are cleared, which leaves C on its own, reachable from no other task.
             t.c->setPrevTask(nullptr);
             t.c->setNextTask(nullptr);
         }},
    };
    for (const auto& k : cases) {
        // The chain is broken before the controller exists, so the first arrangement, made during
        // construction, is the one that finds the damage.
        k.breakChain(*this);
        HVTasksArrayController controller(context(), HVTaskPredicates::visibleInMenuBar());
        // The plain word "signals" is a Qt keyword macro, hence the underscore.
        auto signals_ = countSignals(controller);
        EXPECT_EQ(arranged(controller), (Names{"D", "C", "B", "A"})) << k.name << ": the fetched order";
        // Taken after the controller has repaired the chain. The test does not fix the repaired
        // order; it only requires the later arrangement to match it.
        const Names repaired = chainNames();
        EXPECT_EQ(sortedNames(controller.arrangedObjects()), (Names{"A", "B", "C", "D"})) << k.name;
        EXPECT_EQ(repaired.size(), 4) << k.name << ": the chain runs through every task again";

        EXPECT_TRUE(scheduler().isScheduled(&controller, QStringLiteral("rearrangeObjects"))) << k.name;
        // Moving the clock makes the delayed call due, but it runs only when the scheduler is
        // turned.
        clock().advance(HVTasksArrayController::kRearrangeAfterRepair);
        turn();
        EXPECT_FALSE(scheduler().isScheduled(&controller, QStringLiteral("rearrangeObjects"))) << k.name;
        EXPECT_EQ(arranged(controller), repaired) << k.name << ": along the repaired chain";
        // At least one signal is asked for, not an exact number, because only the arrival of the
        // new order matters here.
        EXPECT_GE(*signals_, 1) << k.name;

        // Back to A → B → C → D for the next case.
        a->setPrevTask(nullptr);
        // Every link is set again, since a repair may have joined the tasks in another order than
        // the one the next case expects.
        a->setNextTask(b);
        b->setNextTask(c);
        c->setNextTask(d);
        d->setNextTask(nullptr);
        turn();
        ASSERT_EQ(chainNames(), (Names{"A", "B", "C", "D"})) << k.name;
    }
}

TEST_F(ArrayControllerTest, TheRearrangementIsCancelledWhenTheControllerGoes)
{
    d->setNextTask(b);
    auto controller = std::make_unique<HVTasksArrayController>(context(), HVTaskPredicates::visibleInMenuBar());
    // The address serves only as the key for asking the scheduler and is never dereferenced after
    // the controller is gone.
    const void* gone = controller.get();
    ASSERT_TRUE(scheduler().isScheduled(gone, QStringLiteral("rearrangeObjects")));
    controller.reset();
    EXPECT_FALSE(scheduler().isScheduled(gone, QStringLiteral("rearrangeObjects")));
    // One second is past the delay of the rearrangement, so a call that had stayed scheduled would
    // run now.
    clock().advance(1); // nothing runs on the destroyed controller
    turn();
}

TEST_F(ArrayControllerTest, ChangedTasksRefetchOncePerEvent)
{
    HVTasksArrayController controller(context(), HVTaskPredicates::visibleInMenuBar());
    auto signals_ = countSignals(controller);
    // Two changes fall into one event: a new task at the top and an archived one that leaves the
    // list. Together they must cause one refetch and one signal.
    HVCDTask* e = task("E");
    b->setIsArchived(true);
    EXPECT_EQ(arranged(controller), (Names{"A", "B", "C", "D"})) << "until the event ends";
    turn();
    EXPECT_EQ(arranged(controller), (Names{"E", "A", "C", "D"}));
    EXPECT_EQ(*signals_, 1);

    // A change that leaves the list as it is (a name) signals nothing.
    e->setTaskName(QStringLiteral("E2"));
    // The refetch finds the same tasks in the same order under the same parents, so the count
    // stays at 1.
    turn();
    EXPECT_EQ(*signals_, 1);

    // A listed task's new parent does, even where the rows stay as they were.
    c->setParentTask(a);
    turn();
    EXPECT_EQ(arranged(controller), (Names{"E2", "A", "C", "D"}));
    EXPECT_EQ(*signals_, 2);
}

TEST_F(ArrayControllerTest, ANewPredicateRefetches)
{
    HVTasksArrayController controller(context(), named({"A"}));
    auto signals_ = countSignals(controller);
    controller.setSearchFieldHasChangedFetchPredicate(true);
    // Setting the predicate refetches at once, with no turn() needed. The result follows the
    // chain, so A comes before C although the names were given the other way round.
    controller.setFetchPredicate(named({"C", "A"}));
    EXPECT_EQ(arranged(controller), (Names{"A", "C"}));
    EXPECT_EQ(controller.fetchPredicate().format, QStringLiteral("taskName IN %@"));
    EXPECT_EQ(*signals_, 1);
    EXPECT_TRUE(controller.searchFieldHasChangedFetchPredicate()) << "the panel's table resets the flag";
}

TEST_F(ArrayControllerTest, RearrangeTaskArraysRearrangesBothLists)
{
    HVTasksArrayController panel(context(), HVTaskPredicates::visibleInMenuBar());
    HVTasksArrayController tree(context(), HVTaskPredicates::taskTree(HVShowTasks::Current));
    tree.setOwner(QStringLiteral("DataSelection"));
    auto panelSignals = countSignals(panel);
    auto treeSignals = countSignals(tree);
    // D moves to the top of the chain; no event has ended yet, so no refetch ran.
    HVCDTask::rebuildTaskChainWithTask(d, 0, 0, panel.arrangedObjects(), context());
    ASSERT_EQ(chainNames(), (Names{"D", "A", "B", "C"}));
    // The panel still shows the old order: moving a task in the chain does not rearrange a list
    // until the event ends or the notification below is posted.
    EXPECT_EQ(arranged(panel), (Names{"A", "B", "C", "D"}));
    // Handled during the post itself. Each list is rearranged once and signals once, whether or
    // not it has an owner.
    NotificationCenter::defaultCenter().post(AppNotifications::HVRearrangeTaskArrays);
    EXPECT_EQ(arranged(panel), (Names{"D", "A", "B", "C"}));
    EXPECT_EQ(arranged(tree), (Names{"D", "A", "B", "C"}));
    EXPECT_EQ(*panelSignals, 1);
    EXPECT_EQ(*treeSignals, 1);
}

// The archived view (an owner, archived tasks shown): expanded archived tasks with the
// current, expanded ancestors that lead to them; collapsed ones dropped.
class ArchivedViewTest : public ArrayControllerTest
{
protected:
    // G ─ P ─ X (X archived) below the four tasks, and Y archived at the top level.
    void SetUp() override
    {
        // The base class builds the four top-level tasks and checks their chain, so it has to run
        // before more tasks are added.
        ArrayControllerTest::SetUp();
        y = task("Y");
        g = task("G");
        p = child("P", g);
        x = child("X", p);
        for (HVCDTask* t : {g, p, x, y})
            t->setIsVisibleInDataSelection(true);
        x->setIsArchived(true);
        y->setIsArchived(true);
        // The chain check of the base class is over, so this turn only settles the pending changes
        // of the added tasks before a test makes its controllers.
        turn();
        // The archived view depends on this default as well as on the owner; the predicate passed
        // to the controller is not enough.
        HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    }

public:
    HVCDTask* g = nullptr;
    HVCDTask* p = nullptr;
    HVCDTask* x = nullptr;
    HVCDTask* y = nullptr;
};

TEST_F(ArchivedViewTest, AddAndDropRules)
{
    // The fetch itself brings only archived tasks, X and Y to begin with; G and P are added for X.
    // When P is archived it is listed in its own right, and G then comes in as the parent of P.
    // When G is archived and collapsed, it is fetched but dropped, and nothing adds it back.
    const struct {
        const char* name;
        std::function<void(ArchivedViewTest&)> setUp;
        Names expected;
    } cases[] = {
        {"archived grandchild under expanded current ancestors", [](ArchivedViewTest&) {}, {"G", "P", "X", "Y"}},
        {"a collapsed archived task is not listed",
         [](ArchivedViewTest& t) { t.y->setIsVisibleInDataSelection(false); }, {"G", "P", "X"}},
        {"a hidden parent is not added, the grandparent still is",
         [](ArchivedViewTest& t) { t.p->setIsVisibleInDataSelection(false); }, {"G", "X", "Y"}},
        {"a listed parent: the grandparent is not looked at",
         [](ArchivedViewTest& t) { t.p->setIsArchived(true); }, {"G", "P", "X", "Y"}},
        {"archived parent and grandparent are listed themselves",
         [](ArchivedViewTest& t) {
             t.p->setIsArchived(true);
             t.g->setIsArchived(true);
             t.g->setIsVisibleInDataSelection(false);
         },
         {"P", "X", "Y"}},
    };
    for (const auto& k : cases) {
        // Puts back what the cases change. X and Y stay archived throughout, so only G and P need
        // that flag cleared.
        for (HVCDTask* t : {g, p, x, y})
            t->setIsVisibleInDataSelection(true);
        for (HVCDTask* t : {g, p})
            t->setIsArchived(false);
        k.setUp(*this);
        HVTasksArrayController tree(context(), HVTaskPredicates::taskTree(HVShowTasks::Archived));
        tree.setOwner(QStringLiteral("DataSelection"));
        // The controller was constructed before it had an owner, so its first arrangement only
        // ordered the tasks. Arranging again applies the rules of the archived view.
        tree.rearrangeObjects();
        EXPECT_EQ(arranged(tree), k.expected) << k.name;
    }
}

TEST_F(ArchivedViewTest, WithoutAnOwnerTheListIsOnlyOrdered)
{
    HVTasksArrayController panel(context(), HVTaskPredicates::taskTree(HVShowTasks::Archived));
    // Collapsed after the fetch, yet Y stays listed: without an owner nothing is dropped for being
    // collapsed and no ancestors are added.
    y->setIsVisibleInDataSelection(false);
    panel.rearrangeObjects();
    EXPECT_EQ(arranged(panel), (Names{"X", "Y"}));
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    HVTasksArrayController tree(context(), HVTaskPredicates::taskTree(HVShowTasks::Archived));
    tree.setOwner(QStringLiteral("DataSelection"));
    tree.rearrangeObjects();
    EXPECT_EQ(arranged(tree), (Names{"X", "Y"})) << "the archived view needs archived tasks shown";
}

TEST(HVTaskPredicates, TheListsPredicatesSayWhatTheyAre)
{
    EXPECT_EQ(HVTaskPredicates::visibleInMenuBar().format, QStringLiteral("isVisibleInMenuBar == 1 AND isArchived == 0"));
    EXPECT_EQ(HVTaskPredicates::visibleDuringSearch().format,
              QStringLiteral("isVisibleDuringSearch == 1 AND isArchived == 0"));
    EXPECT_EQ(HVTaskPredicates::taskTree(HVShowTasks::All).format, QStringLiteral("isVisibleInDataSelection == 1"));
    EXPECT_EQ(HVTaskPredicates::taskTree(HVShowTasks::Current).format,
              QStringLiteral("isVisibleInDataSelection == 1 AND isArchived == 0"));
    // Unlike the two modes above, this format does not ask for the expanded flag. Collapsed
    // archived tasks are fetched and taken out later, when the list is arranged for an owner.
    EXPECT_EQ(HVTaskPredicates::taskTree(HVShowTasks::Archived).format, QStringLiteral("isArchived == 1"));
    EXPECT_EQ(HVTaskPredicates::taskTree(HVShowTasks::None).format, QStringLiteral("taskIsSelected == 10"));
    // A value outside the named modes gets the same predicate as None, so it lists nothing instead
    // of everything.
    EXPECT_EQ(HVTaskPredicates::taskTree(HVShowTasks(9)).format, QStringLiteral("taskIsSelected == 10"));
}

} // namespace
