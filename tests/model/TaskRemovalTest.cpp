// Removing tasks: the chain closes over what goes, one named undo group, saved at once,
// and undo brings back exactly what was there.
#include "TaskTreeChecks.h"
#include "TimingTestSupport.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"

#include <map>

namespace {

// X (head)
// P ─ A ─ A1
//   └ B
// T
class TaskRemovalTest : public TimingFixture
{
protected:
    // New tasks go to the front, so T, P, X are created in reverse of the expected chain. The tree
    // is saved before the undo manager is attached, which keeps the setup out of the undo history,
    // and app.saves is then zeroed so that it counts only what a test does.
    void SetUp() override
    {
        tt = task("T");
        p = task("P");
        x = task("X");
        b = child("B", p);
        a = child("A", p);
        a1 = child("A1", a);
        for (HVCDTask* each : {x, p, a, b, a1, tt})
            each->setTaskIsSelected(false);
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        finished(a1, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
        finished(b, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
        finished(tt, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
        StoreError error;
        ASSERT_TRUE(context()->save(&error));
        ASSERT_EQ(chainNames(), QStringList({"X", "P", "A", "A1", "B", "T"}));
        // Without grouping by event, the removal has to open and close its own undo group, which
        // is what the tests look for.
        undo.setGroupsByEvent(false);
        context()->setUndoManager(&undo);
        app.saves = 0;
    }
    // undo is a member of this fixture and is destroyed before the base class's context, so the
    // context must let go of it first.
    void TearDown() override { context()->setUndoManager(nullptr); }

    // Saves what is pending outside the undo history.
    void saveOutsideUndo()
    {
        context()->setUndoManager(nullptr);
        StoreError error;
        EXPECT_TRUE(context()->save(&error));
        context()->setUndoManager(&undo);
    }

    // Everything a removal touches, by task name.
    std::map<QString, QString> snapshot()
    {
        std::map<QString, QString> result;
        // Links are written as names, not pointers, so snapshots stay comparable even if undo
        // brings a task back as another object.
        auto nameOf = [](const HVCDTask* t) { return t ? t->taskName() : QStringLiteral("-"); };
        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context())) {
            result[t->taskName()] = QStringLiteral("uuid %1 parent %2 prev %3 next %4 flags %5%6%7%8 timings %9 sets %10")
                                        .arg(t->uuid(), nameOf(t->parentTask()), nameOf(t->prevTask()),
                                             nameOf(t->nextTask()))
                                        .arg(int(t->isVisibleInMenuBar()))
                                        .arg(int(t->isVisibleInDataSelection()))
                                        .arg(int(t->taskIsSelected()))
                                        .arg(int(t->isArchived()))
                                        .arg(t->timings().size())
                                        .arg(t->timingSets().size());
        }
        // Counted over the whole context, so a timing, set or origin left behind without a task
        // shows up too. The # keeps these keys apart from the fixture's task names.
        result["#timings"] = QString::number(context()->count(HVEntity::Timing));
        result["#sets"] = QString::number(context()->count(HVEntity::TimingSet));
        result["#origins"] = QString::number(context()->count(HVEntity::Origin));
        return result;
    }
    // Fits only after a single removal, since saves and undo actions are counted from SetUp() on.
    // Level 0 means that the removal has closed its group.
    void expectSavedAndUndoableAs(const QString& actionName)
    {
        EXPECT_EQ(app.saves, 1);
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_EQ(undo.numberOfUndoActions(), 1u);
        EXPECT_EQ(undo.undoActionName(), actionName);
        EXPECT_EQ(undo.groupingLevel(), 0);
    }

    GroupUndoManager undo{&scheduler()};
    HVCDTask* x = nullptr;
    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* a1 = nullptr;
    HVCDTask* tt = nullptr;
};

// P, A, A1 and B go, and the neighbours X and T must be linked in both directions. Of the
// fixture's three timings only T's is left.
TEST_F(TaskRemovalTest, RemovingATaskWithDescendantsClosesTheChainOverThem)
{
    EXPECT_FALSE(HVCDTask::removeCoreDataTaskAndDescendants(p));
    EXPECT_EQ(chainNames(), QStringList({"X", "T"}));
    EXPECT_EQ(x->nextTask(), tt);
    EXPECT_EQ(tt->prevTask(), x);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 2);
    EXPECT_EQ(context()->count(HVEntity::Timing), 1) << "the subtree's timings go with it";
    EXPECT_EQ(context()->count(HVEntity::TimingSet), 1);
    expectSavedAndUndoableAs("Delete Tasks");
    EXPECT_VALID_CHAIN(context());

    // A second context reads what was saved, not what the first one holds in memory.
    auto other = freshContext();
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(other.get()), 2) << "saved";
}

TEST_F(TaskRemovalTest, RemovingOneTaskNamesTheActionInTheSingular)
{
    HVCDTask::removeCoreDataTaskAndDescendants(a1);
    EXPECT_EQ(chainNames(), QStringList({"X", "P", "A", "B", "T"}));
    expectSavedAndUndoableAs("Delete Task");
}

TEST_F(TaskRemovalTest, RemovingTheHeadOrTheTailLeavesOneChain)
{
    HVCDTask::removeCoreDataTaskAndDescendants(x);
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), p);
    EXPECT_EQ(p->prevTask(), nullptr);
    HVCDTask::removeCoreDataTaskAndDescendants(tt);
    EXPECT_EQ(b->nextTask(), nullptr);
    EXPECT_EQ(chainNames(), QStringList({"P", "A", "A1", "B"}));
    EXPECT_VALID_CHAIN(context());
}

// The answer covers the whole removed subtree: p is not selected itself but has the selected a1
// below it. Under AllTasks the flag does not matter, so tt gives true without it.
TEST_F(TaskRemovalTest, TellsWhetherASelectedTaskWasDeleted)
{
    a1->setTaskIsSelected(true);
    EXPECT_FALSE(HVCDTask::removeCoreDataTaskAndDescendants(b));
    EXPECT_TRUE(HVCDTask::removeCoreDataTaskAndDescendants(p));
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    EXPECT_TRUE(HVCDTask::removeCoreDataTaskAndDescendants(tt));
}

// Removal has to go by the object and not by its uuid: tt carries the same uuid as a1 here and
// must survive.
TEST_F(TaskRemovalTest, ATaskSharingAUuidWithTheRemovedOnesStays)
{
    tt->setUuid(a1->uuid());
    HVCDTask::removeCoreDataTaskAndDescendants(a);
    EXPECT_FALSE(tt->isDeleted());
    EXPECT_TRUE(a1->isDeleted());
    EXPECT_EQ(chainNames(), QStringList({"X", "P", "B", "T"}));
}

TEST_F(TaskRemovalTest, UndoOfEitherRemovalRestoresTheDataExactly)
{
    using Removal = std::function<void(HVCDTask*)>;
    const Removal withDescendants = [](HVCDTask* t) { HVCDTask::removeCoreDataTaskAndDescendants(t); };
    const Removal keepingDescendants = [](HVCDTask* t) { HVCDTask::removeCoreDataTaskAndKeepDescendants(t); };
    struct Case
    {
        const char* what;
        Removal removal;
        QString task;
    };
    // With these flags off, undo has more to restore: removing P but keeping its descendants turns
    // them on, and undo has to turn them off again.
    a->setIsVisibleInMenuBar(false);
    b->setIsVisibleInMenuBar(false);
    saveOutsideUndo();
    for (const Case& c : QList<Case>{{"top-level with descendants", withDescendants, "P"},
                                     {"middle with descendants", withDescendants, "A"},
                                     {"head", withDescendants, "X"},
                                     {"top-level keeping descendants", keepingDescendants, "P"},
                                     {"middle keeping descendants", keepingDescendants, "A"},
                                     {"leaf keeping descendants", keepingDescendants, "T"}}) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot();
        // Looked up by name in each round, so the test does not depend on the pointers from
        // SetUp() outliving an undo.
        HVCDTask* victim = nullptr;
        for (HVCDTask* each : HVCDTask::getAllTasks_inContext(context()))
            if (each->taskName() == c.task)
                victim = each;
        ASSERT_NE(victim, nullptr);
        c.removal(victim);
        ASSERT_TRUE(undo.canUndo());
        EXPECT_NE(snapshot(), before);
        undo.undo();
        EXPECT_EQ(snapshot(), before);
        EXPECT_VALID_CHAIN(context());
        undo.redo();
        EXPECT_NE(snapshot(), before);
        EXPECT_VALID_CHAIN(context());
        undo.undo();
        EXPECT_EQ(snapshot(), before);
        // The removal was saved, so its undo is a pending change. Saving that and emptying the
        // history gives the next case the same start.
        saveOutsideUndo();
        undo.removeAllActions();
    }
}

TEST_F(TaskRemovalTest, KeepingDescendantsOfAMiddleTaskMovesThemUpInPlace)
{
    // a is hidden in one list and shown in the other, and a1 starts hidden in both, so each flag
    // shows one side of the rule. a1 moves into a's place, between P and B.
    a->setIsVisibleInMenuBar(false);
    a1->setIsVisibleInMenuBar(false);
    a1->setIsVisibleInDataSelection(false);
    HVCDTask::removeCoreDataTaskAndKeepDescendants(a);
    EXPECT_EQ(chainNames(), QStringList({"X", "P", "A1", "B", "T"}));
    EXPECT_EQ(a1->parentTask(), p);
    EXPECT_FALSE(a1->isVisibleInMenuBar()) << "a hidden task leaves the flag as it was";
    EXPECT_TRUE(a1->isVisibleInDataSelection()) << "a shown task shows its children";
    EXPECT_EQ(context()->count(HVEntity::Timing), 3) << "the children keep their timings";
    expectSavedAndUndoableAs("Delete Task");
    EXPECT_VALID_CHAIN(context());
}

// Only the direct children move up. a and b become top-level and therefore visible in both lists,
// while a1 keeps its parent and stays hidden in the panel.
TEST_F(TaskRemovalTest, KeepingDescendantsOfATopLevelTaskMakesThemTopLevelAndShown)
{
    for (HVCDTask* each : {a, b, a1}) {
        each->setIsVisibleInMenuBar(false);
        each->setIsVisibleInDataSelection(false);
    }
    HVCDTask::removeCoreDataTaskAndKeepDescendants(p);
    EXPECT_EQ(chainNames(), QStringList({"X", "A", "A1", "B", "T"}));
    for (HVCDTask* each : {a, b}) {
        EXPECT_EQ(each->parentTask(), nullptr);
        EXPECT_TRUE(each->isVisibleInMenuBar());
        EXPECT_TRUE(each->isVisibleInDataSelection());
    }
    EXPECT_EQ(a1->parentTask(), a) << "grandchildren stay under their parent";
    EXPECT_FALSE(a1->isVisibleInMenuBar());
    EXPECT_VALID_CHAIN(context());
}

TEST_F(TaskRemovalTest, WithoutAnUndoManagerOrDelegateTheRemovalStillHappens)
{
    context()->setUndoManager(nullptr);
    // Saving goes through the delegate; without one the removal stays pending in the context.
    context()->setDelegate(nullptr);
    HVCDTask::removeCoreDataTaskAndDescendants(a);
    EXPECT_EQ(chainNames(), QStringList({"X", "P", "B", "T"}));
    EXPECT_TRUE(context()->hasChanges()) << "nothing to save through";
    // Both removals accept null; this one then answers that no selected task was deleted.
    EXPECT_FALSE(HVCDTask::removeCoreDataTaskAndDescendants(nullptr));
    HVCDTask::removeCoreDataTaskAndKeepDescendants(nullptr);
}

} // namespace

namespace {

// The application's undo manager keeps only what lands in a named group.
TEST_F(TaskRemovalTest, TheApplicationsUndoManagerKeepsTheRemovalAsOneNamedStep)
{
    context()->setUndoManager(nullptr);
    HVUndoManager appUndo(&scheduler());
    appUndo.setMainContext(context());
    context()->setUndoManager(&appUndo);
    const auto before = snapshot();
    HVCDTask::removeCoreDataTaskAndDescendants(a);
    // Runs what is due on the scheduler before the manager is asked, so the undo step must still
    // be there after that work.
    scheduler().runDue();
    ASSERT_TRUE(appUndo.canUndo());
    EXPECT_EQ(appUndo.undoActionName(), "Delete Tasks");
    appUndo.undo();
    EXPECT_EQ(snapshot(), before);
    HVCDTask::removeCoreDataTaskAndKeepDescendants(p);
    scheduler().runDue();
    appUndo.undo();
    EXPECT_EQ(snapshot(), before);
    // appUndo goes out of scope before TearDown() runs, so the context has to be detached from it
    // here.
    context()->setUndoManager(nullptr);
}

} // namespace
