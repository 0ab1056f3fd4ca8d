/*
 * The tests write the view settings to the user defaults, build a controller over the fixture's
 * task tree and compare its rows with a short text such as "A1:14 T:13", the task's name and a day
 * of January 2017 in shown order. With the compact flag off a row is a timing; with it on, a row
 * is a timing set, one task's day. Later tests keep one controller alive and drive it with
 * notices, edits and the fixture's clock and scheduler, so a change takes effect only once its
 * notice is posted, its changes are processed or its turn is run. Settings are otherwise written
 * before makeController(), which reads them for its first fetch.
 */
#include "TimingsFixture.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/store/AppNotifications.h"
#include "platform/NotificationCenter.h"

#include <QSignalSpy>

#include <functional>

namespace {

class TimingsArrayControllerTest : public TimingsFixture
{
};

// One view state and the rows it shows, in both modes.
struct ChoiceCase
{
    const char* name;
    qint64 state;
    qint64 mode;
    const char* selectedTask; // name of the task selected alone, or "" for none
    QList<const char*> flagged; // tasks whose selection flag is set
    // The expected rows with the compact flag off. The timing over midnight is one row here, under
    // the day it starts, A1:14.
    const char* timings;
    // The expected rows with the compact flag on. The same timing now counts on both its days,
    // which adds A1:15. The order within a day can differ as well: day 10 reads B, A1 above but
    // A1, B here, so neither text can be derived from the other.
    const char* sets;
};

TEST_F(TimingsArrayControllerTest, ChoosesTheRowsOfEveryStateAndMode)
{
    // State 3 takes all tasks, 2 the flagged ones, 1 the single selected one and 0 none; mode 3
    // takes current and archived tasks, 2 current, 1 archived and 0 none. A chosen task brings its
    // descendants: flagging A gives the rows of A1 and A2, and selecting P with mode 1 leaves
    // B:10, the row of its archived child.
    const ChoiceCase cases[] = {
        {"all tasks, both", 3, 3, "", {}, "A1:14 T:13 A2:12 P:11 B:10 A1:10", "A1:15 A1:14 T:13 A2:12 P:11 A1:10 B:10"},
        {"all tasks, current", 3, 2, "", {}, "A1:14 T:13 A2:12 P:11 A1:10", "A1:15 A1:14 T:13 A2:12 P:11 A1:10"},
        {"all tasks, archived", 3, 1, "", {}, "B:10", "B:10"},
        {"one task with children", 1, 3, "A", {}, "A1:14 A2:12 A1:10", "A1:15 A1:14 A2:12 A1:10"},
        {"one task with grandchildren", 1, 3, "P", {}, "A1:14 A2:12 P:11 B:10 A1:10",
         "A1:15 A1:14 A2:12 P:11 A1:10 B:10"},
        {"one task, current", 1, 2, "P", {}, "A1:14 A2:12 P:11 A1:10", "A1:15 A1:14 A2:12 P:11 A1:10"},
        {"one task, archived", 1, 1, "P", {}, "B:10", "B:10"},
        {"one task, none chosen", 1, 3, "", {}, "", ""},
        {"flagged tasks", 2, 3, "", {"A", "T"}, "A1:14 T:13 A2:12 A1:10", "A1:15 A1:14 T:13 A2:12 A1:10"},
        {"flagged tasks, archived", 2, 1, "", {"P"}, "B:10", "B:10"},
        {"flagged tasks, current", 2, 2, "", {"P"}, "A1:14 A2:12 P:11 A1:10", "A1:15 A1:14 A2:12 P:11 A1:10"},
        {"no task", 0, 3, "", {}, "", ""},
        {"no tasks shown", 3, 0, "", {}, "", ""},
        {"no tasks shown, one task", 1, 0, "P", {}, "", ""},
    };
    for (const ChoiceCase& c : cases) {
        // The flag is written on all six tasks, so a flag set by the case before is cleared. The
        // lookup compares a QByteArray with the C strings by content, not by pointer.
        for (HVCDTask* task : {p, a, a1, a2, b, t})
            task->setTaskIsSelected(c.flagged.contains(task->taskName().toLatin1()));
        QString uuid;
        // An empty selectedTask matches no task and leaves the uuid null, which is how "one task,
        // none chosen" reaches state 1 without a task.
        for (HVCDTask* task : {p, a, a1, a2, b, t})
            if (task->taskName() == QLatin1String(c.selectedTask))
                uuid = task->uuid();
        // The flag changes have to be processed before a controller fetches by them.
        context()->processPendingChanges();
        HVUserDefaults2::setSelectedTaskInDataSelection(uuid);
        HVUserDefaults2::setSelectionState(HVSelectionState(c.state));
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        for (bool compact : {false, true}) {
            setCompact(compact);
            // A new controller is built after the flag is set, so this checks the first fetch in
            // each mode; switching a living controller is tested further down.
            const auto controller = makeController();
            EXPECT_EQ(describe(*controller), QString::fromLatin1(compact ? c.sets : c.timings))
                << c.name << (compact ? " (compact)" : "");
        }
    }
}

TEST_F(TimingsArrayControllerTest, MarksOnlyTheEmptyPredicateAsShowingNothing)
{
    struct Case
    {
        qint64 state;
        qint64 mode;
        bool compact;
        // The format with its placeholders still in it. The arguments that fill them are not
        // compared.
        const char* format;
        bool showsNothing;
    };
    // State 0 without compact gives "task = 0", which finds nothing yet is not marked; only the
    // "taskIsSelected == 10" format carries the mark. Timings ask for ANY of their sets within the
    // range, while sets compare their own absDay. A selected task is matched at three levels, as
    // the row's task, its parent and its grandparent, hence three uuid placeholders.
    const Case cases[] = {
        {0, 3, false, "task = 0", false},
        {0, 3, true, "task.taskIsSelected == 10", true},
        {3, 0, false, "task.taskIsSelected == 10", true},
        {2, 0, true, "task.taskIsSelected == 10", true},
        {3, 3, false, "ANY timingSets.absDay >= %ld AND ANY timingSets.absDay <= %ld", false},
        {3, 2, true, "task.isArchived == 0 AND absDay >= %ld AND absDay <= %ld", false},
        {1, 1, true,
         "(task.parentTask.parentTask.uuid = %@ OR task.parentTask.uuid = %@ OR task.uuid = %@) AND "
         "task.isArchived == 1 AND absDay >= %ld AND absDay <= %ld",
         false},
        {2, 3, false,
         "(task.taskIsSelected == 1 OR task.parentTask.taskIsSelected == 1 OR "
         "task.parentTask.parentTask.taskIsSelected == 1) AND ANY timingSets.absDay >= %ld AND "
         "ANY timingSets.absDay <= %ld",
         false},
    };
    for (const Case& c : cases) {
        // The choice is made from plain arguments alone, so no defaults have to be set and the
        // uuid can be any text.
        const std::optional<TimingsFetchPredicate> chosen = TimingsPredicates::choose(
            HVSelectionState(c.state), HVShowTasks(c.mode), c.compact, QStringLiteral("x"), 0, 99999999);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->described.format, QString::fromLatin1(c.format)) << c.state << c.mode << c.compact;
        EXPECT_EQ(chosen->showsNothing, c.showsNothing) << c.state << c.mode << c.compact;
    }
}

TEST_F(TimingsArrayControllerTest, AStateOutsideTheKnownOnesKeepsThePredicate)
{
    // Mode Archived gives a start that is easy to recognise, the single row B:10.
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    const auto controller = makeController();
    ASSERT_EQ(describe(*controller), QStringLiteral("B:10"));
    // One value on each side of the known states 0 to 3.
    for (qint64 state : {4, -1}) {
        HVUserDefaults2::setSelectionState(HVSelectionState(state));
        // The mode changes along with the bad state. If a predicate were chosen anew, the archived
        // condition would go and more rows would appear; the expectations below hold only if the
        // old predicate stays.
        HVUserDefaults2::setShowTasks(HVShowTasks::All);
        controller->updateFetchPredicate();
        EXPECT_EQ(controller->fetchPredicate().described.format,
                  QStringLiteral("task.isArchived == 1 AND ANY timingSets.absDay >= %ld AND ANY timingSets.absDay <= %ld"))
            << state;
        EXPECT_EQ(describe(*controller), QStringLiteral("B:10")) << state;
        // Back to Archived, so that the next state again comes together with a change of mode.
        HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    }
}

TEST_F(TimingsArrayControllerTest, ATimingOverMidnightBelongsToBothDaysInTimingModeAndToItsSetInCompactMode)
{
    struct Case
    {
        int first;
        int last;
        bool compact;
        const char* rows;
    };
    // Range 15..15 shows the difference: the timing is found through its second day but is still
    // labelled A1:14, while in compact mode the set of the 15th itself is found, A1:15. For 14..15
    // the timing appears once although both its days match.
    const Case cases[] = {
        {14, 14, false, "A1:14"}, {15, 15, false, "A1:14"}, {14, 15, false, "A1:14"},
        {14, 14, true, "A1:14"},  {15, 15, true, "A1:15"},  {16, 20, false, ""},
        {10, 10, false, "B:10 A1:10"}, {11, 12, true, "A2:12 P:11"},
    };
    for (const Case& c : cases) {
        setCompact(c.compact);
        HVUserDefaults2::setGeneralStartAndEndDate(jan(c.first), jan(c.last));
        const auto controller = makeController();
        EXPECT_EQ(describe(*controller), QString::fromLatin1(c.rows)) << c.first << ".." << c.last << c.compact;
    }
}

TEST_F(TimingsArrayControllerTest, TheRangeNoticeFetchesAgain)
{
    const auto controller = makeController();
    // Writing the range to the defaults does not make the controller fetch; the notice posted
    // below does, and the rows are new as soon as post() returns.
    HVUserDefaults2::setGeneralStartAndEndDate(jan(13), jan(13));
    EXPECT_EQ(describe(*controller), QStringLiteral("A1:14 T:13 A2:12 P:11 B:10 A1:10")); // not told yet
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
    EXPECT_EQ(describe(*controller), QStringLiteral("T:13"));
}

TEST_F(TimingsArrayControllerTest, SwitchesTheEntityInTwoTurnsAndEndsOnTheLastValue)
{
    const auto controller = makeController();
    // The first turn happens inside this call: the entity is changed at once, while the predicate
    // shows nothing and the sort descriptors are empty. Sorting by a key path of the other entity
    // is thus avoided until the second turn.
    setCompact(true);
    EXPECT_EQ(controller->entityName(), QStringLiteral("HVCDTimingSet"));
    EXPECT_TRUE(controller->fetchPredicate().showsNothing);
    EXPECT_TRUE(controller->sortDescriptors().isEmpty());
    EXPECT_EQ(controller->count(), 0);
    // A range notice between the two turns chooses nothing of the other entity.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
    EXPECT_TRUE(controller->fetchPredicate().showsNothing);
    // The second turn brings the sort descriptors, the real predicate and the rows.
    scheduler().runDue();
    EXPECT_EQ(controller->sortDescriptors().first().keyPath, QStringLiteral("absDay"));
    EXPECT_EQ(describe(*controller), QStringLiteral("A1:15 A1:14 T:13 A2:12 P:11 A1:10 B:10"));

    // Three switches before the scheduler runs again. The pending turns must end on the last
    // value, off, and not on one of those in between.
    setCompact(false);
    setCompact(true);
    setCompact(false);
    scheduler().runDue();
    EXPECT_EQ(controller->entityName(), QStringLiteral("HVCDTiming"));
    EXPECT_EQ(controller->sortDescriptors().first().keyPath, QStringLiteral("firstTimingSet.absDay"));
    EXPECT_EQ(describe(*controller), QStringLiteral("A1:14 T:13 A2:12 P:11 B:10 A1:10"));
}

TEST_F(TimingsArrayControllerTest, ACompactFlagOfAnotherTypeReadsAsOff)
{
    // The values are stored directly, since only their type matters: a text, an integer and a
    // double that might all be taken for "on" must read as off.
    for (const QVariant& stored : {QVariant(QStringLiteral("YES")), QVariant(qint64(1)), QVariant(1.0)}) {
        defaults().setObject(stored, MainMenuDefaults::CompactTimings);
        EXPECT_FALSE(HVTimedEntriesArrayController::compactTimingsDefault()) << stored.typeName();
        EXPECT_EQ(makeController()->entityName(), QStringLiteral("HVCDTiming"));
    }
}

TEST_F(TimingsArrayControllerTest, EveryConsideredTasksNoticeFetchesAQuarterSecondLater)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    const auto controller = makeController();
    // The spy is attached after the controller's first fetch, so its count starts at 0.
    QSignalSpy changes(controller.get(), &HVTimedEntriesArrayController::arrangedObjectsChanged);
    // The notices come at 0 s and 0.1 s, so their fetches are due at 0.25 s and 0.35 s. The checks
    // at 0.24, 0.26 and 0.36 s expect 0, 1 and 2 changes: the second notice neither postpones the
    // first fetch nor is merged into it.
    NotificationCenter::defaultCenter().post(AppNotifications::ConsideredTasksChanged);
    clock().advance(0.1);
    NotificationCenter::defaultCenter().post(AppNotifications::ConsideredTasksChanged);
    clock().advance(0.14);
    EXPECT_EQ(changes.count(), 0);
    clock().advance(0.02);
    EXPECT_EQ(changes.count(), 1);
    clock().advance(0.1);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(TimingsArrayControllerTest, TheRowsFollowEditsAsAFreshFetchWouldShowThem)
{
    struct Edit
    {
        const char* name;
        std::function<void()> apply;
    };
    // Filled by the first edit and used by the ones after it, so the edits depend on their order.
    HVCDTiming* moved = nullptr;
    // The rollback at the end of each round returns to this saved state.
    ASSERT_TRUE(context()->save());
    // Kept as text, because one of the edits deletes the object it belongs to.
    const QString overMidnightUUID = overMidnight->uuid();
    // The edits add up within a round: each is applied on top of those before it and followed by a
    // comparison.
    const std::vector<Edit> edits = {
        {"a new timing", [&] { moved = finished(t, utcDate(2017, 1, 11, 7), utcDate(2017, 1, 11, 7, 30)); }},
        {"a start moved to another day", [&] { moved->setStartDate(utcDate(2017, 1, 9, 7)); }},
        {"a note of two lines written", [&] { moved->setNote(QStringLiteral("Call\nagain")); }},
        {"a note shortened", [&] { moved->setNote(QStringLiteral("Called")); }},
        {"a timing given to an archived task", [&] { moved->setTask(b); }},
        {"a timing running", [&] { running(a2); }},
        {"forty timings at once (placed by sorting)",
         [&] {
             // Days 1 to 20 each get two timings of the same task that start at the same moment.
             // Day 1 gets i = 0 and i = 20, both for t from 06:00, ending at 06:01 and 06:21, so
             // rows with equal starts have to be placed too.
             for (int i = 0; i < 40; ++i)
                 finished(i % 2 ? a2 : t, utcDate(2017, 1, 1 + i % 20, 6), utcDate(2017, 1, 1 + i % 20, 6, 1 + i));
         }},
        {"the task of forty timings archived", [&] { t->setIsArchived(true); }},
        {"a task archived", [&] { a->setIsArchived(true); }},
        {"a task's selection flag", [&] { t->setTaskIsSelected(true); }},
        {"a task renamed, coloured and its dates touched",
         [&] {
             // Four attributes change before the changes are processed once, so they reach the
             // controllers together.
             a->setTaskName(QStringLiteral("A renamed"));
             a->setTaskColor(QByteArray("\x01\x02\x03", 3));
             a->setCreatedDay(20170101);
             a->setUpdatedDate(utcDate(2017, 1, 20, 9));
         }},
        {"a top task's selection flag (its grandchildren's timings)", [&] { p->setTaskIsSelected(true); }},
        {"a task moved under a selected one (its children's timings)", [&] { a->setParentTask(t); }},
        {"a timing deleted", [&] { context()->deleteObject(overMidnight); }},
        {"a task deleted with its timings", [&] { context()->deleteObject(p); }},
    };
    for (qint64 state : {3, 2}) {
        for (qint64 mode : {3, 2}) {
            for (bool compact : {false, true}) {
                HVUserDefaults2::setSelectionState(HVSelectionState(state));
                HVUserDefaults2::setShowTasks(HVShowTasks(mode));
                setCompact(compact);
                // This controller lives through all edits of the round; the reference it is
                // compared with is built anew after each edit.
                const auto followed = makeController();
                // The same rows under a notes search, which narrows a copy of them.
                const QStringList words = {QStringLiteral("call")};
                const auto searched = makeController();
                searched->setNotesSearchWords(words);
                const auto fresh = [&](const QStringList& search) {
                    const auto controller = makeController();
                    controller->setNotesSearchWords(search);
                    return describe(*controller, true);
                };
                for (const Edit& edit : edits) {
                    edit.apply();
                    // The controllers are compared only after the edit has been processed.
                    context()->processPendingChanges();
                    EXPECT_EQ(describe(*followed, true), describe(*makeController(), true))
                        << edit.name << " state " << state << " mode " << mode << " compact " << compact;
                    EXPECT_EQ(describe(*searched, true), fresh(words))
                        << edit.name << " searched, state " << state << " mode " << mode << " compact " << compact;
                }
                // Clearing the words must bring back the rows hidden by the search, including the
                // changes made to them while they were hidden.
                searched->setNotesSearchWords({});
                EXPECT_EQ(describe(*searched, true), describe(*followed, true)) << "the search cleared";
                context()->rollback();
                // The rollback discards the timing made by the first edit, so the pointer is
                // cleared until the next round makes another.
                moved = nullptr;
                // The object was deleted in this round, so it is looked up again by uuid. The
                // delete edit reads the member when it runs and therefore gets the new pointer.
                overMidnight = HVCDTiming::getCoreDataTimingWithUUID(overMidnightUUID, context());
            }
        }
    }
}

TEST_F(TimingsArrayControllerTest, KeepsTheSelectionByObjectWhenRowsMove)
{
    const auto controller = makeController();
    // The new timing on the 20th sorts to the top and moves each row down by one. Indexes 1 and 3
    // become 2 and 4 while the same two rows stay selected.
    controller->setSelectionIndexes({1, 3}); // T:13, P:11
    finished(t, utcDate(2017, 1, 20, 8), utcDate(2017, 1, 20, 9));
    context()->processPendingChanges();
    EXPECT_EQ(controller->selectionIndexes(), (QList<int>{2, 4}));
}

} // namespace
