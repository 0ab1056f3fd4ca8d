/*
 * Spoils tasks and timings in the fixture's context, runs one of the data repairs and checks both
 * its answer and the objects; later tests check which tasks count as recent and how long a gap
 * precedes a timing. A repair answers true when it changed something, so a second run that answers
 * false shows that nothing was left to mend. One helper chains the repairs, to show that none
 * undoes the work of another. The recent-task tests use the same fixture under a second name, and
 * their results depend on the shared clock and the stored defaults.
 */
#include "ModelTestSupport.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "util/dates/DateAdditions.h"

namespace {

class RepairsTest : public StoreFixture
{
protected:
    // The end is the start plus the given seconds, so 0 makes an ended timing of no length, which
    // is not the same as a running one.
    HVCDTiming* finished(HVCDTask* task, Date start, double seconds)
    {
        return HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(seconds), task,
                                                             QString(), 0, QString(), context());
    }
    // The start is taken from the clock, so a test that needs another one moves the clock first or
    // calls setStartDate afterwards.
    HVCDTiming* running(HVCDTask* task) { return HVCDTiming::createRunningTimingNowForTask(task, 0, context()); }
};

TEST_F(RepairsTest, MissingTaskFieldsAreFilledIn)
{
    HVCDTask* nameless = task("x");
    // A null value makes the field missing. The next task has an empty name instead: the repair
    // fills in the first and must leave the second as it is.
    nameless->setValue(QStringLiteral("taskName"), QVariant());
    HVCDTask* empty = task("");
    HVCDTask* bare = task("Bare");
    bare->setValue(QStringLiteral("uuid"), QVariant());
    bare->setValue(QStringLiteral("isArchived"), QVariant());
    bare->setValue(QStringLiteral("taskColor"), QVariant());
    bare->setToMany(QStringLiteral("origins"), {});
    HVCDTask* dated = task("Dated");
    // A created day of 0 counts as missing. The date is still there, so the day comes from it: 9
    // July 2016 gives 2016 * 10000 + 7 * 100 + 9 = 20160709.
    dated->setCreatedDay(0);
    dated->setDate(utcDate(2016, 7, 9, 8));
    HVCDTask* timed = task("Timed");
    finished(timed, utcDate(2016, 2, 3, 9), 600);
    finished(timed, utcDate(2016, 5, 1, 9), 600);
    // With both the day and the date gone only the timings are left to go by. The earlier one, of
    // 3 February, gives 20160203, and the date becomes noon of that day.
    timed->setCreatedDay(0);
    timed->setValue(QStringLiteral("date"), QVariant());

    EXPECT_TRUE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
    EXPECT_EQ(nameless->taskName(), QStringLiteral("Recovered Task"));
    EXPECT_EQ(empty->taskName(), QString(""));
    EXPECT_FALSE(bare->uuid().isEmpty());
    EXPECT_TRUE(bare->value(QStringLiteral("isArchived")).isValid());
    EXPECT_EQ(bare->taskColor().size(), 4);
    ASSERT_EQ(bare->origins().size(), 1);
    EXPECT_EQ(bare->origins().first()->type(), 0);
    EXPECT_EQ(dated->createdDay(), 20160709);
    EXPECT_EQ(timed->createdDay(), 20160203);
    EXPECT_EQ(timed->date(), DateAdditions::noonOfDayFromHVYearMonthDay(20160203));
    // Had the empty name counted as damage, the repair would report a change here again, and so on
    // every run.
    EXPECT_FALSE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
}

TEST_F(RepairsTest, AMissingCreatedDayComesFromTheEarliestTimingWhateverOrderTheyWereMadeIn)
{
    HVCDTask* timed = task("Timed");
    // Made in the order May, February, March, so that taking the first timing would give 20160501
    // and taking the last one 20160301; only a search for the minimum gives 20160203.
    finished(timed, utcDate(2016, 5, 1, 9), 600);
    finished(timed, utcDate(2016, 2, 3, 9), 600);
    finished(timed, utcDate(2016, 3, 1, 9), 600);
    timed->setCreatedDay(0);
    timed->setValue(QStringLiteral("date"), QVariant());
    EXPECT_TRUE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
    EXPECT_EQ(timed->createdDay(), 20160203);
}

TEST_F(RepairsTest, ATaskWithChildrenHandsItsTimingsToANewChildOfTheSameName)
{
    HVCDTask* parent = task("Parent");
    parent->setTaskDescription(QStringLiteral("about"));
    // Both timings are made while the task has no child, on two different days; adding the child
    // below is what puts them in the wrong place.
    HVCDTiming* first = finished(parent, utcDate(2017, 3, 1, 9), 600);
    HVCDTiming* second = finished(parent, utcDate(2017, 3, 2, 9), 600);
    HVCDTask* kid = child("Kid", parent);
    EXPECT_TRUE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
    EXPECT_TRUE(parent->timings().isEmpty());
    ASSERT_EQ(parent->childTasks().size(), 2);
    // The repair only answers whether it changed something, so the new child is found through a
    // timing that was moved to it.
    HVCDTask* holder = first->task();
    EXPECT_EQ(second->task(), holder);
    EXPECT_NE(holder, kid);
    EXPECT_EQ(holder->parentTask(), parent);
    EXPECT_EQ(holder->taskName(), QStringLiteral("Parent"));
    EXPECT_EQ(holder->taskDescription(), QStringLiteral("about"));
    // The name and description are copied but the uuid is not: a copied one would make the two
    // tasks duplicates for fixDuplicateTaskIDs.
    EXPECT_NE(holder->uuid(), parent->uuid());
    // One set for 1 March and one for 2 March: the days move along with their timings.
    EXPECT_EQ(holder->timingSets().size(), 2);
    // The new child must already have its place in the order of tasks, so the chain's own repair
    // finds nothing to do.
    EXPECT_FALSE(HVCDTask::fixTaskChain_inContext(context()));
}

TEST_F(RepairsTest, AnArchivedParentOfACurrentTaskIsUnarchived)
{
    HVCDTask* parent = task("Parent");
    HVCDTask* kid = child("Kid", parent);
    parent->setIsArchived(true);
    EXPECT_TRUE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
    EXPECT_FALSE(parent->isArchived());
    // Now the only child is archived too. An archived parent is at fault only above a current
    // task, so this time it stays archived and no change is reported.
    kid->setIsArchived(true);
    parent->setIsArchived(true);
    EXPECT_FALSE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
    EXPECT_TRUE(parent->isArchived());
}

TEST_F(RepairsTest, BrokenTimingsAreDeletedOthersKeptAndGivenAnOrigin)
{
    HVCDTask* work = task("Work");
    HVCDTiming* backwards = finished(work, utcDate(2017, 3, 1, 9), 600);
    // The end lies one second before the start, the smallest step in whole seconds that makes the
    // timing broken.
    backwards->setEndDate(utcDate(2017, 3, 1, 9).addingTimeInterval(-1));
    // Start and end are equal here. That is a valid timing of no length, so the check for a broken
    // one must be strict.
    HVCDTiming* empty = finished(work, utcDate(2017, 3, 2, 9), 0);
    // It has no end yet, which must not be read as an end before its start.
    HVCDTiming* open = running(work);
    HVCDTiming* orphan = finished(work, utcDate(2017, 3, 3, 9), 60);
    orphan->setOrigin(nullptr);
    EXPECT_TRUE(HVCDTask::fixParentTaskTimingsAndArchive_inContext(context()));
    EXPECT_TRUE(backwards->isDeleted());
    EXPECT_FALSE(empty->isDeleted());
    EXPECT_FALSE(open->isDeleted());
    ASSERT_NE(orphan->origin(), nullptr);
    EXPECT_EQ(orphan->origin()->type(), 0);
}

TEST_F(RepairsTest, DuplicateTaskIds)
{
    // The second task carries the first one's uuid in every case. The two are combined only when
    // their created days agree and their dates do not contradict each other; a missing date is no
    // contradiction.
    const struct
    {
        const char* what;
        qint32 secondCreatedDay;
        std::optional<Date> secondDate;
        // True when the second task is deleted and its time goes to the first; false when both
        // stay and the second gets a uuid of its own.
        bool combined;
    } cases[] = {
        {"different created days", 20170306, utcDate(2017, 3, 5), false},
        {"same day, different dates", 20170305, utcDate(2017, 3, 5, 15), false},
        {"same day and date", 20170305, utcDate(2017, 3, 5), true},
        {"a date missing", 20170305, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HVCDTask* first = task("First");
        HVCDTask* second = task("Second");
        for (HVCDTask* each : {first, second})
            each->setUuid(QStringLiteral("SAME"));
        first->setCreatedDay(20170305);
        first->setDate(utcDate(2017, 3, 5));
        second->setCreatedDay(c.secondCreatedDay);
        second->setValue(QStringLiteral("date"), c.secondDate ? QVariant::fromValue(*c.secondDate) : QVariant());
        // Shows where the time ends up: a combined task's timing must move to the first task
        // before its own is deleted, or it would be lost with it.
        HVCDTiming* timing = finished(second, utcDate(2017, 3, 5, 9), 60);
        EXPECT_TRUE(HVCDTask::fixDuplicateTaskIDs_inContext(context()));
        EXPECT_EQ(second->isDeleted(), c.combined);
        EXPECT_EQ(timing->task(), c.combined ? first : second);
        EXPECT_EQ(first->uuid(), QStringLiteral("SAME"));
        if (!c.combined) {
            EXPECT_NE(second->uuid(), QStringLiteral("SAME"));
        }
        EXPECT_FALSE(HVCDTask::fixDuplicateTaskIDs_inContext(context()));
        // The first task stays in the context for the next case. With its old uuid it would be a
        // third holder of SAME there and spoil the result.
        first->setUuid(QStringLiteral("done"));
    }
}

TEST_F(RepairsTest, TasksWithoutIdsAreNoDuplicates)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    // Two missing ids are equal to each other, so a repair that only compared them would combine
    // these unrelated tasks.
    a->setUuid(QString());
    b->setUuid(QString());
    EXPECT_FALSE(HVCDTask::fixDuplicateTaskIDs_inContext(context()));
    EXPECT_FALSE(a->isDeleted());
    EXPECT_FALSE(b->isDeleted());
}

TEST_F(RepairsTest, ManyDuplicatesEndWithDistinctIds)
{
    QList<HVCDTask*> twins;
    for (int i = 0; i < 30; ++i) {
        HVCDTask* each = task(QStringLiteral("T%1").arg(i));
        each->setUuid(QStringLiteral("SAME"));
        // A different created day for each task keeps any two from being combined, so all 30 must
        // stay and get an id of their own. The numbers are no real dates; only their difference
        // counts.
        each->setCreatedDay(20170000 + i);
        twins.append(each);
    }
    EXPECT_TRUE(HVCDTask::fixDuplicateTaskIDs_inContext(context()));
    QSet<QString> ids;
    for (HVCDTask* each : twins)
        ids.insert(each->uuid());
    EXPECT_EQ(ids.size(), 30);
}

TEST_F(RepairsTest, SelectionFlagsBelowASelectedTaskAreCleared)
{
    HVCDTask* p = task("P");
    HVCDTask* a = child("A", p);
    HVCDTask* a1 = child("A1", a);
    HVCDTask* q = task("Q");
    HVCDTask* b = child("B", q);
    HVCDTask* b1 = child("B1", b);
    HVCDTask* c = child("C", q);
    // In the first tree the top task and all below it are selected; in the second the top is not,
    // but B and its child are. Only the highest selected task of each branch may keep its flag.
    for (HVCDTask* each : {p, a, a1, b, b1})
        each->setTaskIsSelected(true);
    q->setTaskIsSelected(false);
    c->setTaskIsSelected(false);
    // Read after the objects are made, so that only the saves of the repair are counted.
    const int saves = delegate.saves;
    HVCDTask::fixTaskIsSelectedStates_inContext(context());
    EXPECT_TRUE(p->taskIsSelected());
    EXPECT_FALSE(a->taskIsSelected());
    EXPECT_FALSE(a1->taskIsSelected());
    // B has no selected task above it, so it keeps its flag, while B1 below it loses its own.
    EXPECT_TRUE(b->taskIsSelected());
    EXPECT_FALSE(b1->taskIsSelected());
    EXPECT_FALSE(c->taskIsSelected());
    // Three flags are cleared, of A, A1 and B1, with a single save for all of them.
    EXPECT_EQ(delegate.saves, saves + 1);
}

// The repairs in the launch's order leave data that none of them finds fault with.
bool launchRepairs(HVManagedObjectContext* context)
{
    bool changed = false;
    // The |= runs the call on its right whatever the value so far. Written with ||, the first
    // repair that changed something would keep the later ones from running.
    changed |= HVCDTimingSet::fixTimingSetsAndTimings_inContext(context);
    changed |= HVCDTask::fixParentTaskTimingsAndArchive_inContext(context);
    changed |= HVCDOrigin::consolidateOrigins_inContext(context);
    changed |= HVCDTask::fixDuplicateTaskIDs_inContext(context);
    // Comes after the repairs that can add a task (the child that takes a parent's timings) or
    // delete one (a combined duplicate), so the chain is checked over the tasks that remain.
    changed |= HVCDTask::fixTaskChain_inContext(context);
    changed |= HVCDTask::fixMenuBarVisibilities_inContext(context);
    changed |= HVCDTask::migrateColors_inContext(context);
    changed |= HVCDPreferences::fixPreferences_inContext(context);
    return changed;
}

TEST_F(RepairsTest, TheLaunchRepairsLeaveConsistentData)
{
    HVCDTask* p = task("P");
    HVCDTask* a = child("A", p);
    // Deep is made under A1, A and P, three tiers of ancestors. The test expects two after the
    // repairs.
    HVCDTask* deep = child("Deep", child("A1", a));
    HVCDTask* twin = task("Twin");
    HVCDTask* copy = task("Twin");
    // With the uuid, the date and the created day all alike, this is the case in which duplicates
    // are combined; the copy's one timing must end up on the twin.
    copy->setUuid(twin->uuid());
    copy->setDate(twin->date());
    finished(copy, utcDate(2017, 3, 1, 9), 600);
    finished(p, utcDate(2017, 3, 2, 9), 600);   // time on a task with children
    p->setIsArchived(true);
    p->setValue(QStringLiteral("taskName"), QVariant());
    // A colour of 16 bytes, where the repaired task is expected to hold 4.
    a->setTaskColor(QByteArray(16, 'c'));
    // The task follows itself, so a walk along nextTask that reaches it would never get further.
    twin->setPrimitiveValue(QStringLiteral("nextTask"), QVariant::fromValue(static_cast<ManagedObject*>(twin)));

    EXPECT_TRUE(launchRepairs(context()));
    // The repairs touch the same tasks, so this second round is the real test: a repair that
    // brought back what another had mended would answer true again.
    EXPECT_FALSE(launchRepairs(context()));
    EXPECT_TRUE(copy->isDeleted());
    EXPECT_EQ(twin->timings().size(), 1);
    EXPECT_TRUE(p->timings().isEmpty());
    EXPECT_FALSE(p->isArchived());
    EXPECT_EQ(p->taskName(), QStringLiteral("Recovered Task"));
    EXPECT_EQ(deep->numberOfAncestorTiers(), 2);
    EXPECT_EQ(a->taskColor().size(), 4);
    QStringList order;
    int guard = 0;
    // The guard ends the walk after 20 steps, far more than the tasks here, so a loop left in the
    // chain fails the count below instead of hanging the test. A task that cannot be reached makes
    // the count too small.
    for (HVCDTask* each = HVCDTask::getTopTask_inContext(context()); each && guard < 20; each = each->nextTask(), ++guard)
        order.append(each->taskName());
    EXPECT_EQ(order.size(), HVCDTask::numberOfTasks_inContext(context()));
}

// ---- Recent tasks and the gap before a timing ---------------------------------------------

using RecentTest = RepairsTest;

TEST_F(RecentTest, NumberOfRecentTasks)
{
    EXPECT_EQ(HVCDTask::numberOfRecentTasks(), 10);
    // A value out of range falls back to 10 and is not cut to the nearest limit: 25 gives 10, not
    // 20, and -3 gives 10, not 1.
    for (const auto& [stored, used] : {std::pair{25, 10}, {0, 10}, {-3, 10}, {1, 1}, {15, 15}, {20, 20}}) {
        defaults().setInteger(stored, HVDefaultsKey::NumberOfRecentTasks);
        EXPECT_EQ(HVCDTask::numberOfRecentTasks(), used) << stored;
    }
}

TEST_F(RecentTest, GapBeforeATiming)
{
    HVCDTask* work = task("Work");
    EXPECT_EQ(HVCDTask::secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(nullptr, context()), 0);
    clock().setNow(utcDate(2017, 3, 5, 12));
    finished(work, utcDate(2017, 3, 5, 9), 3600);   // ends 10:00
    finished(work, utcDate(2017, 3, 4, 8), 3600);   // ends the day before, 09:00: outside the day
    // It starts at the clock's 12:00 and is then moved to 11:00, one hour after the latest end at
    // 10:00, hence the 3600 seconds.
    HVCDTiming* current = running(work);
    current->setStartDate(utcDate(2017, 3, 5, 11));
    EXPECT_DOUBLE_EQ(HVCDTask::secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(current, context()), 3600);
    // 09:30 lies half an hour before the latest end. The gap is 0 then, never -1800.
    current->setStartDate(utcDate(2017, 3, 5, 9, 30));   // started before the latest end
    EXPECT_EQ(HVCDTask::secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(current, context()), 0);
    clock().setNow(utcDate(2017, 3, 6, 11));   // the latest end is more than a day ago
    // The latest end was at 10:00 the day before, 25 hours before the clock's now. The plain
    // difference to this start would be 24.5 hours, but the answer is 0.
    current->setStartDate(utcDate(2017, 3, 6, 10, 30));
    EXPECT_EQ(HVCDTask::secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(current, context()), 0);
}

TEST_F(RecentTest, RunningTasksComeFirstThenCandidatesUpToOneMoreThanN)
{
    defaults().setInteger(3, HVDefaultsKey::NumberOfRecentTasks);
    QList<HVCDTask*> leaves;
    for (int i = 0; i < 6; ++i) {
        leaves.append(task(QStringLiteral("L%1").arg(i)));   // created one minute apart
        clock().advance(60);
    }
    HVCDTask* parent = task("Parent");   // newest, but has a child: never a candidate
    HVCDTask* kid = child("Kid", parent);
    // The old date puts Kid behind every leaf, or it would take a place among the newest
    // candidates.
    kid->setDate(utcDate(2000, 1, 1));
    HVCDTask* archived = task("Archived");
    archived->setIsArchived(true);
    // L0 is the oldest leaf by creation, but this timing ended 10 seconds ago, and that last use
    // brings it before L5 and L4.
    finished(leaves.at(0), Clock::shared().now().addingTimeInterval(-30), 20);   // L0 used last
    running(leaves.at(1));

    EXPECT_EQ(names(HVCDTask::getTasksThatHaveRunningTimings_inContext(context())), QStringList{"L1"});
    // With N = 3 four tasks come back: the running L1, then three candidates.
    EXPECT_EQ(names(HVCDTask::getMostRecentTasks_inContext(context())), (QStringList{"L1", "L0", "L5", "L4"}));
    const QList<ManagedObject*> mixed = HVCDTask::getRunningTimingsAndMostRecentTasks_inContext(context());
    ASSERT_EQ(mixed.size(), 4);
    // The mixed list holds a timing for what runs and a task for the rest. The casts below are
    // unchecked, so the kind of the first object is confirmed here and the loop starts after it.
    EXPECT_EQ(mixed.at(0)->entity()->name(), HVEntity::Timing);
    QStringList taskNames;
    for (qsizetype i = 1; i < mixed.size(); ++i)
        taskNames.append(static_cast<HVCDTask*>(mixed.at(i))->taskName());
    EXPECT_EQ(taskNames, (QStringList{"L0", "L5", "L4"}));   // L1 runs: not again as a task

    // N or more running: exactly N tasks; the mixed list ends with one recent task.
    for (int i = 2; i < 5; ++i)
        running(leaves.at(i));
    // L1 to L4 run now, four against N = 3: the list is cut to three and gets no extra candidate.
    EXPECT_EQ(HVCDTask::getMostRecentTasks_inContext(context()).size(), 3);
    const QList<ManagedObject*> crowded = HVCDTask::getRunningTimingsAndMostRecentTasks_inContext(context());
    // Four running timings and one task. The running ones are not cut to N here, unlike in the
    // list of tasks.
    ASSERT_EQ(crowded.size(), 5);
    EXPECT_EQ(static_cast<HVCDTask*>(crowded.last())->taskName(), QStringLiteral("L0"));
}

TEST_F(RecentTest, TenRecentTasksByDefault)
{
    for (int i = 0; i < 14; ++i) {
        HVCDTask* each = task(QStringLiteral("T%1").arg(i));
        if (i < 3)
            running(each);
        // Gives each task a creation time of its own, so that their order by age is certain.
        clock().advance(60);
    }
    // Three tasks run, fewer than the default of 10, so the list is filled up to one more than
    // that: 3 running and 8 others.
    EXPECT_EQ(HVCDTask::getMostRecentTasks_inContext(context()).size(), 11);
}

} // namespace
