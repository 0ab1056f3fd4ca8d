// The idle-time panel's controller on a fake view: the texts, the choices, the task
// pop-up and its preselection, and the three resolutions, each one undo step.
#include "PanelTestSupport.h"

#include "model/records/HVCDPreferences.h"
#include "model/store/HVUndoManager.h"

namespace {

// The tests drive the controller through its show and close calls and through the option, pop-up
// and button handlers the view would call, then read the results from the fake view, the defaults,
// the store and the undo manager. Time stands still unless a test sets or advances the manual
// clock.
class IdleTimePanelTest : public PanelFixture
{
protected:
    IdleTimePanelTest()
    {
        // Several tests keep Design and Meetings running together, which needs more than one timer
        // to be allowed at once.
        HVCDPreferences::setAllowMultipleTimersTo(true, context());
        design = makeTask(QStringLiteral("Design"));
        meetings = makeTask(QStringLiteral("Meetings"));
        save();
    }
    // Runs `task`'s timer from `hour`:`minute` today.
    HVCDTiming* runFrom(HVCDTask* task, int hour, int minute, int second = 0)
    {
        // The clock is set first, so that the timing starts at the given time of day.
        clock().setNow(appTestDate(2017, 3, 15, hour, minute, second));
        return startTimer(task);
    }
    Date at(int hour, int minute, int second = 0) const { return appTestDate(2017, 3, 15, hour, minute, second); }
    // Idle since 10:15, asked at 10:57.
    void idleSince1015()
    {
        // The panel measures idle time up to the clock's current time, so the clock is set before
        // it opens: 10:57 less 10:15 gives 42 minutes.
        clock().setNow(at(10, 57));
        controller->showIdleTimePanel(at(10, 15));
    }
    void choose(const QString& identifier)
    {
        idle().optionSelected(identifier);
    }
    // Gives -1 while the list holds only its "Select task..." entry, so tests advance the clock by
    // 0.3 s before looking a task up. A task listed as a heading carries no uuid and isn't found
    // either.
    int itemIndexOf(HVCDTask* task) const
    {
        for (int i = 0; i < idleView.items.size(); ++i)
            if (idleView.items[i].uuid == task->uuid())
                return i;
        return -1;
    }
    QList<HVCDTiming*> timingsOf(HVCDTask* task) const { return task->timings(); }
    HVUndoManager& undo() { return *delegate->undoManager(); }

    // Both tasks are childless, so the pop-up offers them as choices and not as headings.
    HVCDTask* design = nullptr;
    HVCDTask* meetings = nullptr;
};

} // namespace

TEST_F(IdleTimePanelTest, TheMessageNamesTheIdleTimeAndItsLength)
{
    idleSince1015();
    EXPECT_EQ(idleView.message, QStringLiteral("Your computer has been idle since 10:15 (42m)."));
    EXPECT_EQ(idleView.stop, QStringLiteral("   Stop the timer at 10:15"));
    EXPECT_EQ(idleView.stopStart, QStringLiteral("   Stop the timer at 10:15 and start a new timer now"));
    EXPECT_EQ(idle().previousIdleTime(), 42);

    // A later idle date while the panel shows changes nothing but the minutes.
    clock().setNow(at(11, 20));
    // The panel is still open, so the 10:30 passed here is ignored: 11:20 less the first date,
    // 10:15, is 65 minutes, where 10:30 would give 50.
    controller->showIdleTimePanel(at(10, 30));
    EXPECT_EQ(idleView.message, QStringLiteral("Your computer has been idle since 10:15 (1h 5m)."));
    EXPECT_EQ(idle().dateWhenComputerWentIdle(), at(10, 15));

    // The clock going back changes nothing.
    clock().setNow(at(11, 0));
    // At 11:00 the span from 10:15 would be 45 minutes, but the shown length never shrinks while
    // the panel is open and stays at 65.
    controller->showIdleTimePanel(at(10, 30));
    EXPECT_EQ(idle().previousIdleTime(), 65);
    EXPECT_EQ(idleView.message, QStringLiteral("Your computer has been idle since 10:15 (1h 5m)."));

    controller->closeIdleTimePanel();
    EXPECT_FALSE(idleView.panel.visible);
    EXPECT_EQ(idle().previousIdleTime(), 0);
}

TEST_F(IdleTimePanelTest, OpeningShowsTheStoredChoiceUnderTheStatusItem)
{
    defaults().setInteger(2, HVIdleTimePanelController::kResolveKey);
    // Set to false beforehand, so that the true expected below can only come from opening the
    // panel.
    idleView.panel.attached = false;
    idleSince1015();
    EXPECT_EQ(idleView.choice, 2);
    EXPECT_TRUE(idleView.resolveEnabled);
    EXPECT_TRUE(idleView.panel.attached);
    EXPECT_FALSE(idleView.panel.detachable);
    EXPECT_EQ(idleView.panel.log.mid(1), (QStringList{"front", "fade 1 0.2"}));
    EXPECT_EQ(idleView.defaults, 1) << "Return resolves";
    ASSERT_EQ(idleView.items.size(), 1);
    EXPECT_EQ(idleView.items[0].title, QStringLiteral("Select task..."));
    advance(0.3);
    EXPECT_GT(idleView.items.size(), 1) << "the tasks come 0.3 s later";

    for (const qint64 stored : {0, 4, -1, 7}) {
        // Each round needs a fresh opening, since showing a panel that is already open updates
        // only the minutes and would not read the stored choice again.
        controller->closeIdleTimePanel();
        defaults().setInteger(stored, HVIdleTimePanelController::kResolveKey);
        idleSince1015();
        EXPECT_EQ(idleView.choice, 0) << stored << " reads as continue";
    }
}

TEST_F(IdleTimePanelTest, ThePopUpListsRecentTasksThenTheTree)
{
    HVCDTask* clients = makeTask(QStringLiteral("Clients"));
    HVCDTask* acme = makeTask(QStringLiteral("Acme"), clients);
    HVCDTask* calls = makeTask(QStringLiteral("Calls"), acme);
    HVCDTask* oldCalls = makeTask(QStringLiteral("Old calls"), acme);
    makeTask(QStringLiteral("Globex"), clients);
    HVCDTask* archivedParent = makeTask(QStringLiteral("Past"));
    HVCDTask* pastChild = makeTask(QStringLiteral("Past child"), archivedParent);
    // Two cases are set up here: Acme keeps one active child and stays as a heading, while Past
    // has only an archived child and drops out together with it.
    oldCalls->setIsArchived(true);
    pastChild->setIsArchived(true);
    save();
    runFrom(design, 9, 0);
    clock().setNow(at(9, 30));
    // The second toggle ends the timing begun at 9:00, leaving Design with a finished half hour.
    timerController->toggleTask(design, true);  // stopped: Design is the recent task

    // The list is built straight from the context, so no panel has to be open and no delay has to
    // pass.
    const QList<IdlePutAwayItem> items = HVIdleTimePanelController::putAwayItemsFor(context());
    QStringList shown;
    for (const IdlePutAwayItem& item : items) {
        if (item.kind == IdlePutAwayItem::Kind::Separator) {
            shown << "---";
            continue;
        }
        // Each level of the tree becomes two spaces and a disabled entry gets a suffix, so that
        // one string comparison covers title, depth and whether it can be chosen.
        shown << QStringLiteral("%1%2%3").arg(QString(item.indentation * 2, QLatin1Char(' ')), item.title,
                                                item.enabled ? QString() : QStringLiteral(" (heading)"));
    }
    // The recent tasks (the model's list) between the headers, then the tree in view order
    // (the newest task first: tasks are added at the top).
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"Select task... (heading)", "---", "Recent tasks: (heading)"}));
    // The last separator divides the recent tasks from the tree. With one recent task it sits at
    // index 4, so the tree starts at 5 and the recent part is mid(3, 1): the three leading entries
    // and the separator itself are left out.
    const qsizetype treeStart = shown.lastIndexOf(QStringLiteral("---")) + 1;
    EXPECT_TRUE(shown.mid(3, treeStart - 4).contains(QStringLiteral("Design"))) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.mid(treeStart),
              (QStringList{"Clients (heading)", "  Globex", "  Acme (heading)", "    Calls", "Meetings", "Design"}))
        << "archived children and a parent of archived children alone are left out";
    for (const IdlePutAwayItem& item : items)
        if (item.kind == IdlePutAwayItem::Kind::Item) {
            // An entry can be chosen exactly when it carries a uuid, so parent tasks such as
            // Clients appear without one.
            EXPECT_EQ(item.enabled, !item.uuid.isEmpty()) << item.title.toStdString();
        }
    Q_UNUSED(calls)
}

TEST_F(IdleTimePanelTest, TheRememberedTaskIsChosenWithoutChangingTheStoredChoice)
{
    defaults().setInteger(3, HVIdleTimePanelController::kResolveKey);
    // The remembered task is looked up once the delayed list arrives, so choice 3 opens with
    // resolving off and turns it on 0.3 s later.
    defaults().setString(meetings->uuid(), HVIdleTimePanelController::kAssignTaskKey);
    idleSince1015();
    EXPECT_FALSE(idleView.resolveEnabled) << "no task chosen yet";
    advance(0.3);
    EXPECT_EQ(idleView.chosen, itemIndexOf(meetings));
    EXPECT_TRUE(idleView.resolveEnabled);
    EXPECT_TRUE(idle().didSelectPutAwayTask());
    EXPECT_TRUE(idle().putAwayEnabled());
    EXPECT_EQ(defaults().integerForKey(HVIdleTimePanelController::kResolveKey), 3);

    // A remembered task that got children is not chosen.
    controller->closeIdleTimePanel();
    // With a child, Meetings turns into a heading without a uuid, so the remembered uuid matches
    // no entry and resolving stays off even after the list has arrived.
    makeTask(QStringLiteral("Minutes"), meetings);
    save();
    idleSince1015();
    advance(0.3);
    EXPECT_EQ(idleView.chosen, -1);
    EXPECT_FALSE(idleView.resolveEnabled);
}

TEST_F(IdleTimePanelTest, ChoosingPutBeforeATaskLeavesResolvingOff)
{
    idleSince1015();
    advance(0.3);
    // The choice is stored as 3 at once, even though it can't be resolved until a task is
    // selected.
    choose(QStringLiteral("put"));
    EXPECT_FALSE(idleView.resolveEnabled);
    EXPECT_EQ(defaults().integerForKey(HVIdleTimePanelController::kResolveKey), 3);
    choose(QStringLiteral("stop"));
    EXPECT_TRUE(idleView.resolveEnabled);
    idle().popupButtonSelected(itemIndexOf(design));
    EXPECT_EQ(idleView.choice, 3) << "choosing a task turns the put-away button on";
    EXPECT_TRUE(idleView.resolveEnabled);
    EXPECT_EQ(defaults().integerForKey(HVIdleTimePanelController::kResolveKey), 3);
    choose(QStringLiteral("other"));
    EXPECT_EQ(defaults().integerForKey(HVIdleTimePanelController::kResolveKey), 3) << "an unknown button stores nothing";
}

TEST_F(IdleTimePanelTest, StopEndsEveryTimerAtTheIdleDateAsOneUndoStep)
{
    // The timers start at different times, and the clock reads 10:57 when they are stopped, yet
    // both must end at 10:15.
    HVCDTiming* first = runFrom(design, 9, 0);
    HVCDTiming* second = runFrom(meetings, 9, 30);
    idleSince1015();
    choose(QStringLiteral("stop"));
    idle().resolveButtonClicked();
    EXPECT_FALSE(idleView.panel.visible);
    EXPECT_TRUE(running().isEmpty());
    EXPECT_EQ(first->endDate(), at(10, 15));
    EXPECT_EQ(second->endDate(), at(10, 15));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Add Timings"));
    // Stops the test here if nothing was requested, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(addNote.requests.empty());
    EXPECT_EQ(addNote.requests.back().type, 3);
    // Two timings were stopped, and the request names neither of them.
    EXPECT_EQ(addNote.requests.back().timing, nullptr);
    EXPECT_TRUE(addNote.requests.back().considerModifierKeys);

    undo().undo();
    EXPECT_EQ(running().size(), 2) << "one undo brings both timers back";
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(second->running());
}

TEST_F(IdleTimePanelTest, StopAndStartRestartsTheTimersNow)
{
    HVCDTiming* first = runFrom(design, 9, 0);
    HVCDTiming* tooShort = runFrom(meetings, 10, 14, 55);  // 5 s before the idle date
    // Taken before resolving, to check that the new timings of both tasks carry the same origin
    // object as the timing that was stopped.
    const HVCDOrigin* origin = first->origin();
    idleSince1015();
    choose(QStringLiteral("stopstart"));
    idle().resolveButtonClicked();
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Stop and Restart Timings"));
    EXPECT_EQ(first->endDate(), at(10, 15));
    EXPECT_TRUE(tooShort->isDeleted()) << "a timing under 10 seconds is removed";
    const QList<HVCDTiming*> now = running();
    ASSERT_EQ(now.size(), 2) << "both tasks run again";
    // Comparing as a set leaves the order of the running timings open, and with two timings it
    // also shows that each task got exactly one.
    QSet<HVCDTask*> tasks;
    for (HVCDTiming* timing : now) {
        tasks << timing->task();
        // The restarted timings begin half a second before the current time, at 10:56:59.5.
        EXPECT_NEAR(timing->startDate()->timeIntervalSinceDate(at(10, 57)), -0.5, 0.01);
        EXPECT_EQ(timing->origin(), origin);
    }
    EXPECT_EQ(tasks, (QSet<HVCDTask*>{design, meetings}));
    EXPECT_EQ(addNote.requests.back().type, 4);

    undo().undo();
    // The undo also brings back the removed 5-second timing, so two timers run again: the original
    // ones, not the restarted ones.
    EXPECT_EQ(running().size(), 2);
    EXPECT_TRUE(first->running());
    EXPECT_EQ(timingsOf(design).size(), 1) << "the restarted timing is gone";
}

TEST_F(IdleTimePanelTest, PutAwayGivesTheIdleTimeToTheChosenTaskAndRestarts)
{
    HVCDTiming* first = runFrom(design, 9, 0);
    idleSince1015();
    // The tasks must be in the pop-up before an index is looked up; without this wait itemIndexOf
    // would give -1.
    advance(0.3);
    // Selecting a task also switches the choice to put away, so no separate choose() call is
    // needed.
    idle().popupButtonSelected(itemIndexOf(meetings));
    idle().resolveButtonClicked();
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Stop Timing, Assign Idle Time to Task, and Restart Timing"));
    EXPECT_EQ(first->endDate(), at(10, 15));
    ASSERT_EQ(timingsOf(meetings).size(), 1);
    // The idle span becomes a timing of its own for Meetings, from 10:15 to about 10:57, while
    // Design ends at 10:15 and runs again from now.
    const HVCDTiming* idleTiming = timingsOf(meetings).first();
    EXPECT_EQ(idleTiming->startDate(), at(10, 15));
    EXPECT_NEAR(idleTiming->endDate()->timeIntervalSinceDate(at(10, 57)), 0, 0.5);
    EXPECT_EQ(defaults().stringForKey(HVIdleTimePanelController::kAssignTaskKey), meetings->uuid());
    ASSERT_EQ(running().size(), 1);
    EXPECT_EQ(running().first()->task(), design);
    EXPECT_EQ(addNote.requests.back().type, 3);

    undo().undo();
    EXPECT_TRUE(timingsOf(meetings).isEmpty());
    // Compares pointers, so the timing running after the undo must be the original object and not
    // a new one for the same task.
    EXPECT_EQ(running(), QList<HVCDTiming*>{first});
}

TEST_F(IdleTimePanelTest, PutAwayToADeletedTaskOnlyRestarts)
{
    // A marker value: if resolving stored the deleted task's uuid, the comparison at the end would
    // show it.
    defaults().setString(QStringLiteral("earlier"), HVIdleTimePanelController::kAssignTaskKey);
    HVCDTask* gone = makeTask(QStringLiteral("Gone"));
    save();
    runFrom(design, 9, 0);
    idleSince1015();
    advance(0.3);
    idle().popupButtonSelected(itemIndexOf(gone));
    // The task is deleted after it was selected, so the panel still holds a selection whose task
    // no longer exists when the button is clicked.
    context()->deleteObject(gone);
    save();
    idle().resolveButtonClicked();
    EXPECT_EQ(running().size(), 1);
    EXPECT_EQ(defaults().stringForKey(HVIdleTimePanelController::kAssignTaskKey), QStringLiteral("earlier"));
    // One timing from 9:00 to 10:15 and one started on resolving; the idle time between them goes
    // to no task.
    EXPECT_EQ(timingsOf(design).size(), 2) << "stopped at the idle date and restarted";
}

TEST_F(IdleTimePanelTest, WithoutRunningTimersResolvingChangesNothing)
{
    idleSince1015();
    choose(QStringLiteral("stop"));
    // Read just before the click, so that the comparison covers resolving alone. An unchanged name
    // means no new named step was added, though the panel still closes.
    const QString before = undo().undoActionName();
    idle().resolveButtonClicked();
    EXPECT_FALSE(idleView.panel.visible);
    EXPECT_EQ(undo().undoActionName(), before);
    EXPECT_TRUE(addNote.requests.empty());
}
