// Running timings of a task and its subtree, the task used last, the display position and
// the rounding setters.
#include "TaskTreeFixture.h"

#include "model/records/HVUserDefaults2.h"

#include <limits>

namespace {

// The tests share the small tree of the base fixture: P holds A and B, A holds A1 and A2, and T
// stands apart. Each test gives the leaves timings, codes or flags, then asks the same question at
// several levels, so that a parent has to gather its answer from below while T shows that nothing
// leaks in from another tree. Order in time comes from the test clock, which a test moves forward
// between two steps when one of them has to count as the more recent. The rounding tests further
// down build on this class and add an undo manager and a count of saves.
class TaskRunningTest : public TaskTreeFixture
{
public:
    // Moves the test clock on from its present reading, so that whatever is created or stamped
    // next gets a later date than what came before. Two steps without a call between them can
    // carry the same date, which makes "most recent" a tie.
    void later(double seconds = 60) { clock().setNow(clock().now().addingTimeInterval(seconds)); }
};

TEST_F(TaskRunningTest, RunningTimingsOfATaskAndItsSubtree)
{
    // A finished timing comes first, so the negative answers below show that an ended timing does
    // not count as running, not merely that the task is empty.
    finished(a1, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    EXPECT_FALSE(a1->hasARunningTiming());
    EXPECT_FALSE(p->thisTaskOrAnyDescendantHasARunningTiming());
    EXPECT_TRUE(p->getRunningTimingsOfThisTaskAndAllDescendants().isEmpty());
    EXPECT_EQ(p->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant(), nullptr);

    HVCDTiming* first = running(a1);
    // The clock moves before each new timing, so that the second on A1 is more recent than the
    // first, and the one on B is more recent than both. The two "most recent" checks below depend
    // on this.
    later();
    HVCDTiming* second = running(a1);
    later();
    HVCDTiming* ofB = running(b);
    EXPECT_TRUE(a1->hasARunningTiming());
    EXPECT_FALSE(a2->hasARunningTiming());
    EXPECT_TRUE(p->thisTaskOrAnyDescendantHasARunningTiming());
    EXPECT_TRUE(a->thisTaskOrAnyDescendantHasARunningTiming());
    EXPECT_FALSE(t->thisTaskOrAnyDescendantHasARunningTiming());
    const QList<HVCDTiming*> ofA1 = a1->getRunningTimings();
    // Compared as sets, because the order of one task's own running timings is not part of what is
    // checked.
    EXPECT_EQ(QSet<HVCDTiming*>(ofA1.cbegin(), ofA1.cend()), (QSet<HVCDTiming*>{first, second}));
    EXPECT_EQ(a1->getMostRecentlyModifiedRunningTiming(), second);
    EXPECT_EQ(p->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant(), ofB);

    // In descendant order: B's timings stand where B stands among P's descendants.
    const QList<HVCDTiming*> all = p->getRunningTimingsOfThisTaskAndAllDescendants();
    EXPECT_EQ(all.size(), 3);
    const QList<HVCDTask*> order = p->getDescendantTasksAndThisTask();
    // Compares two relative orders instead of fixed positions, so the test holds whichever of A1
    // and B comes first. The size check of 3 comes before it because indexOf gives -1 for a
    // missing entry, which could make the comparison agree by accident.
    EXPECT_EQ(all.indexOf(ofB) < all.indexOf(first), order.indexOf(b) < order.indexOf(a1));
}

// A panel row asks these questions of its task and subtree as it is first drawn: on a
// context that has not read the timings, they read the running timings' rows only, not the
// finished history, and answer as a context that read everything (unsaved changes too).
TEST_F(TaskRunningTest, RunningQuestionsReadOnlyTheRunningTimings)
{
    // Twenty finished timings form the history that the questions below must answer without
    // reading.
    for (int day = 1; day <= 20; ++day)
        finished(a1, utcDate(2017, 2, day, 9), utcDate(2017, 2, day, 10));
    running(a1);
    later();
    running(b);
    // The second context reads from the store, so the timings have to be saved before it is
    // created.
    ASSERT_TRUE(context()->save(nullptr));

    std::unique_ptr<HVManagedObjectContext> fresh = freshContext();
    fresh->setDelegate(&app);
    // Finds the second context's own object for a task of the fixture through the shared object
    // ID. Asking the fixture's object instead would question the context that already has
    // everything in memory.
    const auto same = [&](HVCDTask* task) {
        return static_cast<HVCDTask*>(fresh->existingObjectWithID(task->objectID()));
    };
    // The bounds are the smallest and largest qint64, so the range covers any newDayOffset and the
    // question is about the timings as a whole, not about some days.
    const auto timingsReadWhole = [&] {
        return fresh->rowsInMemory(HVEntity::Timing, QStringLiteral("newDayOffset"),
                                   std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    };
    // One row holds the expected answers for a task: whether it or its subtree has a running
    // timing, and how many. P, for example, has none of its own but two below, one on A1 and one
    // on B.
    struct Case
    {
        HVCDTask* task;
        bool own;
        bool subtree;
        int ownCount;
        int subtreeCount;
    };
    const auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            HVCDTask* task = same(c.task);
            SCOPED_TRACE(task->taskName().toStdString());
            EXPECT_EQ(task->hasARunningTiming(), c.own);
            EXPECT_EQ(task->thisTaskOrAnyDescendantHasARunningTiming(), c.subtree);
            EXPECT_EQ(task->getRunningTimings().size(), c.ownCount);
            EXPECT_EQ(task->getRunningTimingsOfThisTaskAndAllDescendants().size(), c.subtreeCount);
            // The most recent running timing must exist exactly when the subtree has one, so the
            // yes-or-no question and the lookup cannot disagree.
            EXPECT_EQ(task->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant() != nullptr, c.subtree);
        }
    };
    check({{p, false, true, 0, 2}, {a, false, true, 0, 1}, {a1, true, true, 1, 1}, {a2, false, false, 0, 0},
           {b, true, true, 1, 1}, {t, false, false, 0, 0}});
    // B's timer was started 60 seconds after A1's, so it is the one P reports.
    EXPECT_EQ(same(p)->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant()->task(), same(b));
    // Asked after all the questions above, since any one of them could have caused the whole read.
    EXPECT_FALSE(timingsReadWhole());

    // Unsaved: B's timer stopped, one started on T.
    for (HVCDTiming* timing : same(b)->getRunningTimings())
        timing->setEndDate(clock().now());
    later();
    // This timer exists only in the second context and is not saved, while the store still holds
    // B's timer as running. The answers must therefore put the pending changes over the stored
    // rows: P falls from two to one and T rises from none to one.
    HVCDTiming::createRunningTimingNowForTask(same(t), 0, fresh.get());
    fresh->processPendingChanges();
    check({{p, false, true, 0, 1}, {a1, true, true, 1, 1}, {b, false, false, 0, 0}, {t, true, true, 1, 1}});
    EXPECT_EQ(same(p)->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant()->task(), same(a1));
    EXPECT_EQ(same(t)->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant()->task(), same(t));
}

TEST_F(TaskRunningTest, EqualModifiedDatesKeepTheTaskMetFirst)
{
    HVCDTiming* ofA1 = running(a1);
    HVCDTiming* ofB = running(b);
    // The date is copied, so the tie is exact and does not depend on how far the clock moved
    // between the two calls.
    ofB->setModified(ofA1->modified());
    const QList<HVCDTask*> order = p->getDescendantTasksAndThisTask();
    // The expected winner is worked out from the descendant order, so the test states the rule for
    // ties without fixing which of A1 and B comes first.
    HVCDTiming* expected = order.indexOf(a1) < order.indexOf(b) ? ofA1 : ofB;
    EXPECT_EQ(p->getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant(), expected);
}

TEST_F(TaskRunningTest, MostRecentlyModifiedTimingRunningOrNot)
{
    EXPECT_EQ(b->getMostRecentlyModifiedTiming(), nullptr);
    HVCDTiming* older = finished(b, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    later();
    // The timing with the later modified date covers the earlier day, the 4th against the 5th. An
    // answer that went by start date would pick the other one.
    HVCDTiming* newer = finished(b, utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 10));
    older->setModified(utcDate(2017, 3, 1));
    newer->setModified(utcDate(2017, 3, 2));
    EXPECT_EQ(b->getMostRecentlyModifiedTiming(), newer);
}

TEST_F(TaskRunningTest, TheLastUsedUnarchivedLeaf)
{
    EXPECT_EQ(HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(nullptr), nullptr);
    // The tasks are stamped 60 seconds apart in this order, so A2 is the latest, then A1, then B.
    // Archiving A2 therefore moves the answer to A1.
    for (HVCDTask* each : {t, p, a, b, a1, a2}) {
        later();
        each->setDate(clock().now());
    }
    EXPECT_EQ(HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(context()), a2) << "A and P have children";
    a2->setIsArchived(true);
    EXPECT_EQ(HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(context()), a1);
    later();
    // The date given is far older than the others, yet T becomes the latest: what counts is the
    // moment the setter was called, which is why the clock is moved first.
    t->setDate(utcDate(2001, 1, 1));
    EXPECT_EQ(HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(context()), t)
        << "setting the date stamps the use";
    EXPECT_EQ(HVCDTask::getMostRecentUnarchivedLeafTask_inContext(context()), t);
}

TEST_F(TaskRunningTest, ViewPositionCountsStepsFromTheHead)
{
    EXPECT_EQ(p->viewPosition(), 0);
    EXPECT_EQ(a->viewPosition(), 1);
    // P, A, A1, A2 and B take positions 0 to 4, so the next top-level task stands at 5.
    EXPECT_EQ(t->viewPosition(), 5);
}

// ---- Rounding -------------------------------------------------------------------------------

class TaskRoundingSettingsTest : public TaskRunningTest
{
protected:
    // The tree is saved before the undo manager is attached, so building it cannot be undone and
    // leaves no pending changes. Event grouping is turned off, and the save count starts from zero
    // for the setter under test.
    void SetUp() override
    {
        TaskRunningTest::SetUp();
        StoreError error;
        ASSERT_TRUE(context()->save(&error));
        undo.setGroupsByEvent(false);
        context()->setUndoManager(&undo);
        app.saves = 0;
    }
    // The undo manager is a member of this class and is destroyed before the base fixture's
    // members, so the context has to let go of it here.
    void TearDown() override { context()->setUndoManager(nullptr); }

    // Stored codes of P, A, A1 (a parent, a child, a grandchild).
    std::vector<int> codes() const { return {p->rounding(), a->rounding(), a1->rounding()}; }
    // Writes the starting codes with the undo manager detached and saves them, then attaches it
    // again with an empty stack and a save count of zero. The setter called next is then the one
    // thing that can be undone or counted.
    void setCodes(int parent, int child, int grandchild)
    {
        context()->setUndoManager(nullptr);
        p->setRounding(qint16(parent));
        a->setRounding(qint16(child));
        a1->setRounding(qint16(grandchild));
        StoreError error;
        EXPECT_TRUE(context()->save(&error));
        context()->setUndoManager(&undo);
        undo.removeAllActions();
        app.saves = 0;
    }

    GroupUndoManager undo{&scheduler()};
};

TEST_F(TaskRoundingSettingsTest, SettingTheType)
{
    struct Case
    {
        const char* what;
        std::vector<int> start;
        // A pointer to member lets a row name its task; it is resolved on the running fixture when
        // the setter is called.
        HVCDTask* TaskRoundingSettingsTest::*task;
        qint16 type;
        std::vector<int> result;
    };
    // A code is the type times 100 plus the minutes, and -1 means the task inherits. Setting type
    // 0 on A at 215 leaves 15, and type 1 then turns 15 into 115. An inheriting A below 215 takes
    // the parent's 15 minutes, so type 3 gives 315. A top-level task has nothing to inherit, and
    // goes back to -1 instead of keeping its minutes.
    const QList<Case> cases{
        {"top level to none forgets the minutes", {215, -1, -1}, &TaskRoundingSettingsTest::p, 0, {-1, -1, -1}},
        {"top level from nothing gets one minute", {-1, -1, -1}, &TaskRoundingSettingsTest::p, 1, {101, -1, -1}},
        {"child to none keeps the minutes", {-1, 215, -1}, &TaskRoundingSettingsTest::a, 0, {-1, 15, -1}},
        {"child from kept minutes", {-1, 15, -1}, &TaskRoundingSettingsTest::a, 1, {-1, 115, -1}},
        {"child to inherit", {-1, 215, -1}, &TaskRoundingSettingsTest::a, -1, {-1, -1, -1}},
        {"inheriting child to another type", {215, -1, -1}, &TaskRoundingSettingsTest::a, 3, {215, 315, -1}},
        {"grandchild to none keeps the minutes", {-1, -1, 115}, &TaskRoundingSettingsTest::a1, 0, {-1, -1, 15}},
        {"no minutes become one", {-1, -1, 200}, &TaskRoundingSettingsTest::a1, 0, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCodes(c.start[0], c.start[1], c.start[2]);
        (this->*c.task)->setRoundingType(c.type);
        EXPECT_EQ(codes(), c.result);
        EXPECT_EQ(undo.undoActionName(), "Set Task Rounding Type");
        // The setter saves by itself, exactly once, and leaves nothing pending.
        EXPECT_EQ(app.saves, 1);
        EXPECT_FALSE(context()->hasChanges());
        undo.undo();
        EXPECT_EQ(codes(), c.start) << "undo restores the codes";
    }
}

TEST_F(TaskRoundingSettingsTest, SettingTheMinutes)
{
    struct Case
    {
        const char* what;
        std::vector<int> start;
        HVCDTask* TaskRoundingSettingsTest::*task;
        qint16 minutes;
        std::vector<int> result;
    };
    // Minutes equal to what the parent gives fold back to inheriting: A at 230 below 215, set to
    // 15, would be 215 and becomes -1. The same rule reaches downwards: P going from 115 to 130
    // turns A1's own 130 into -1, while a differing 115 stays. An inheriting A takes type 2 from
    // its parent, so 30 minutes give 230.
    const QList<Case> cases{
        {"back to what the parent says", {215, 230, -1}, &TaskRoundingSettingsTest::a, 15, {215, -1, -1}},
        {"other minutes", {215, 230, -1}, &TaskRoundingSettingsTest::a, 20, {215, 220, -1}},
        {"inheriting child, own minutes", {215, -1, -1}, &TaskRoundingSettingsTest::a, 30, {215, 230, -1}},
        {"parent change lets matching descendants inherit", {115, -1, 130}, &TaskRoundingSettingsTest::p, 30, {130, -1, -1}},
        {"other descendants keep their codes", {130, -1, 115}, &TaskRoundingSettingsTest::p, 20, {120, -1, 115}},
        {"no type keeps the minutes only", {-1, -1, -1}, &TaskRoundingSettingsTest::p, 10, {10, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCodes(c.start[0], c.start[1], c.start[2]);
        (this->*c.task)->setRoundingMinutes(c.minutes);
        EXPECT_EQ(codes(), c.result);
        EXPECT_EQ(undo.undoActionName(), "Set Task Rounding Minutes");
        EXPECT_EQ(app.saves, 1);
        // One undo has to bring back the descendants' codes along with the task's own, as in the
        // row where P's change also clears A1.
        undo.undo();
        EXPECT_EQ(codes(), c.start) << "undo restores the codes";
    }
}

TEST_F(TaskRoundingSettingsTest, AskingForWhatTheTaskHasDoesNothing)
{
    setCodes(215, -1, -1);
    // A stores -1 but already has type 2 and 15 minutes through P. Asking for these must not write
    // 215 into A, because it would then stop following its parent.
    a->setRoundingType(2);
    a->setRoundingMinutes(15);
    p->setRoundingType(2);
    EXPECT_EQ(codes(), (std::vector<int>{215, -1, -1}));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(app.saves, 0);
}

TEST_F(TaskRoundingSettingsTest, CodesAreTruncatedToSixteenBits)
{
    setCodes(-1, -1, -1);
    p->setRoundingType(1);
    p->setRoundingMinutes(qint16(32767));
    // 100 + 32767 is 32867, which does not fit in sixteen bits and wraps to -32669.
    EXPECT_EQ(p->rounding(), qint16(100 + 32767));
}

TEST_F(TaskRunningTest, TheStoredCodeRefreshesTheRoundedCaches)
{
    app.rounding = true;
    finished(a1, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 9, 1));
    finished(b, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 9, 1));
    b->setRounding(130);
    HVCDTimingSet* setOfA1 = a1->timingSets().value(0);
    HVCDTimingSet* setOfB = b->timingSets().value(0);
    // value(0) gives null for an empty list, so both sets are checked before they are used.
    ASSERT_TRUE(setOfA1 && setOfB);
    EXPECT_EQ(setOfB->cachedRounding(), 130);
    EXPECT_DOUBLE_EQ(setOfB->roundedDuration(), 1800);

    // The code is set two levels above A1's set, so the refresh has to travel down through A. The
    // one-minute timing then counts as 15 minutes, 900 seconds, while B's stays at 30 minutes,
    // 1800 seconds.
    p->setRounding(115);
    EXPECT_EQ(setOfA1->cachedRounding(), 115) << "an inheriting descendant";
    EXPECT_DOUBLE_EQ(setOfA1->roundedDuration(), 900);
    EXPECT_EQ(setOfB->cachedRounding(), 130) << "a descendant with a code of its own";
}

TEST_F(TaskRunningTest, WhetherRoundingIsInPlay)
{
    EXPECT_FALSE(HVCDTask::anyTaskHasRoundingEnabled_inContext(context()));
    // A code of 100 has a type but zero minutes and does not count here; 101 is the first that
    // does.
    b->setRounding(100);
    EXPECT_FALSE(HVCDTask::anyTaskHasRoundingEnabled_inContext(context()));
    EXPECT_FALSE(HVCDTask::anyTaskHasRoundingEnabled_inContext(nullptr));
    b->setRounding(101);
    EXPECT_TRUE(HVCDTask::anyTaskHasRoundingEnabled_inContext(context()));
}

TEST_F(TaskRunningTest, RoundingMarkForAHiddenSubtask)
{
    StoreError error;
    // The saved tree is the state that each row's rollback returns to.
    ASSERT_TRUE(context()->save(&error));
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        qint64 mode;
        bool mark;
    };
    // Here a code of 100 is enough and 99 is not, unlike the question whether rounding is in play,
    // which needs 101. The mode narrows which hidden subtasks count: 3 takes both kinds, 2 leaves
    // out archived ones and 1 leaves out current ones.
    const QList<Case> cases{
        {"no rounding below", [] {}, 3, false},
        {"a hidden child with 100", [this] { b->setRounding(100); b->setIsVisibleInDataSelection(false); }, 3, true},
        {"a shown child with 115", [this] { b->setRounding(115); }, 3, false},
        {"a shown child with a hidden child", [this] { a->setRounding(115); a1->setIsVisibleInDataSelection(false); },
         3, true},
        {"an archived child in mode 2", [this] { b->setRounding(115); b->setIsVisibleInDataSelection(false);
                                                 b->setIsArchived(true); }, 2, false},
        {"an archived child in mode 1", [this] { b->setRounding(115); b->setIsVisibleInDataSelection(false);
                                                 b->setIsArchived(true); }, 1, true},
        {"a current child in mode 1", [this] { b->setRounding(115); b->setIsVisibleInDataSelection(false); }, 1,
         false},
        {"a child with 99", [this] { b->setRounding(99); b->setIsVisibleInDataSelection(false); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous row's codes and flags, so the rows do not add up.
        context()->rollback();
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        c.prepare();
        EXPECT_EQ(p->aHiddenInDataSelectionSubtaskHasRoundingEnabled(), c.mark);
    }
    EXPECT_FALSE(t->aHiddenInDataSelectionSubtaskHasRoundingEnabled());
}

} // namespace
