// The task filter: what the show-tasks mode shows and the selection state selects, and
// the fetch predicates that must agree with the per-task rule.
#include "TimingTestSupport.h"

#include "model/queries/HVTaskQueryState.h"

namespace {

// Sorted, so that two lists compare equal whatever their order; a task that occurs twice still
// shows as a repeated name.
QString joinedNames(QList<HVCDTask*> tasks)
{
    QStringList list;
    for (const HVCDTask* t : tasks)
        list.append(t->taskName());
    list.sort();
    return list.join(u',');
}

// P > A (archived); P > B; Q (archived) > Q1; R; a day of time on A, B, Q1 and R.
class TaskQueryStateTest : public TimingFixture
{
protected:
    void SetUp() override
    {
        p = task("P");
        a = child("A", p);
        b = child("B", p);
        q = task("Q");
        q1 = child("Q1", q);
        r = task("R");
        // Q is archived but its child Q1 is not, while P is active with an archived child, so the
        // tests can tell a task's own state from that of its relatives.
        a->setIsArchived(true);
        q->setIsArchived(true);
        // P and Q get no time of their own, so no timing set is expected for them.
        for (HVCDTask* t : {a, b, q1, r})
            finished(t, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
        context()->processPendingChanges();
    }
    QList<HVCDTask*> all() { return HVCDTask::getAllTasks_inContext(context()); }

    HVCDTask *p, *a, *b, *q, *q1, *r;
};

// The mode goes by the task's own flag: Q1 shows in mode 2 although Q is archived. The wider reach
// adds P in mode 1 because A below it is archived; mode 2 gains nothing, as Q has only an active
// child. Values outside 1 to 3 show no task.
TEST_F(TaskQueryStateTest, ModesShowTasksByTheirArchivedState)
{
    using Reach = HVTaskQueryState::Reach;
    const struct
    {
        qint64 mode;
        const char* shown;
        const char* reaching; // with TaskOrArchivedDescendant
    } cases[] = {
        {0, "", ""},
        {1, "A,Q", "A,P,Q"},
        {2, "B,P,Q1,R", "B,P,Q1,R"},
        {3, "A,B,P,Q,Q1,R", "A,B,P,Q,Q1,R"},
        {4, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        HVTaskQueryState state;
        state.showTasks = HVShowTasks(c.mode);
        QList<HVCDTask*> shown = all();
        shown.removeIf([&](HVCDTask* t) { return !state.shows(t); });
        QList<HVCDTask*> reaching = all();
        reaching.removeIf([&](HVCDTask* t) { return !state.shows(t, Reach::TaskOrArchivedDescendant); });
        EXPECT_EQ(joinedNames(shown), QString::fromLatin1(c.shown));
        EXPECT_EQ(joinedNames(reaching), QString::fromLatin1(c.reaching));
        EXPECT_EQ(state.showsSomeTasks(), c.mode >= 1 && c.mode <= 3);
        // Mode 3 shows archived and active tasks alike, so it shows tasks without filtering.
        EXPECT_EQ(state.filtersByArchivedState(), c.mode == 1 || c.mode == 2);
    }
}

// The fetch predicates pick exactly the tasks and sets the per-task rule passes.
TEST_F(TaskQueryStateTest, PredicatesAgreeWithTheRule)
{
    using Reach = HVTaskQueryState::Reach;
    // -1 and 4 lie outside the modes. Like 0 they must yield no predicate at all, so the optional
    // has to be checked before it is used in a fetch.
    for (qint64 mode = -1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        HVTaskQueryState state;
        state.showTasks = HVShowTasks(mode);
        for (const Reach reach : {Reach::Task, Reach::TaskOrArchivedDescendant}) {
            const std::optional<Predicate> predicate = state.shownTasksPredicate(reach);
            ASSERT_EQ(predicate.has_value(), state.showsSomeTasks());
            if (!predicate)
                continue;
            QList<HVCDTask*> expected = all();
            expected.removeIf([&](HVCDTask* t) { return !state.shows(t, reach); });
            EXPECT_EQ(joinedNames(context()->fetch<HVCDTask>(HVEntity::Task, *predicate)), joinedNames(expected));
        }
        const std::optional<Predicate> sets = state.shownTimingSetsPredicate();
        ASSERT_EQ(sets.has_value(), state.showsSomeTasks());
        if (!sets)
            continue;
        QList<HVCDTask*> owners;
        for (const HVCDTimingSet* set : context()->fetch<HVCDTimingSet>(HVEntity::TimingSet, *sets))
            owners.append(set->task());
        // The tasks with time on them, filtered by the rule: mode 1 leaves A, mode 2 leaves B, Q1
        // and R. A set fetched twice would repeat its owner's name and fail the comparison.
        QList<HVCDTask*> expected = {a, b, q1, r};
        expected.removeIf([&](HVCDTask* t) { return !state.shows(t); });
        EXPECT_EQ(joinedNames(owners), joinedNames(expected));
    }
}

// The state decides what counts: nothing further, the selected flag, or the stored uuid. A keeps
// its flag throughout, so OneTask giving only B shows that the flag is ignored there.
TEST_F(TaskQueryStateTest, SelectionStatesSelectTasks)
{
    p->setTaskIsSelected(false);
    a->setTaskIsSelected(true);
    b->setTaskIsSelected(false);
    HVTaskQueryState state;
    state.showTasks = HVShowTasks::None; // the mode does not enter
    const auto selected = [&] {
        QList<HVCDTask*> tasks = {p, a, b};
        tasks.removeIf([&](HVCDTask* t) { return !state.selects(t); });
        return joinedNames(tasks);
    };
    state.selectionState = HVSelectionState::AllTasks;
    EXPECT_EQ(selected(), "A,B,P");
    state.selectionState = HVSelectionState::SomeTasks;
    EXPECT_EQ(selected(), "A");
    state.selectionState = HVSelectionState::OneTask;
    state.selectedTaskUUID = b->uuid();
    EXPECT_EQ(selected(), "B");
    // An empty stored uuid names no task, not one without uuid.
    state.selectedTaskUUID = QStringLiteral("");
    b->setUuid(QStringLiteral(""));
    EXPECT_EQ(selected(), "");
    // Values that are none of the three states select nothing, even though A is still marked as
    // selected.
    for (const qint64 other : {qint64(0), qint64(4), qint64(-1)}) {
        state.selectionState = HVSelectionState(other);
        EXPECT_EQ(selected(), "") << other;
    }
}

} // namespace
