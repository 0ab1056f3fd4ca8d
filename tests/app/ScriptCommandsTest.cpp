// The script commands through the facade: results, result slots, the parameter error, undo
// names, and what wrongly typed arguments do.
#include "ScriptingTestSupport.h"

#include "app/scripting/HVCreateTaskCommand.h"
#include "app/scripting/HVCreateTimingCommand.h"
#include "app/scripting/HVGetTaskIDsCommand.h"
#include "app/scripting/HVGetTaskWithIDCommand.h"
#include "app/scripting/HVGetTimingIDsCommand.h"
#include "app/scripting/HVGetTimingWithIDCommand.h"
#include "app/scripting/HVToggleTaskCommand.h"
#include "model/records/HVCDPreferences.h"

namespace {

// Builds a fresh command, runs it, and reads the error number and text only afterwards, when the
// command has set them. The command is gone on return, so what a test checks later has to come
// from the result slots of the application.
template <class Command>
bool perform(HVApplication& app, const QVariantMap& arguments, int* error = nullptr, QString* text = nullptr)
{
    Command command(app, arguments);
    const bool result = command.performDefaultImplementation();
    if (error)
        *error = command.scriptErrorNumber();
    if (text)
        *text = command.scriptErrorString();
    return result;
}

// Takes its list by value, so the caller's list keeps its order. Used on both sides of a
// comparison where the order of the ids is not part of what is checked.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

using ScriptCommands = ScriptingFixture;

// The five commands that need arguments answer an empty dictionary with -50 and its text,
// clear their slot, and change nothing; the list commands run without filters instead.
TEST_F(ScriptCommands, EmptyArgumentsGiveTheParameterErrorOrNoFilters)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    HVCDTiming* timing = makeTiming(task, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10));
    save();
    struct Case
    {
        const char* name;
        std::function<bool(int*, QString*)> run;
        // Tells which of the two slots the command has to clear. It has no effect for the toggle,
        // which is picked out by name in the loop.
        bool slotIsTask;
    };
    const QList<Case> cases = {
        {"create task", [&](int* e, QString* t) { return perform<HVCreateTaskCommand>(*application, {}, e, t); }, true},
        {"create timing", [&](int* e, QString* t) { return perform<HVCreateTimingCommand>(*application, {}, e, t); }, false},
        {"task by id", [&](int* e, QString* t) { return perform<HVGetTaskWithIDCommand>(*application, {}, e, t); }, true},
        {"timing by id", [&](int* e, QString* t) { return perform<HVGetTimingWithIDCommand>(*application, {}, e, t); }, false},
        {"toggle", [&](int* e, QString* t) { return perform<HVToggleTaskCommand>(*application, {}, e, t); }, true},
    };
    const qsizetype tasksBefore = HVCDTask::numberOfTasks_inContext(context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both slots are filled anew for each command. An empty slot afterwards then proves that
        // this command cleared it, not the one before.
        application->setPreviousTask(std::make_shared<HVScriptTask>(*application, task));
        application->setPreviousTiming(std::make_shared<HVScriptTiming>(timing));
        int error = 0;
        QString text;
        EXPECT_FALSE(c.run(&error, &text));
        EXPECT_EQ(error, -50);
        EXPECT_EQ(text, QStringLiteral("Parameter Error: A Parameter is expected for the verb 'lookup' (You have to "
                                       "specify _what_ you want to lookup!)."));
        if (QString(c.name) == QLatin1String("toggle")) {
            // The toggle gives the same error as the others but must leave the filled slot alone.
            EXPECT_NE(application->previousTask(), nullptr) << "the toggle has no slot";
        }
        else if (c.slotIsTask)
            EXPECT_EQ(application->previousTask(), nullptr);
        else
            EXPECT_EQ(application->previousTiming(), nullptr);
    }
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), tasksBefore);
    // The count of tasks alone would miss a toggle that started a timer in spite of the error.
    EXPECT_FALSE(task->hasARunningTiming());

    int error = 0;
    // With no filters the list commands return everything not archived, which here is the one task
    // and the one timing, and they report error 0.
    EXPECT_TRUE(perform<HVGetTaskIDsCommand>(*application, {}, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(application->previousTaskIDs(), QStringList{task->uuid()});
    EXPECT_TRUE(perform<HVGetTimingIDsCommand>(*application, {}, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(application->previousTimingIDs(), QStringList{timing->uuid()});
}

TEST_F(ScriptCommands, CreateTaskWithoutNameMakesAnUntitledTaskOnTopAsOneUndoStep)
{
    makeTask(QStringLiteral("Older"));
    save();
    EXPECT_TRUE(perform<HVCreateTaskCommand>(*application, {{QStringLiteral("name"), 12.0}}));
    // The raw pointer is kept because the checks after the undo still need the object.
    HVCDTask* made = application->previousTask()->task();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->taskName(), QStringLiteral("Untitled Task")) << "a name that is not text counts as absent";
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), made);
    EXPECT_FALSE(context()->hasChanges()) << "saved at once";
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Add Task (Script)"));
    // A single undo has to take back the whole command, which leaves only the older task.
    undo()->undo();
    EXPECT_TRUE(made->isDeleted());
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 1);
}

TEST_F(ScriptCommands, CreateTaskTakesNameDescriptionAndAParentByFormerId)
{
    // The uids text holds two former ids, t1/2 and t3/4, joined by three slashes. The command
    // below names the second, so a match on the whole text or on the first id alone would not find
    // the parent.
    HVCDTask* parent = taskWithUIDs(QStringLiteral("Client"), QStringLiteral("t1/2///t3/4"));
    EXPECT_TRUE(perform<HVCreateTaskCommand>(*application, {{QStringLiteral("name"), QStringLiteral("Call")},
                                                             {QStringLiteral("description"), QStringLiteral("weekly")},
                                                             {QStringLiteral("parentTaskID"), QStringLiteral("t3/4")}}));
    HVCDTask* made = application->previousTask()->task();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->taskName(), QStringLiteral("Call"));
    EXPECT_EQ(made->taskDescription(), QStringLiteral("weekly"));
    EXPECT_EQ(made->parentTask(), parent);
    EXPECT_EQ(parent->nextTask(), made) << "right under its parent";
    // The script sees the parent's current uuid, not the former id that was passed in.
    EXPECT_EQ(application->previousTask()->parentTaskID(), parent->uuid());
}

// A parent that is missing, has timings or is on the third tier refuses the command; the
// previous task stays as it was and nothing changes.
TEST_F(ScriptCommands, CreateTaskRefusesParentsAndLeavesThePreviousTask)
{
    // Sets up the refused parents: a task that already has a timing, and a chain of three tiers in
    // which the third may not get children.
    HVCDTask* withTimings = makeTask(QStringLiteral("Timed"));
    makeTiming(withTimings, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10));
    HVCDTask* top = makeTask(QStringLiteral("Top"));
    HVCDTask* second = makeTask(QStringLiteral("Second"), top);
    HVCDTask* third = makeTask(QStringLiteral("Third"), second);
    save();
    // The last two entries matter because a bad parent is not treated as an absent one. A name
    // that is not text falls back to the default, but an empty or non-text parent id refuses the
    // command instead of making a task on top.
    const QList<QPair<const char*, QVariant>> parents = {
        {"has timings", withTimings->uuid()},
        {"third tier", third->uuid()},
        {"unknown", QStringLiteral("no-such-id")},
        {"empty id", QString()},
        {"not text", 3.0},
    };
    auto previous = std::make_shared<HVScriptTask>(*application, top);
    for (const auto& [label, id] : parents) {
        SCOPED_TRACE(label);
        // Set again in each round, and compared by pointer below, so even an equal wrapper put in
        // its place would fail.
        application->setPreviousTask(previous);
        const qsizetype before = HVCDTask::numberOfTasks_inContext(context());
        EXPECT_FALSE(perform<HVCreateTaskCommand>(*application, {{QStringLiteral("parentTaskID"), id}}));
        EXPECT_EQ(application->previousTask(), previous);
        EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), before);
        // A refusal must not leave a half-made task behind in the context, where the next save
        // would store it.
        EXPECT_FALSE(context()->hasChanges());
    }
    // The counterpart to the refusals: the new task lands on the third tier, the deepest one
    // allowed.
    EXPECT_TRUE(perform<HVCreateTaskCommand>(*application, {{QStringLiteral("parentTaskID"), second->uuid()}}))
        << "the second tier may have children";
}

TEST_F(ScriptCommands, CreateTimingNeedsMoreThanTenSecondsAndALeafTask)
{
    HVCDTask* parent = makeTask(QStringLiteral("Parent"));
    HVCDTask* leaf = taskWithUIDs(QStringLiteral("Leaf"), QStringLiteral("g1/1"));
    // Turns Parent into a task with a child, which is why the same dates that work for the leaf
    // are refused for it below.
    leaf->makeChildOfTask(parent);
    save();
    const Date start = appTestDate(2017, 3, 1, 9);
    struct Case
    {
        const char* label;
        QVariantMap arguments;
        bool made;
    };
    // The limit is strict: 10 seconds is refused and 11 is accepted. Accepted timings stay in the
    // store for the later rounds and share the same start, so an overlap with an existing timing
    // is no reason to refuse.
    const QList<Case> cases = {
        {"exactly 10 s", {{"taskID", leaf->uuid()}, {"startDate", date(start)}, {"endDate", date(start.addingTimeInterval(10))}}, false},
        {"11 s", {{"taskID", leaf->uuid()}, {"startDate", date(start)}, {"endDate", date(start.addingTimeInterval(11))}}, true},
        {"by former id", {{"taskID", QStringLiteral("g1/1")}, {"startDate", date(start)}, {"endDate", date(start.addingTimeInterval(60))}}, true},
        {"parent task", {{"taskID", parent->uuid()}, {"startDate", date(start)}, {"endDate", date(start.addingTimeInterval(60))}}, false},
        {"end before start", {{"taskID", leaf->uuid()}, {"startDate", date(start)}, {"endDate", date(start.addingTimeInterval(-60))}}, false},
        {"start not a date", {{"taskID", leaf->uuid()}, {"startDate", QStringLiteral("2017-03-01")}, {"endDate", date(start.addingTimeInterval(60))}}, false},
        {"no end", {{"taskID", leaf->uuid()}, {"startDate", date(start)}}, false},
        {"task id not text", {{"taskID", 5.0}, {"startDate", date(start)}, {"endDate", date(start.addingTimeInterval(60))}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty wrapper is enough to make the slot non-null, so a refused command that forgets
        // to clear it is noticed.
        application->setPreviousTiming(std::make_shared<HVScriptTiming>());
        const qsizetype before = HVCDTiming::numberOfTimings_inContext(context());
        EXPECT_EQ(perform<HVCreateTimingCommand>(*application, c.arguments), c.made);
        EXPECT_EQ(HVCDTiming::numberOfTimings_inContext(context()), before + (c.made ? 1 : 0));
        EXPECT_EQ(application->previousTiming() != nullptr, c.made) << "cleared on refusal";
        if (c.made) {
            // The timing reports the task's uuid also in the round that named the task by its
            // former id g1/1.
            EXPECT_EQ(application->previousTiming()->relatedTaskID(), leaf->uuid());
            EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Add Timing (Script)"));
            EXPECT_FALSE(context()->hasChanges());
        }
    }
}

TEST_F(ScriptCommands, CreateTimingKeepsANonEmptyNoteOnly)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    const Date start = appTestDate(2017, 3, 1, 9);
    // Asserted rather than expected, because the lines after it dereference the slot, which is
    // null after a refusal.
    ASSERT_TRUE(perform<HVCreateTimingCommand>(*application, {{"taskID", task->uuid()},
                                                               {"startDate", date(start)},
                                                               {"endDate", date(start.addingTimeInterval(600))},
                                                               {"note", QStringLiteral("draft")}}));
    EXPECT_EQ(application->previousTiming()->timing()->note(), QStringLiteral("draft"));
    EXPECT_EQ(*application->previousTiming()->startDate(), start);
    // A note that is not text does not refuse the command. The timing is made as usual and its
    // note stays empty.
    ASSERT_TRUE(perform<HVCreateTimingCommand>(*application, {{"taskID", task->uuid()},
                                                               {"startDate", date(start)},
                                                               {"endDate", date(start.addingTimeInterval(600))},
                                                               {"note", true}}));
    EXPECT_TRUE(application->previousTiming()->timing()->note().isEmpty());
}

// Look-ups: a task by uuid or one whole former id (never a piece of one); a timing by uuid.
TEST_F(ScriptCommands, LookUpsByIdFillOrClearTheirSlots)
{
    HVCDTask* task = taskWithUIDs(QStringLiteral("Write"), QStringLiteral("t12/1///t3/4"));
    HVCDTiming* timing = makeTiming(task, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10));
    save();
    // The order counts. The first three ids fill the slot, so the fourth, t1, has to clear a full
    // one. It is only the beginning of t12/1, just as t3 is only the beginning of t3/4, and
    // neither may match.
    const QList<QPair<QVariant, bool>> taskIDs = {{task->uuid(), true},      {QStringLiteral("t3/4"), true},
                                                   {QStringLiteral("t12/1"), true}, {QStringLiteral("t1"), false},
                                                   {QStringLiteral("t3"), false},   {QString(), false},
                                                   {7.0, false}};
    for (const auto& [id, found] : taskIDs) {
        SCOPED_TRACE(id.toString().toStdString());
        EXPECT_EQ(perform<HVGetTaskWithIDCommand>(*application, {{QString(), id}}), found);
        EXPECT_EQ(application->previousTask() != nullptr, found);
        if (found) {
            // Whichever id was used for the look-up, the slot reports the current uuid.
            EXPECT_EQ(application->previousTask()->uniqueID(), task->uuid());
        }
    }
    EXPECT_TRUE(perform<HVGetTimingWithIDCommand>(*application, {{QString(), timing->uuid()}}));
    EXPECT_EQ(application->previousTiming()->timing(), timing);
    // Runs right after a successful look-up, so the null slot below shows that a failed one clears
    // it.
    EXPECT_FALSE(perform<HVGetTimingWithIDCommand>(*application, {{QString(), QString()}}));
    EXPECT_EQ(application->previousTiming(), nullptr);
}

TEST_F(ScriptCommands, ToggleStartsALeafStoppingTheOthersAndStopsItAgain)
{
    HVCDTask* running = makeTask(QStringLiteral("Running"));
    HVCDTiming* other = HVCDTiming::createRunningTimingNowForTask(running, 0, context());
    HVCDTask* task = taskWithUIDs(QStringLiteral("Write"), QStringLiteral("t9/9"));
    // Gives the running timing a length of one minute before the toggle stops it.
    clock().advance(60);

    // The same kind of id is accepted by the task look-up and as a parent or timing task. Here it
    // has to fail and leave the task stopped.
    EXPECT_FALSE(perform<HVToggleTaskCommand>(*application, {{QString(), QStringLiteral("t9/9")}}))
        << "the toggle finds tasks by uuid only";
    EXPECT_FALSE(task->hasARunningTiming());

    EXPECT_TRUE(perform<HVToggleTaskCommand>(*application, {{QString(), task->uuid()}}));
    EXPECT_TRUE(task->hasARunningTiming());
    EXPECT_FALSE(other->running()) << "simultaneous timers are not allowed";
    // Stopping the other timer and starting this one share one action name. The second toggle
    // below only stops, and has its own.
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Stop and Start Timer"));
    EXPECT_EQ(application->runningTaskIDs(), QStringList{task->uuid()});

    clock().advance(60);
    EXPECT_TRUE(perform<HVToggleTaskCommand>(*application, {{QString(), task->uuid()}}));
    EXPECT_FALSE(task->hasARunningTiming());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Stop Timer"));
    // The list is empty only if the first timer stayed stopped too, as the second toggle must not
    // bring it back.
    EXPECT_TRUE(application->runningTaskIDs().isEmpty());
}

TEST_F(ScriptCommands, ToggleIsRefusedUnderTheCalendarLock)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    delegate->setCodds(true);
    EXPECT_FALSE(perform<HVToggleTaskCommand>(*application, {{QString(), task->uuid()}}));
    EXPECT_FALSE(task->hasARunningTiming());
    // The refusal is reported to the user feedback exactly once, in addition to the false result.
    EXPECT_EQ(feedback.refusalCount(), 1);
}

TEST_F(ScriptCommands, TaskIdsMatchTheWholeNameExactlyAndArchivedOnlyWhenAsked)
{
    // Each further task differs from this one in a single way: archived, lower case, or a longer
    // name that starts the same. Each filter that is too loose therefore lets in a different wrong
    // id.
    HVCDTask* write = makeTask(QStringLiteral("Write"));
    HVCDTask* archived = makeTask(QStringLiteral("Write"));
    archived->setIsArchived(true);
    HVCDTask* lower = makeTask(QStringLiteral("write"));
    HVCDTask* longer = makeTask(QStringLiteral("Write more"));
    save();
    struct Case
    {
        const char* label;
        QVariantMap arguments;
        QStringList ids;
    };
    // A value of the wrong type counts as a filter that was not given, so a numeric name lists all
    // tasks and a text for includeArchived keeps the archived one out. An empty name is still a
    // name, and matches nothing.
    const QList<Case> cases = {
        {"exact name", {{"name", QStringLiteral("Write")}}, {write->uuid()}},
        {"with archived", {{"name", QStringLiteral("Write")}, {"includeArchived", true}}, {write->uuid(), archived->uuid()}},
        {"not a boolean", {{"name", QStringLiteral("Write")}, {"includeArchived", QStringLiteral("yes")}}, {write->uuid()}},
        {"empty name", {{"name", QString()}}, {}},
        {"name not text: all", {{"name", 1.0}}, {write->uuid(), lower->uuid(), longer->uuid()}},
        {"all, archived too", {{"includeArchived", true}}, {write->uuid(), archived->uuid(), lower->uuid(), longer->uuid()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The command succeeds even when no task matches; the result is then an empty list.
        EXPECT_TRUE(perform<HVGetTaskIDsCommand>(*application, c.arguments));
        EXPECT_EQ(sorted(application->previousTaskIDs()), sorted(c.ids));
    }
}

TEST_F(ScriptCommands, TimingIdsByDatesTaskAndArchive)
{
    HVCDTask* parent = makeTask(QStringLiteral("Client"));
    HVCDTask* child = makeTask(QStringLiteral("Call"), parent);
    // The former id goes to the parent, whose uuid does find timings. An empty result for t5/5 can
    // then only come from the kind of id.
    parent->setUids(QStringLiteral("t5/5"));
    HVCDTask* archived = makeTask(QStringLiteral("Old"));
    HVCDTiming* early = makeTiming(child, appTestDate(2017, 2, 1, 9), appTestDate(2017, 2, 1, 10));
    HVCDTiming* late = makeTiming(child, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10));
    HVCDTiming* old = makeTiming(archived, appTestDate(2017, 3, 2, 9), appTestDate(2017, 3, 2, 10));
    // Archived only after its timing was made. The timing itself carries no mark, so the filter
    // has to go by the task it belongs to.
    archived->setIsArchived(true);
    save();
    const QVariant feb15 = date(appTestDate(2017, 2, 15, 0));
    const QVariant mar1 = date(appTestDate(2017, 3, 1, 9)); // exactly the start of `late`
    struct Case
    {
        const char* label;
        QVariantMap arguments;
        QStringList ids;
        // Whether the order of the ids is checked. It is false only for the round in which the
        // unusable start leaves no filter at all.
        bool ordered;
    };
    // The start filter of 15 February drops the timing of 1 February. The end filter equals the
    // start of the March timing and still includes it, although that timing ends an hour later.
    // Client has no timings of its own, so both of its results come from the child.
    const QList<Case> cases = {
        {"start only", {{"startDate", feb15}}, {late->uuid()}, true},
        {"start only, archived too", {{"startDate", feb15}, {"includeArchived", true}}, {late->uuid(), old->uuid()}, true},
        {"end only, both ends included", {{"endDate", mar1}}, {early->uuid(), late->uuid()}, true},
        {"start is not a date", {{"startDate", QStringLiteral("feb")}}, {early->uuid(), late->uuid()}, false},
        {"task and descendants", {{"taskID", parent->uuid()}}, {early->uuid(), late->uuid()}, true},
        {"task and a start", {{"taskID", parent->uuid()}, {"startDate", feb15}}, {late->uuid()}, true},
        {"former id finds nothing", {{"taskID", QStringLiteral("t5/5")}}, {}, true},
        {"archived task", {{"taskID", archived->uuid()}}, {}, true},
        {"archived task, asked", {{"taskID", archived->uuid()}, {"includeArchived", true}}, {old->uuid()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An id that finds no task is not an error here, unlike in the create commands: the
        // command returns true with an empty list.
        EXPECT_TRUE(perform<HVGetTimingIDsCommand>(*application, c.arguments));
        if (c.ordered) {
            EXPECT_EQ(application->previousTimingIDs(), c.ids);
        }
        else
            EXPECT_EQ(sorted(application->previousTimingIDs()), sorted(c.ids));
    }
}
