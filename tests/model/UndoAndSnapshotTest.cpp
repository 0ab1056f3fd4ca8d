/*
 * Exercises the repair of the tasks' visibility flags, the snapshot that packs selection and
 * visibility into one number per task, and the undo manager that takes and restores such a
 * snapshot around an undo or redo. The first fixture builds a small task tree, and its tests set
 * the flags by hand before calling a repair or a restore. The second attaches an undo manager to
 * the context, empties its history and counts reload notifications. Its tests run a named or
 * unrecorded change, undo or redo it, then compare names, stored flags and counters.
 */
#include "ModelTestSupport.h"
#include "platform/UndoRegistrationDisabler.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"

#include "platform/NotificationCenter.h"

#include <QObject>

namespace {

// ---- Visibility repairs and snapshots ---------------------------------------------------------

class VisibilityTest : public StoreFixture
{
protected:
    // The tree has three tiers: P, then A, B and C, then A1 and A2 under A. B and C have no
    // children, so the third tier comes from A alone.
    void SetUp() override
    {
        p = task("P");
        a = child("A", p);
        b = child("B", p);
        c = child("C", p);
        a1 = child("A1", a);
        a2 = child("A2", a);
    }
    // Tasks that are not listed keep their earlier flags, so several calls in a row build up one
    // starting state.
    static void show(std::initializer_list<HVCDTask*> tasks, bool inTree, bool inMenuBar)
    {
        for (HVCDTask* each : tasks) {
            each->setIsVisibleInDataSelection(inTree);
            each->setIsVisibleInMenuBar(inMenuBar);
        }
    }

    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* c = nullptr;
    HVCDTask* a1 = nullptr;
    HVCDTask* a2 = nullptr;
};

TEST_F(VisibilityTest, TierRuleShowsOrHidesATierWhole)
{
    show({p}, false, false);
    show({a}, true, true);
    show({b, c}, false, false);
    // A1 has the menu bar flag but not the tree flag, so the same tier must come out hidden in the
    // tree, where neither grandchild is shown, and whole in the menu bar, where one is.
    show({a1}, false, true);
    show({a2}, false, false);
    HVCDTask::fixDataSelectionVisibilities_inContext(context());
    // P began hidden and has a shown child, so it is shown as well; B and C follow A because one
    // shown task is enough for their tier.
    EXPECT_TRUE(p->isVisibleInDataSelection());
    for (HVCDTask* each : {a, b, c})
        EXPECT_TRUE(each->isVisibleInDataSelection()) << each->taskName().toStdString();
    EXPECT_FALSE(a1->isVisibleInDataSelection());   // no grandchild shown: all hidden
    EXPECT_FALSE(a2->isVisibleInDataSelection());

    EXPECT_TRUE(HVCDTask::fixMenuBarVisibilities_inContext(context()));
    for (HVCDTask* each : {p, a, b, c, a1, a2})
        EXPECT_TRUE(each->isVisibleInMenuBar()) << each->taskName().toStdString();
    // The result tells whether the repair changed a flag. The first run did; the second finds each
    // tier already whole and returns false.
    EXPECT_FALSE(HVCDTask::fixMenuBarVisibilities_inContext(context()));
}

TEST_F(VisibilityTest, TierRuleWithNoChildShownHidesTheGrandchildrenAndLiftsDeepTasks)
{
    show({a, b, c}, false, false);
    show({a1, a2}, true, true);
    // Deep sits on a fourth tier (P, A, A1, Deep). The repair moves it one level up, from A1 to A,
    // so that it ends among the grandchildren.
    HVCDTask* deep = child("Deep", a1);
    HVCDTask::fixDataSelectionVisibilities_inContext(context());
    EXPECT_FALSE(a1->isVisibleInDataSelection());
    EXPECT_FALSE(a2->isVisibleInDataSelection());
    EXPECT_FALSE(a->isVisibleInDataSelection());   // left as it was
    EXPECT_EQ(deep->parentTask(), a);
}

TEST_F(VisibilityTest, MajorityRepair)
{
    // Two of three shown (ties count as shown): the third is shown too.
    show({a, b}, true, true);
    show({c}, false, false);
    p->fixDataSelectionVisibilitiesOfDescendants();
    EXPECT_TRUE(c->isVisibleInDataSelection());
    // One of three shown: every descendant with the flag is hidden.
    show({a}, true, true);
    show({b, c}, false, false);
    // Three of the five descendants now have the menu bar flag (A, A1, A2), yet all five end
    // hidden: the count is taken over the three children alone, where it is one of three.
    show({a1, a2}, true, true);
    p->fixMenuBarVisibilitiesOfDescendants();
    for (HVCDTask* each : {a, b, c, a1, a2})
        EXPECT_FALSE(each->isVisibleInMenuBar()) << each->taskName().toStdString();
    EXPECT_TRUE(a1->isVisibleInDataSelection());   // the other flag is left alone
}

TEST_F(VisibilityTest, SnapshotCodesAndRestore)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);   // every task counts as selected when shown
    for (HVCDTask* each : {p, a, b, c, a1, a2})
        each->setTaskIsSelected(false);
    show({p, a, b, c}, true, true);
    show({a1, a2}, false, true);
    b->setTaskIsSelected(true);
    const HVCDTask::SelectionSnapshot snapshot = HVCDTask::getSelectionAndVisibilityOfAllTasks_inContext(context());
    // The code is read by decimal digits: 100 for selected, 10 for shown in the tree, 1 for shown
    // in the menu bar. B has all three and gives 111, A is shown in both places but not selected
    // and gives 11, and A1 is shown in the menu bar alone and gives 1.
    EXPECT_EQ(snapshot.value(b->uuid()), 111);   // the stored flag, not what state 3 shows
    EXPECT_EQ(snapshot.value(a->uuid()), 11);
    EXPECT_EQ(snapshot.value(a1->uuid()), 1);
    EXPECT_EQ(snapshot.size(), 6);

    // Visibility alone does not count as a change of the selection.
    a1->setIsVisibleInMenuBar(false);
    // The flag of A1 is written back, as the next line checks, but the result reports only changes
    // of the selection, and there is none yet.
    EXPECT_FALSE(HVCDTask::setSelectionAndVisibilityOfTasks(snapshot, context()));
    EXPECT_TRUE(a1->isVisibleInMenuBar());
    b->setTaskIsSelected(false);
    c->setTaskIsSelected(true);
    // B lost its selection and C gained one since the snapshot, so the restore has to write both
    // ways: set the flag of B and clear that of C.
    EXPECT_TRUE(HVCDTask::setSelectionAndVisibilityOfTasks(snapshot, context()));
    EXPECT_TRUE(b->taskIsSelected());
    EXPECT_FALSE(c->taskIsSelected());
    EXPECT_FALSE(context()->hasChanges());   // saved through the delegate
    EXPECT_GE(delegate.saves, 1);
}

TEST_F(VisibilityTest, RestoreSkipsUnknownTasksAndInvalidCodes)
{
    a->setTaskIsSelected(false);
    b->setTaskIsSelected(false);
    // One entry names no task, one has a last digit of 2, and one is valid: 101 means selected,
    // hidden in the tree, shown in the menu bar. The two bad entries are passed over without
    // stopping the third, whose change of B makes the result true.
    HVCDTask::SelectionSnapshot snapshot{{QStringLiteral("no such task"), 111}, {a->uuid(), 112}, {b->uuid(), 101}};
    EXPECT_TRUE(HVCDTask::setSelectionAndVisibilityOfTasks(snapshot, context()));
    EXPECT_FALSE(a->taskIsSelected());
    EXPECT_TRUE(b->taskIsSelected());
    // Each digit may only be 0 or 1, so 2, 20 and 200 break one place each; -1 is negative and
    // 1000 has a fourth digit. A stays unselected, hence false each time.
    for (qint64 bad : {-1, 2, 20, 200, 1000})
        EXPECT_FALSE(HVCDTask::setSelectionAndVisibilityOfTasks({{a->uuid(), bad}}, context())) << bad;
}

TEST_F(VisibilityTest, SnapshotOfARepeatedUuidKeepsTheLaterTask)
{
    // With one uuid for two tasks the snapshot has room for one code. A would give 111 and B gives
    // 11, so 11 shows that B overwrote A.
    b->setUuid(a->uuid());
    a->setTaskIsSelected(true);
    b->setTaskIsSelected(false);
    show({a, b}, true, true);
    EXPECT_EQ(HVCDTask::getSelectionAndVisibilityOfAllTasks_inContext(context()).value(a->uuid()), 11);
}

// ---- The application undo manager ----------------------------------------------------------

class HVUndoManagerTest : public StoreFixture
{
protected:
    HVUndoManagerTest() : undo(&scheduler()), scopedDelegate(&delegate)
    {
        context()->setUndoManager(&undo);
        delegate.mainContext = context();
        x = task("X");
        y = task("Y");
        z = task("Z");
        for (HVCDTask* each : {x, y, z})
            each->setTaskIsSelected(false);
        // Creating the tasks leaves pending changes behind. They are saved and flushed before the
        // history is cleared; flushed later, they could be recorded and show up as something to
        // undo in a test.
        context()->save(nullptr);
        context()->processPendingChanges();
        undo.removeAllActions();
        reloads = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, kReloadDataSelectionTableViewWithoutFading,
                                                        nullptr, [this](const Notification& n) {
                                                            ++reloads;
                                                            EXPECT_EQ(n.object, &undo);
                                                        });
    }
    // The undo manager is a member of this class and is destroyed before the base fixture, so the
    // context has to let go of it first.
    ~HVUndoManagerTest() override { context()->setUndoManager(nullptr); }

    // One user action: a group named `name` around `change`.
    template <class F> void action(const QString& name, F change)
    {
        undo.beginUndoGrouping();
        // The name is set while the group is open, because it applies to the group that is current
        // at that moment.
        undo.setActionName(name);
        change();
        undo.endUndoGrouping();
        context()->save(nullptr);
    }
    // A change made outside the undo history (a repair, a list's own bookkeeping).
    template <class F> void unrecorded(F change)
    {
        UndoRegistrationDisabler off(&undo);
        change();
        // The flush has to happen before the disabler leaves its scope. Otherwise the changes
        // would still be pending when recording is on again.
        context()->processPendingChanges();
    }

    HVUndoManager undo;
    ScopedApplicationDelegate scopedDelegate;
    QObject observer;
    int reloads = 0;
    HVCDTask* x = nullptr;
    HVCDTask* y = nullptr;
    HVCDTask* z = nullptr;
};

TEST_F(HVUndoManagerTest, OnlyNamedActionsAreRecorded)
{
    const struct
    {
        const char* what;
        bool group;
        QString name;
    } cases[] = {
        {"no group", false, QString()},
        {"a group without name", true, QString()},
        {"a group named with the empty text", true, QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.group) {
            undo.beginUndoGrouping();
            undo.setActionName(c.name);
        }
        x->setTaskName(QStringLiteral("changed"));
        // Flushing here, before the group is closed, gives the manager its chance to record the
        // change inside the group under test.
        context()->processPendingChanges();
        if (c.group)
            undo.endUndoGrouping();
        scheduler().runDue();
        EXPECT_FALSE(undo.canUndo());
    }
    action(QStringLiteral("Rename Task"), [&] { x->setTaskName(QStringLiteral("renamed")); });
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Task"));
    undo.undo();
    // The loop renamed X without leaving a trace in the history, so the undo goes back to
    // "changed" and not to the "X" of the fixture.
    EXPECT_EQ(x->taskName(), QStringLiteral("changed"));
    undo.redo();
    EXPECT_EQ(x->taskName(), QStringLiteral("renamed"));
}

TEST_F(HVUndoManagerTest, CallsRecordedThroughTheProxyAreNotFiltered)
{
    int undone = 0;
    // No group name is set here either, yet the call is kept: the name filter applies to changes
    // coming from the context, not to calls forwarded through the proxy.
    undo.prepareWithInvocationTarget(x).forwardInvocation(QStringLiteral("count"), [&] { ++undone; });
    scheduler().runDue();
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(undone, 1);
}

TEST_F(HVUndoManagerTest, AfterANamedGroupOneUnnamedEventGroupIsAcceptedAndUndoneWithoutRestore)
{
    action(QStringLiteral("Rename Task"), [&] { x->setTaskName(QStringLiteral("renamed")); });
    // The named group is still on top, so the first registration of a later event is taken:
    // it opens that event's group, which has no name.
    y->setTaskIsSelected(true);
    context()->processPendingChanges();
    EXPECT_EQ(undo.numberOfUndoActions(), 2u);
    EXPECT_TRUE(undo.undoActionName().isEmpty());
    z->setTaskName(QStringLiteral("dropped"));
    context()->processPendingChanges();   // no name on top: dropped
    scheduler().runDue();

    unrecorded([&] { z->setTaskIsSelected(true); });
    undo.undo();   // no name: no snapshot, no restore, no refresh
    // Y was selected just before the undo, so a restored snapshot would have selected it again. Z,
    // selected outside the history, is not touched by this undo.
    EXPECT_FALSE(y->taskIsSelected());
    EXPECT_TRUE(z->taskIsSelected());
    EXPECT_EQ(z->taskName(), QStringLiteral("dropped"));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Task"));
}

TEST_F(HVUndoManagerTest, UndoKeepsTheSelectionTheUserHasNow)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    action(QStringLiteral("Rename Task"), [&] {
        x->setTaskName(QStringLiteral("renamed"));
        x->setTaskIsSelected(true);
    });
    undo.undo();
    EXPECT_EQ(x->taskName(), QStringLiteral("X"));
    EXPECT_TRUE(x->taskIsSelected());   // given back after the undo wrote the older flag
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(context()->hasChanges());

    // Undoing a change that touched no selection flag asks for no reload.
    action(QStringLiteral("Rename Task"), [&] { y->setTaskName(QStringLiteral("Y2")); });
    undo.undo();
    EXPECT_EQ(reloads, 1);
}

TEST_F(HVUndoManagerTest, UnderSelectionStateOneTheStoredFlagsSurviveAnUndo)
{
    // State 1 shows X alone as selected; the stored flags (Y) are the user's state-2 choice.
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVUserDefaults2::setSelectedTaskInDataSelection(x->uuid());
    // Stored without being recorded, so the undo below has no step that could set or clear it; it
    // may only survive.
    unrecorded([&] { y->setTaskIsSelected(true); });
    action(QStringLiteral("Rename Task"), [&] { z->setTaskName(QStringLiteral("Z2")); });
    undo.undo();
    EXPECT_FALSE(x->taskIsSelected());
    EXPECT_TRUE(y->taskIsSelected());
    EXPECT_FALSE(z->taskIsSelected());
    EXPECT_EQ(reloads, 0);
}

TEST_F(HVUndoManagerTest, RefreshesByActionName)
{
    const struct
    {
        QString name;
        int reloads;
        int fullRefreshes;
    } cases[] = {
        {kChangeTaskColorActionName, 1, 0},
        {kCSVDataImportActionName, 0, 1},
        {kImportHoravantDataActionName, 0, 1},
        {QStringLiteral("change task color"), 0, 0},
        {QStringLiteral("Rename Task"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The task gets the action's name as its own, so each case makes a real change that can be
        // undone.
        action(c.name, [&] { x->setTaskName(c.name); });
        // The counters are cleared after the action, so they count the undo alone at first and the
        // undo plus the redo at the end. A colour change thus gives 1 and then 2 reloads.
        reloads = 0;
        delegate.fullRefreshes = 0;
        undo.undo();
        EXPECT_EQ(reloads, c.reloads);
        EXPECT_EQ(delegate.fullRefreshes, c.fullRefreshes);
        undo.redo();
        EXPECT_EQ(reloads, 2 * c.reloads);
        EXPECT_EQ(delegate.fullRefreshes, 2 * c.fullRefreshes);
        EXPECT_EQ(delegate.fullRefreshContext, nullptr);
    }
}

TEST_F(HVUndoManagerTest, RedoAlwaysRestoresTheSnapshot)
{
    action(QStringLiteral("Select"), [&] { x->setTaskIsSelected(true); });
    undo.undo();
    EXPECT_TRUE(x->taskIsSelected());   // kept by the undo's restore
    unrecorded([&] { x->setTaskIsSelected(false); });
    undo.redo();   // the redo sets it again; the restore takes it back
    EXPECT_FALSE(x->taskIsSelected());
    // One reload for each restore that had to correct a flag: the undo cleared X and the restore
    // set it, then the redo set X and the restore cleared it.
    EXPECT_EQ(reloads, 2);
    EXPECT_FALSE(undo.selectionAndVisibilityOfAllTasks().isEmpty());
}

} // namespace
