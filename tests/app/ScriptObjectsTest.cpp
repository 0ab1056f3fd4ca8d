// The script objects: a task renamed and moved as one undo step each, refusals that change
// nothing, a new task made by a script, timings that only read, and the application's lists.
#include "ScriptingTestSupport.h"

using ScriptObjects = ScriptingFixture;

TEST_F(ScriptObjects, RenamingIsOneSavedUndoStep)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    save();
    HVScriptTask object(*application, task);
    object.setName(QStringLiteral("Rewrite"));
    EXPECT_EQ(task->taskName(), QStringLiteral("Rewrite"));
    EXPECT_EQ(object.name(), QStringLiteral("Rewrite"));
    // The test makes no save() call after the setter, so a context without changes shows that
    // setName() has stored the rename itself.
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rename Task (Script)"));
    // A single undo has to take back the whole rename. It also leaves Write as the name that the
    // next two assignments start from.
    undo()->undo();
    EXPECT_EQ(task->taskName(), QStringLiteral("Write"));

    // The setter tells a missing value from an empty one: nullopt keeps Write, while a null
    // QString is a value and becomes the name.
    object.setName(std::nullopt);
    EXPECT_EQ(task->taskName(), QStringLiteral("Write")) << "no value: nothing happens";
    object.setName(QString());
    EXPECT_EQ(task->taskName(), QString()) << "an empty name is taken as it is";
}

TEST_F(ScriptObjects, MovingALeafUnderATopTaskFollowsItDirectly)
{
    HVCDTask* top = taskWithUIDs(QStringLiteral("Client"), QStringLiteral("t7/7"));
    HVCDTask* other = makeTask(QStringLiteral("Other"));
    HVCDTask* leaf = makeTask(QStringLiteral("Call"));
    save();
    // Guards the later check of nextTask(): if the leaf already came right after its new parent,
    // finding it there after the move would prove nothing.
    ASSERT_NE(top->nextTask(), leaf);
    HVScriptTask object(*application, leaf);
    object.setParentTaskID(QStringLiteral("t7/7"));
    EXPECT_EQ(leaf->parentTask(), top);
    EXPECT_EQ(top->nextTask(), leaf);
    // The move named the parent by t7/7, yet the answer is its uuid, so a script may write one
    // form of id and read back the other.
    EXPECT_EQ(object.parentTaskID(), top->uuid());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Rearrange Task (Script)"));
    undo()->undo();
    EXPECT_EQ(leaf->parentTask(), nullptr);
    // A task on top has no parent, which the script object reports as an empty text.
    EXPECT_EQ(object.parentTaskID(), QString());
    Q_UNUSED(other);
}

// Every refusal is silent and leaves the tree, the store and the undo stack as they were.
TEST_F(ScriptObjects, RefusedMovesChangeNothing)
{
    HVCDTask* withTimings = makeTask(QStringLiteral("Timed"));
    makeTiming(withTimings, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10));
    HVCDTask* top = makeTask(QStringLiteral("Top"));
    HVCDTask* second = makeTask(QStringLiteral("Second"), top);
    HVCDTask* third = makeTask(QStringLiteral("Third"), second);
    HVCDTask* parentWithChild = makeTask(QStringLiteral("Parent"));
    makeTask(QStringLiteral("Child"), parentWithChild);
    HVCDTask* leaf = makeTask(QStringLiteral("Leaf"));
    save();
    struct Case
    {
        const char* label;
        HVCDTask* task;
        std::optional<QString> parentID;
    };
    // Top, Second and Third fill tiers 1, 2 and 3, so a leaf under Third would need a fourth. The
    // same holds for Parent under Second: Parent itself would fit on tier 3, but its Child would
    // land on tier 4.
    const QList<Case> cases = {
        {"parent with timings", leaf, withTimings->uuid()},
        {"third-tier parent", leaf, third->uuid()},
        {"the task itself", leaf, leaf->uuid()},
        {"second tier while the task has children", parentWithChild, second->uuid()},
        {"under its own descendant", top, third->uuid()},
        {"unknown id", leaf, QStringLiteral("nothing")},
        {"no id: not back to the top", second, QString()},
        {"no value", leaf, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HVCDTask* parentBefore = c.task->parentTask();
        // Read again for each case, so that a move is measured against the undo stack just before
        // it and not against an assumed empty one.
        const bool couldUndo = undo()->canUndo();
        HVScriptTask(*application, c.task).setParentTaskID(c.parentID);
        EXPECT_EQ(c.task->parentTask(), parentBefore);
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_EQ(undo()->canUndo(), couldUndo);
    }
}

TEST_F(ScriptObjects, AScriptMakesAnUntitledTaskOnTop)
{
    // An older task has to exist first; otherwise the new one would be the top task wherever it
    // was inserted.
    makeTask(QStringLiteral("Older"));
    save();
    const std::shared_ptr<HVScriptTask> made = HVScriptTask::makeNew(*application);
    ASSERT_NE(made->task(), nullptr);
    EXPECT_EQ(made->name(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), made->task());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Add Task (Script)"));
    made->setUniqueID(QStringLiteral("changed"));
    EXPECT_NE(made->uniqueID(), QStringLiteral("changed")) << "setting the id has no effect";
}

TEST_F(ScriptObjects, ARunningTimingFollowsTheClockAndIgnoresAssignments)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    // With this rounding the 100.5 seconds measured below count as one full step of 15 * 60 = 900
    // seconds.
    task->setRounding(115); // up to 15 minutes
    HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(task, 0, context());
    save();
    HVScriptTiming object(timing);
    EXPECT_EQ(*object.endDate(), Date::referenceDate());
    // The timing already counts half a second before the clock moves, which is why advancing by
    // 100 gives 100.5 and not 100.
    EXPECT_DOUBLE_EQ(object.durationInSeconds(), 0.5);
    clock().advance(100);
    EXPECT_DOUBLE_EQ(object.durationInSeconds(), 100.5);
    EXPECT_DOUBLE_EQ(object.durationIncludingRounding(), 900.0) << "rounded up to 15 minutes";

    // Taken before the four assignments, so that the record and the script object can both be
    // compared with the untouched start. The clock stands still meanwhile, so the duration must
    // stay at 100.5.
    const Date start = *timing->startDate();
    object.setStartDate(appTestDate(2000, 1, 1));
    object.setEndDate(appTestDate(2000, 1, 2));
    object.setDurationInSeconds(5);
    object.setDurationIncludingRounding(5);
    EXPECT_EQ(*timing->startDate(), start);
    EXPECT_TRUE(timing->running());
    EXPECT_EQ(*object.startDate(), start);
    EXPECT_DOUBLE_EQ(object.durationInSeconds(), 100.5);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(object.relatedTaskID(), task->uuid());
}

TEST_F(ScriptObjects, ObjectsOfDeletedRecordsReadEmpty)
{
    HVCDTask* task = makeTask(QStringLiteral("Write"));
    HVCDTiming* timing = makeTiming(task, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10));
    save();
    HVScriptTask taskObject(*application, task);
    HVScriptTiming timingObject(timing);
    // Only the task is deleted here, yet the timing's object must read empty as well: the timing
    // goes with its task.
    context()->deleteObject(task);
    save();
    EXPECT_EQ(taskObject.task(), nullptr);
    EXPECT_EQ(taskObject.uniqueID(), QString());
    // Writing through the object of a deleted task must do nothing; the check for changes at the
    // end would notice a write.
    taskObject.setName(QStringLiteral("x"));
    EXPECT_EQ(timingObject.uniqueID(), QString());
    EXPECT_FALSE(timingObject.startDate().has_value());
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(ScriptObjects, EachReadOfTheTasksGivesNewObjects)
{
    HVCDTask* a = makeTask(QStringLiteral("A"));
    HVCDTask* b = makeTask(QStringLiteral("B"));
    save();
    const auto first = application->tasks();
    const auto second = application->tasks();
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    // Two reads give two different script objects for one record. Comparing element 0 of both
    // lists relies on both reads using the same order.
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(first[0]->task(), second[0]->task());
    // A set, because the order in which the two tasks are listed is not part of this check.
    QSet<HVCDTask*> tasks;
    for (const auto& object : first)
        tasks.insert(object->task());
    EXPECT_EQ(tasks, (QSet<HVCDTask*>{a, b}));
    EXPECT_EQ(application->taskWithUniqueID(b->uuid())->task(), b);
    // An unknown id gives a null pointer and not an object without a task, so callers have to test
    // the result before using it.
    EXPECT_EQ(application->taskWithUniqueID(QStringLiteral("none")), nullptr);
}
