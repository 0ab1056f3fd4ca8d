// The walks of a task's subtree and the timing sets and timings of a task with its
// descendants.
#include "TaskTreeFixture.h"

#include "model/records/HVUserDefaults2.h"

namespace {

// The tree under test: P has the children A and B, and A has the children A1 and A2. T stands
// outside this tree, so whatever is recorded for it must not show up in the results for P.
class TaskDescendantsTest : public TaskTreeFixture
{
protected:
    static qsizetype indexIn(const QList<HVCDTask*>& list, const HVCDTask* task) { return list.indexOf(task); }
};

TEST_F(TaskDescendantsTest, DescendantsComeAfterTheirOwnChildrenAndTheTaskLast)
{
    const QList<HVCDTask*> descendants = p->getDescendantTasks();
    // The names are checked before the order. indexOf gives -1 for a task that is absent, and the
    // comparisons below would then pass for a missing child.
    EXPECT_EQ(sortedNames(descendants), QStringList({"A", "A1", "A2", "B"}));
    EXPECT_GT(indexIn(descendants, a), indexIn(descendants, a1));
    EXPECT_GT(indexIn(descendants, a), indexIn(descendants, a2));
    EXPECT_EQ(p->getDescendantTasksSet(), (QSet<HVCDTask*>{a, a1, a2, b}));
    EXPECT_EQ(sortedNames(p->getGrandchildTasks()), QStringList({"A1", "A2"}));
    EXPECT_TRUE(b->getGrandchildTasks().isEmpty());

    const QList<HVCDTask*> withTask = p->getDescendantTasksAndThisTask();
    ASSERT_EQ(withTask.size(), 5);
    EXPECT_EQ(withTask.last(), p);
    // The task is put behind the same list in the same order. The order among siblings is not
    // tested.
    EXPECT_EQ(withTask.mid(0, 4), descendants);
    EXPECT_EQ(t->getDescendantTasksAndThisTask(), QList<HVCDTask*>{t});
}

TEST_F(TaskDescendantsTest, ArchiveFiltersTestEachTaskOnItsOwn)
{
    // P, A and A2 are archived. A1 is current under an archived parent and must still appear among
    // the current tasks, since each descendant is judged by its own state alone.
    a->setIsArchived(true);
    p->setIsArchived(true);
    a2->setIsArchived(true);
    const QList<HVCDTask*> current = p->getUnarchivedDescendantTasksAndThisTask();
    EXPECT_EQ(sortedNames(current), QStringList({"A1", "B", "P"}));
    EXPECT_EQ(current.last(), p) << "the task comes last whatever its state";
    const QList<HVCDTask*> archived = p->getArchivedDescendantTasksAndThisTask();
    EXPECT_EQ(sortedNames(archived), QStringList({"A", "A2", "P"}));
    EXPECT_EQ(archived.last(), p);
    // The other direction: P is now current, yet still ends the archived list.
    p->setIsArchived(false);
    EXPECT_EQ(p->getArchivedDescendantTasksAndThisTask().last(), p);
}

TEST_F(TaskDescendantsTest, LeafDescendantsByArchivedState)
{
    struct Case
    {
        const char* what;
        QList<HVCDTask*> archived;
        QStringList archivedLeaves;
        QStringList currentLeaves;
    };
    // An archived leaf is listed even under a current parent, as A1 in the second row. In the
    // fourth row A1 and A2 are in neither list: they are not archived themselves, and the archived
    // A above them keeps them out of the current leaves.
    const QList<Case> cases{
        {"nothing archived", {}, {}, {"A1", "A2", "B"}},
        {"a grandchild", {a1}, {"A1"}, {"A2", "B"}},
        {"a leaf child", {b}, {"B"}, {"A1", "A2"}},
        {"a child with children is no leaf, and hides its current children", {a}, {}, {"B"}},
        {"two children", {a, b}, {"B"}, {}},
        {"everything", {a, a1, a2, b}, {"A1", "A2", "B"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state of all four is set anew for each row, so nothing carries over from the row
        // before.
        for (HVCDTask* each : {a, a1, a2, b})
            each->setIsArchived(c.archived.contains(each));
        EXPECT_EQ(sortedNames(p->getArchivedLeafDescendants()), c.archivedLeaves);
        EXPECT_EQ(sortedNames(p->getUnarchivedLeafDescendants()), c.currentLeaves);
    }
}

TEST_F(TaskDescendantsTest, ChildrenByTheShowTasksMode)
{
    a1->setIsArchived(true);
    a2->setIsArchived(true);
    struct Case
    {
        qint64 mode;
        QStringList plain;
        QStringList advanced;
    };
    // A is current but both its leaves are archived. In mode 2 the plain version keeps A, while
    // the advanced one drops it because no current leaf is left below. In mode 1 A appears for the
    // sake of its archived children and B has none. Modes 3 and 0 do not filter the children.
    for (const Case& c : QList<Case>{{2, {"A", "B"}, {"B"}}, {1, {"A"}, {"A"}}, {3, {"A", "B"}, {"A", "B"}},
                                     {0, {"A", "B"}, {"A", "B"}}}) {
        SCOPED_TRACE(c.mode);
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        EXPECT_EQ(sortedNames(p->getChildTasksConsideringArchiveState()), c.plain);
        EXPECT_EQ(sortedNames(p->getChildTasksConsideringArchiveStateAdvanced()), c.advanced);
    }
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    // One current leaf is enough to bring A back.
    a2->setIsArchived(false);
    EXPECT_EQ(sortedNames(p->getChildTasksConsideringArchiveStateAdvanced()), QStringList({"A", "B"}))
        << "some leaves current";
}

TEST_F(TaskDescendantsTest, TimingOfTheTaskOrADescendantAndCurrentTaskCount)
{
    EXPECT_FALSE(p->thisTaskOrAnyDescendantHasATiming());
    // A timing of A2 counts for every task above it, A and P, but not for the sibling branch B.
    finished(a2, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    EXPECT_TRUE(p->thisTaskOrAnyDescendantHasATiming());
    EXPECT_TRUE(a->thisTaskOrAnyDescendantHasATiming());
    EXPECT_FALSE(b->thisTaskOrAnyDescendantHasATiming());

    // The six are P, A, A1, A2, B and T. Archiving A takes away just A itself, so five remain
    // although its children are below an archived task.
    EXPECT_EQ(HVCDTask::getCountOfTasksNotArchived_inContext(context()), 6);
    a->setIsArchived(true);
    EXPECT_EQ(HVCDTask::getCountOfTasksNotArchived_inContext(context()), 5);
    EXPECT_EQ(HVCDTask::getCountOfTasksNotArchived_inContext(nullptr), 0);
}

TEST_F(TaskDescendantsTest, TimingSetsOfTodayFollowTheNewDayHour)
{
    // Now is 2017-03-05 12:00.
    finished(b, utcDate(2017, 3, 5, 1), utcDate(2017, 3, 5, 2));
    EXPECT_EQ(b->numberOfTimingSetsToday(), 1);
    EXPECT_EQ(a->numberOfTimingSetsToday(), 0);
    clock().setNow(utcDate(2017, 3, 5, 3, 30));
    EXPECT_EQ(b->numberOfTimingSetsToday(), 1);
    // At 3:30 with the new day at 4, today is the 4th. The set made earlier keeps the 5th as its
    // day, so it no longer counts as today's.
    setNewDayHour(4);
    EXPECT_EQ(b->numberOfTimingSetsToday(), 0) << "before 4 o'clock today is still the 4th";
}

TEST_F(TaskDescendantsTest, OwnTimingsSortByStartThenEnd)
{
    HVCDTiming* late = finished(b, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    // Two timings start at the same moment, and the end decides: the one until 10 comes before the
    // one until 11. They are made in another order than the expected one. The timing of A1 is the
    // earliest of all and must be missing, as only the task's own timings are asked for.
    HVCDTiming* longer = finished(b, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 11));
    HVCDTiming* shorter = finished(b, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    finished(a1, utcDate(2017, 2, 1, 9), utcDate(2017, 2, 1, 10));
    EXPECT_EQ(b->getAllTimingsOfThisTaskSortedByStartDate(), (QList<HVCDTiming*>{shorter, longer, late}));
}

TEST_F(TaskDescendantsTest, TimingSetsOfTheSubtreeByShowTasksModeAndDays)
{
    finished(p, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 10));
    finished(a1, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    finished(b, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    finished(t, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    // As days after 1 March, P has a set on 2, A1 on 1 and B on 0. T's set is also on 0 but
    // outside the tree. Only B is archived, so each mode leaves out a different task.
    b->setIsArchived(true);
    auto days = [](const std::optional<QList<HVCDTimingSet*>>& sets) {
        std::vector<qint64> result;
        // value() throws when there is no list, so a missing list cannot pass as an empty one.
        for (const HVCDTimingSet* set : sets.value())
            result.push_back(set->absDay() - dayNumber(2017, 3, 1));
        return result;
    };
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    EXPECT_EQ(days(p->getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(context())),
              (std::vector<qint64>{0, 1, 2}));
    // The archived B drops out, and day 0 with it.
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    EXPECT_EQ(days(p->getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(context())),
              (std::vector<qint64>{1, 2}));
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    EXPECT_EQ(days(p->getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(context())),
              (std::vector<qint64>{0, 2})) << "the task itself counts in every mode";
    HVUserDefaults2::setShowTasks(HVShowTasks::None);
    // This mode gives no list at all, which is not the same as an empty list.
    EXPECT_FALSE(p->getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(context()).has_value());

    // P now has sets of its own on 1 and 3 March. The range from the 1st to the 2nd finds the
    // first one only; the range to the 3rd finds both, so the last day is included.
    finished(p, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    const QList<HVCDTimingSet*> own =
        p->getTimingSetsSortedByDayBetweenStartHVDate(dayNumber(2017, 3, 1), dayNumber(2017, 3, 2), context());
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.first()->absDay(), dayNumber(2017, 3, 1));
    EXPECT_EQ(p->getTimingSetsSortedByDayBetweenStartHVDate(dayNumber(2017, 3, 1), dayNumber(2017, 3, 3), context())
                  .size(),
              2);
}

TEST_F(TaskDescendantsTest, TimingsOfTheSubtreeWithOrWithoutArchivedTasks)
{
    HVCDTiming* ofP = finished(p, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 10));
    HVCDTiming* ofA1 = finished(a1, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    HVCDTiming* ofB = finished(b, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    finished(t, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    a->setIsArchived(true);
    b->setIsArchived(true);

    EXPECT_EQ(p->getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(true, context()),
              (QList<HVCDTiming*>{ofA1, ofB, ofP}));
    EXPECT_EQ(p->getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(false, context()),
              (QList<HVCDTiming*>{ofA1, ofP}))
        << "a current grandchild of an archived child still counts";
    // A1 starts exactly at the lower limit and B exactly at the upper one. T's timing starts
    // together with B's but belongs to another tree.
    EXPECT_EQ(p->getAllTimingsIncludingDescendantTasksWithStartDatesBetween(
                  utcDate(2017, 3, 1, 9), utcDate(2017, 3, 2, 9), true, context()),
              (QList<HVCDTiming*>{ofA1, ofB}))
        << "both ends included";
    EXPECT_FALSE(p->getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(true, nullptr).has_value());

    // Now P is archived and A is current again. Without archived tasks the result is empty
    // although A1 is current and has a timing: an archived starting task rules out everything
    // below it, which an archived child did not do above. The list is present but empty, unlike
    // the missing one for a null context.
    p->setIsArchived(true);
    a->setIsArchived(false);
    EXPECT_EQ(p->getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(false, context()),
              QList<HVCDTiming*>());
    EXPECT_EQ(p->getAllTimingsIncludingDescendantTasksWithStartDatesBetween(
                  utcDate(2017, 1, 1), utcDate(2018, 1, 1), false, context()),
              QList<HVCDTiming*>());
}

} // namespace
