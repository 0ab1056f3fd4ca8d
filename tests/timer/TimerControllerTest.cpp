// Starting, stopping, toggling and switching timers through the controller: undo groups,
// saves, add-note requests, refusals.
#include "TimerTestSupport.h"

#include "model/records/HVUserDefaults2.h"

namespace {

using Override = HVTimerControllerOSX::AddNoteOverride;

// A task tree: P with children A and B (leaves), and the leaves X, Y, Z at the top.
class TimerControllerTest : public TimerFixture
{
protected:
    // The tasks are made and settled before the controller exists, so the save counts and undo
    // steps that the tests check belong to the controller's work and not to building the tree.
    void SetUp() override
    {
        p = task("P");
        a = child("A", p);
        b = child("B", p);
        x = task("X");
        y = task("Y");
        z = task("Z");
        settle();
        makeController();
    }
    // Starts timings on `tasks` directly in the model, a minute apart, and saves.
    void runOn(std::initializer_list<HVCDTask*> tasks)
    {
        // The minute after each start matters: stopping a timing younger than ten seconds deletes
        // it. After runOn({x, y}) X has run for two minutes and Y for one. A task named twice gets
        // two running timings.
        for (HVCDTask* t : tasks) {
            runningTiming(t);
            clock().advance(60);
        }
        settle();
    }
    // Sorted, so that tests can compare against an alphabetical list whatever order the timings
    // come in. A task with two running timings appears twice.
    QStringList runningTaskNames()
    {
        QStringList names;
        for (HVCDTiming* t : running())
            names.append(t->task()->taskName());
        names.sort();
        return names;
    }

    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* x = nullptr;
    HVCDTask* y = nullptr;
    HVCDTask* z = nullptr;
};

// ---- Starting ---------------------------------------------------------------------------------

TEST_F(TimerControllerTest, StartingALeafIsOneNamedSavedStepWithTheTickAndAStartNote)
{
    EXPECT_FALSE(controller->isTickRunning());
    // The test clock moves only when it is advanced, so this moment can be compared exactly with
    // the dates set by the toggle.
    const Date now = clock().now();
    ASSERT_TRUE(controller->toggleTask(x, true));

    ASSERT_EQ(running().size(), 1);
    HVCDTiming* timing = running().first();
    EXPECT_EQ(timing->task(), x);
    // A start is dated half a second before the moment of the toggle.
    EXPECT_EQ(*timing->startDate(), now.addingTimeInterval(-0.5));
    EXPECT_EQ(app.saves, 1);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(controller->isTickRunning());
    scheduler().runDue();
    EXPECT_EQ(undo.undoActionName(), "Start Timer");
    // The new timing is handed over at once, while the request for its note comes only after the
    // delay checked below.
    ASSERT_EQ(host.addNote.handedTimings.size(), 1u);
    EXPECT_EQ(host.addNote.handedTimings[0], timing);

    // The two advances add up to 0.7 s and then 0.8 s, one on each side of the 0.75 s delay.
    clock().advance(0.7);
    EXPECT_TRUE(host.addNote.requests.empty()) << "the start's note is asked 0.75 s later";
    clock().advance(0.1);
    ASSERT_EQ(host.addNote.requests.size(), 1u);
    const AddNoteRequest& request = host.addNote.requests[0];
    EXPECT_EQ(request.type, HVAddNoteType::AfterStart);
    EXPECT_EQ(request.timing, timing);
    EXPECT_TRUE(request.considerModifierKeys);
    EXPECT_EQ(feedback.refusalCount(), 0);

    undo.undo();
    EXPECT_TRUE(running().isEmpty());
}

TEST_F(TimerControllerTest, SwitchingInSingleTimerModeStopsEveryOtherTimerInOneUndoStep)
{
    runOn({x, y});
    // The timings are kept from before the switch, to check that these same ones are ended and
    // that undo sets them running again.
    const QList<HVCDTiming*> before = running();
    ASSERT_TRUE(controller->toggleTask(z, true));
    scheduler().runDue();

    EXPECT_EQ(runningTaskNames(), QStringList{"Z"});
    // Stops are dated at the clock's exact time, without the half second that a start is set back.
    for (HVCDTiming* t : before)
        EXPECT_EQ(*t->endDate(), clock().now());
    EXPECT_EQ(undo.undoActionName(), "Stop and Start Timer");
    EXPECT_EQ(app.saves, 1);

    // A single undo has to take back the start of Z and both stops. Were they separate steps, X
    // and Y would not both be running here.
    undo.undo();
    EXPECT_EQ(runningTaskNames(), (QStringList{"X", "Y"}));
    for (HVCDTiming* t : before)
        EXPECT_TRUE(t->running());
}

TEST_F(TimerControllerTest, SwitchingAwayFromATimerShorterThanTenSecondsDeletesItAndUndoBringsItBack)
{
    // Started without runOn, which would age the timing by a minute; at 5 s it stays under the
    // ten-second limit.
    runningTiming(x);
    settle();
    clock().advance(5);
    ASSERT_TRUE(controller->toggleTask(y, true));
    scheduler().runDue();
    EXPECT_EQ(runningTaskNames(), QStringList{"Y"});
    EXPECT_TRUE(x->timings().isEmpty());
    EXPECT_EQ(undo.undoActionName(), "Stop and Start Timer");

    undo.undo();
    EXPECT_EQ(runningTaskNames(), QStringList{"X"}) << "the deleted timing is part of the undo step";
}

TEST_F(TimerControllerTest, SwitchAddNoteRequestsFollowTheAddNoteSetting)
{
    struct Case
    {
        qint64 setting;
        std::vector<int> types; // in the order they reach the add-note controller
    };
    // Type 3 is the request after a stop and 2 the one after a start. X and Y are stopped and Z is
    // started, so {3, 3, 2} is the full set. The stops ask under all four settings; the start asks
    // only under 0 and 2.
    const std::vector<Case> cases{
        {0, {3, 3, 2}},
        {1, {3, 3}},
        {2, {3, 3, 2}},
        {3, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setDefault(TimerNames::kShowAddNoteToTimingKey, c.setting);
        // Ends the timer that the previous case left running, so that each case switches away from
        // X and Y alone.
        for (HVCDTiming* t : running())
            t->stopThisTimingNow();
        clock().advance(60);
        runOn({x, y});
        // Drops whatever arrived while the case was being set up, leaving only the requests of the
        // switch to be counted.
        host.addNote.requests.clear();
        ASSERT_TRUE(controller->toggleTask(z, true));
        // The stops' requests come 0.3 s after the switch, the start's 0.75 s after it.
        clock().advance(0.29);
        EXPECT_TRUE(host.addNote.requests.empty());
        clock().advance(0.02);
        EXPECT_EQ(host.addNote.types(), (std::vector<int>{3, 3}));
        // The clock stands at 0.31 s after the switch here and goes to 0.74 s, just short of the
        // start's delay; the next advance takes it to 0.76 s.
        clock().advance(0.43);
        EXPECT_EQ(host.addNote.requests.size(), 2u);
        clock().advance(0.02);
        EXPECT_EQ(host.addNote.types(), c.types);
    }
}

TEST_F(TimerControllerTest, SeveralTimersAllowedStartsBesideTheRunningOnes)
{
    // With this setting on, the start stops nothing, so the undo step is named for the start
    // alone.
    allowSeveralTimers(true);
    runOn({x});
    ASSERT_TRUE(controller->toggleTask(y, true));
    scheduler().runDue();
    EXPECT_EQ(runningTaskNames(), (QStringList{"X", "Y"}));
    EXPECT_EQ(undo.undoActionName(), "Start Timer");
    EXPECT_TRUE(controller->isTickRunning());
}

TEST_F(TimerControllerTest, ALeafIsNotStartedSomeSecondsAgo)
{
    // The 60 asks for a start one minute in the past. The controller declines this for a leaf by
    // returning false, without the refusal sound and without a save.
    EXPECT_FALSE(controller->toggleTask(x, 60, Override::AsUsual, true, true));
    EXPECT_TRUE(running().isEmpty());
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(feedback.refusalCount(), 0);
}

// ---- Stopping ---------------------------------------------------------------------------------

TEST_F(TimerControllerTest, StoppingATaskStopsItsTimerAndAsksForAStopNote)
{
    runOn({x});
    HVCDTiming* timing = running().first();
    clock().advance(600);
    const Date stoppedAt = clock().now();
    ASSERT_TRUE(controller->toggleTask(x, true));
    scheduler().runDue();
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(*timing->endDate(), stoppedAt);
    EXPECT_EQ(undo.undoActionName(), "Stop Timer");
    EXPECT_EQ(app.saves, 1);
    // Stopping ends an edit in progress in the host, once for the whole stop.
    EXPECT_EQ(host.editEnds, 1);
    clock().advance(0.29);
    EXPECT_TRUE(host.addNote.requests.empty()) << "the stop's note is asked 0.3 s later";
    // This brings the clock to the 0.3 s delay itself, so a request has to fire when its time is
    // reached, not only once it is past.
    clock().advance(0.01);
    ASSERT_EQ(host.addNote.requests.size(), 1u);
    EXPECT_EQ(host.addNote.requests[0].type, HVAddNoteType::AfterStop);
    EXPECT_EQ(host.addNote.requests[0].timing, timing);
    EXPECT_TRUE(host.addNote.handedTimings.empty()) << "only a start hands its timing over";
}

TEST_F(TimerControllerTest, StoppingSomeSecondsAgoEndsTheTimingThen)
{
    runOn({x});
    HVCDTiming* timing = running().first();
    clock().advance(3600);
    // The end is set back from now, not counted from the start: of the 3600 s that passed since
    // runOn, 2700 s still belong to the timing.
    ASSERT_TRUE(controller->stopTiming(timing, 900, Override::AsUsual, true, true));
    EXPECT_EQ(*timing->endDate(), clock().now().addingTimeInterval(-900));
}

TEST_F(TimerControllerTest, ATimerStoppedWithinTenSecondsDisappearsWithoutAStopNote)
{
    ASSERT_TRUE(controller->toggleTask(x, true));
    scheduler().runDue();
    clock().advance(5);
    ASSERT_TRUE(controller->toggleTask(x, true));
    // Two seconds are well past the stop's 0.3 s delay, so a stop request would have arrived by
    // now. The start's own request came during the 5 s before the stop.
    clock().advance(2);
    EXPECT_TRUE(x->timings().isEmpty());
    EXPECT_EQ(host.addNote.types(), std::vector<int>{2}) << "the start's request only";
    EXPECT_EQ(undo.undoActionName(), "Stop Timer");
    undo.undo();
    EXPECT_EQ(runningTaskNames(), QStringList{"X"});
}

TEST_F(TimerControllerTest, AParentTaskStopsTheTimersOfItsDescendantsAndStartsNothing)
{
    struct Case
    {
        std::vector<HVCDTask*> runningChildren;
        const char* actionName;
    };
    // The name of the undo step follows the number of timers stopped, singular for one and plural
    // for more.
    const std::vector<Case> cases{
        {{a}, "Stop Timer"},
        {{a, b}, "Stop Timers"},
    };
    allowSeveralTimers(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionName);
        for (HVCDTask* child : c.runningChildren)
            runningTiming(child);
        // Takes the timings past the ten-second limit, so that they are ended and not deleted.
        clock().advance(60);
        settle();
        ASSERT_TRUE(controller->toggleTask(p, true));
        scheduler().runDue();
        EXPECT_TRUE(running().isEmpty());
        EXPECT_TRUE(p->timings().isEmpty());
        EXPECT_EQ(undo.undoActionName(), c.actionName);
        // The second case expects 1 as well, so the count has to begin anew with the settle() of
        // each pass.
        EXPECT_EQ(app.saves, 1);
        undo.undo();
        // The undo sets the children's timers running again; they are then stopped by hand so that
        // the next case starts with none.
        EXPECT_EQ(running().size(), qsizetype(c.runningChildren.size()));
        for (HVCDTiming* t : running())
            t->stopThisTimingNow();
    }
}

TEST_F(TimerControllerTest, AParentTaskWithoutRunningDescendantsDoesNothingSilently)
{
    // False without a sound: a parent with nothing to stop is not treated as a refusal, unlike the
    // missing task tested further down.
    EXPECT_FALSE(controller->toggleTask(p, true));
    EXPECT_TRUE(running().isEmpty());
    EXPECT_EQ(feedback.refusalCount(), 0);
    EXPECT_EQ(app.saves, 0);
    scheduler().runDue();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TimerControllerTest, ATaskWithATimerOfItsOwnStopsOnlyItsOwn)
{
    allowSeveralTimers(true);
    // P has a timing of its own besides A's. Its own takes precedence, and the descendants are
    // stopped only when the parent has none running.
    runOn({p, a});
    ASSERT_TRUE(controller->toggleTask(p, true));
    EXPECT_EQ(runningTaskNames(), QStringList{"A"});
}

TEST_F(TimerControllerTest, TwoRunningTimingsOfOneTaskStopUnderOneGroup)
{
    allowSeveralTimers(true);
    runOn({x, x});
    ASSERT_TRUE(controller->toggleTask(x, true));
    scheduler().runDue();
    EXPECT_TRUE(running().isEmpty());
    EXPECT_EQ(undo.undoActionName(), "Stop Timers");
    EXPECT_EQ(app.saves, 1);
    // One second passes the 0.3 s delay; each of the two stopped timings asks for its own note.
    clock().advance(1);
    EXPECT_EQ(host.addNote.types(), (std::vector<int>{3, 3}));
    undo.undo();
    EXPECT_EQ(running().size(), 2);
}

TEST_F(TimerControllerTest, StoppingAListSavesOnceAndOpensNoGroupOfItsOwn)
{
    allowSeveralTimers(true);
    runOn({x, y});
    // This overload saves but leaves the grouping to the caller, unlike toggling a task, which
    // names its undo step.
    ASSERT_TRUE(controller->stopTimings(running(), true));
    EXPECT_TRUE(running().isEmpty());
    EXPECT_EQ(app.saves, 1);
    scheduler().runDue();
    EXPECT_FALSE(undo.canUndo()) << "the list opens no named group";
}

TEST_F(TimerControllerTest, WithoutSavingNothingIsGroupedOrSaved)
{
    runOn({x});
    HVCDTiming* timing = running().first();
    // With false the controller ends the timing and leaves the change unsaved in the context, so a
    // caller can save it together with changes of its own.
    ASSERT_TRUE(controller->stopTiming(timing, false));
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(app.saves, 0);
    EXPECT_TRUE(context()->hasChanges()) << "the change waits for the caller";
    scheduler().runDue();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TimerControllerTest, OverrideCodesChooseTheAddNoteRequests)
{
    struct Case
    {
        Override override;
        bool considerModifierKeys;
        std::vector<int> types; // start, then stop
    };
    // Types 5 and 6 are the forced counterparts of 2 and 3, for the start and the stop. The
    // modifier-key flag has to reach each request as it was passed in.
    const std::vector<Case> cases{
        {Override::AsUsual, true, {2, 3}},
        {Override::ForcedNote, false, {5, 6}},
        {Override::NoNote, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.override));
        host.addNote.requests.clear();
        // The first toggle starts X and the second, a minute later, stops it. That minute is long
        // enough for the start's request to arrive and for the timing not to be deleted as too
        // short, and X is idle again for the next case.
        ASSERT_TRUE(controller->toggleTask(x, 0, c.override, c.considerModifierKeys, true));
        clock().advance(60);
        ASSERT_TRUE(controller->toggleTask(x, 0, c.override, c.considerModifierKeys, true));
        clock().advance(60);
        EXPECT_EQ(host.addNote.types(), c.types);
        for (const AddNoteRequest& r : host.addNote.requests)
            EXPECT_EQ(r.considerModifierKeys, c.considerModifierKeys);
    }
}

TEST_F(TimerControllerTest, QuittingStopsEveryTimerWithoutAnyAddNoteRequest)
{
    allowSeveralTimers(true);
    runOn({x, y, a});
    ASSERT_TRUE(controller->stopTimings(running(), 0, Override::NoNote, false, true));
    clock().advance(5);
    EXPECT_TRUE(running().isEmpty());
    EXPECT_TRUE(host.addNote.requests.empty());
}

TEST_F(TimerControllerTest, AnAddNoteRequestForATimingGoneMeanwhileIsDropped)
{
    ASSERT_TRUE(controller->toggleTask(x, true));
    scheduler().runDue();
    // The undo removes the timing while its request is still waiting. When the delay ends, the
    // request has to find the timing gone and must not pass it on to the add-note controller.
    undo.undo(); // within the 0.75 s
    clock().advance(1);
    EXPECT_TRUE(running().isEmpty());
    EXPECT_TRUE(host.addNote.requests.empty());
}

TEST_F(TimerControllerTest, DestroyingTheControllerCancelsItsPendingRequests)
{
    ASSERT_TRUE(controller->toggleTask(x, true));
    // The start's request is still pending at this point. It has to be cancelled with the
    // controller, or the clock's advance would call into a destroyed object.
    controller.reset();
    app.timer = nullptr;
    clock().advance(120);
    EXPECT_TRUE(host.addNote.requests.empty());
}

// ---- Refusals ---------------------------------------------------------------------------------

TEST_F(TimerControllerTest, WhileTheCalendarLockHoldsEveryStartAndStopOnlyPlaysTheRefusalSound)
{
    runOn({x});
    HVCDTiming* timing = running().first();
    host.locked = true;
    // The calls run one after another on the same state, so each relies on the earlier ones having
    // changed nothing: X is still running and Y is still idle when the last one is made.
    const std::vector<std::pair<const char*, std::function<bool()>>> calls{
        {"toggle a leaf", [&] { return controller->toggleTask(y, true); }},
        {"toggle the running task", [&] { return controller->toggleTask(x, true); }},
        {"toggle a parent", [&] { return controller->toggleTask(p, 0, Override::ForcedNote, false, true); }},
        {"stop", [&] { return controller->stopTiming(timing, true); }},
        {"stop some minutes ago", [&] { return controller->stopTiming(timing, 300, Override::AsUsual, true, true); }},
        {"stop a list", [&] { return controller->stopTimings({timing}, 0, Override::NoNote, false, true); }},
        {"stop for the model", [&] { return controller->stopTimings({timing}, false); }},
    };
    int expectedSounds = 0;
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(call());
        // The expected number grows by one per call, so a call that plays no sound, or two, fails
        // under its own name.
        EXPECT_EQ(feedback.refusalCount(), ++expectedSounds);
    }
    clock().advance(5);
    EXPECT_EQ(runningTaskNames(), QStringList{"X"});
    EXPECT_EQ(app.saves, 0);
    // The lock is checked before any edit is ended, so a refused stop leaves an edit in progress
    // alone.
    EXPECT_EQ(host.editEnds, 0);
    EXPECT_TRUE(host.addNote.requests.empty());
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(TimerControllerTest, MissingTimingsAndTasksAreRefusedAndIdleRequestsAreSilent)
{
    runOn({x});
    HVCDTiming* timing = running().first();
    ASSERT_TRUE(controller->stopTiming(timing, true));
    // Clears the count, so that the sounds below come only from the calls under test.
    feedback.reset();

    EXPECT_FALSE(controller->stopTiming(nullptr, true));
    EXPECT_FALSE(controller->toggleTask(nullptr, true));
    EXPECT_FALSE(controller->stopTimings({}, true));
    // A null timing, a null task and an empty list each give one refusal sound. A timing that has
    // already stopped, alone or in a list, gives false without a sound.
    EXPECT_EQ(feedback.refusalCount(), 3);

    EXPECT_FALSE(controller->stopTiming(timing, true)) << "it no longer runs";
    EXPECT_EQ(feedback.refusalCount(), 3);
    EXPECT_FALSE(controller->stopTimings({timing}, true));
    EXPECT_EQ(feedback.refusalCount(), 3);
}

// ---- In-place edits ---------------------------------------------------------------------------

TEST_F(TimerControllerTest, AnEditInProgressIsCommittedBeforeTheTimingStops)
{
    runOn({x});
    HVCDTiming* timing = running().first();
    clock().advance(600);
    const Date editedStart = timing->startDate()->addingTimeInterval(-1800);
    bool stillRunningWhenCommitted = false;
    // Stands in for a text field that writes its value when editing ends. It records whether the
    // timing was still running at that moment and moves the start half an hour back.
    host.onEndEditing = [&] {
        stillRunningWhenCommitted = timing->running();
        timing->setStartDateTo(editedStart, false);
    };
    ASSERT_TRUE(controller->stopTiming(timing, true));
    EXPECT_TRUE(stillRunningWhenCommitted);
    // The stop has to keep the start that the edit has just set, and add only the end.
    EXPECT_EQ(*timing->startDate(), editedStart);
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(*timing->endDate(), clock().now());
}

// ---- The model's callers ----------------------------------------------------------------------

TEST_F(TimerControllerTest, ArchivingARunningTaskStopsItsTimerThroughTheController)
{
    runOn({x});
    x->archive();
    scheduler().runDue();
    EXPECT_TRUE(running().isEmpty());
    EXPECT_TRUE(x->isArchived());
    // The stop joins the archiving's undo step and does not open one under its own name, so one
    // undo both restarts the timer and brings the task back.
    EXPECT_EQ(undo.undoActionName(), "Archive Task");
    undo.undo();
    EXPECT_EQ(runningTaskNames(), QStringList{"X"});
    EXPECT_FALSE(x->isArchived());
}

TEST_F(TimerControllerTest, ArchivingIsRefusedWhileTheCalendarLockHolds)
{
    runOn({x});
    host.locked = true;
    // Archiving needs the timer stopped first. As the controller refuses the stop, the task stays
    // unarchived, and the sound is played once for the whole attempt.
    x->archive();
    EXPECT_EQ(runningTaskNames(), QStringList{"X"});
    EXPECT_FALSE(x->isArchived());
    EXPECT_EQ(feedback.refusalCount(), 1);
}

TEST_F(TimerControllerTest, MadeWithRunningTimingsTheControllerStartsTheTick)
{
    runOn({x});
    // Makes a second controller after the timing was started directly in the model, so the new one
    // has to find the running timing by itself and start its tick.
    makeController();
    EXPECT_TRUE(controller->isTickRunning());
    controller->stopTimer();
    EXPECT_FALSE(controller->isTickRunning());
}

} // namespace
