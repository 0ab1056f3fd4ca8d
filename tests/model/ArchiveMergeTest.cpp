/*
 * Checks how tasks are archived, unarchived, merged and combined, with the effects on running
 * timings, the panel's list, the task chain and undo. The fixture builds a small task tree on the
 * store's context, and each test changes tasks directly and then reads back flags, names, parents
 * and timings. A fake timer controller, reached through the application delegate, stops timings or
 * refuses, and a counting feedback records the refusals. Tests that count undo steps depend on the
 * stack being emptied after their preparations, since expectOneStep wants exactly one action and a
 * saved context.
 */
#include "ModelTestSupport.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/ScopedTextMeasurer.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVUndoManager.h"
#include "model/timings/HVCDTiming.h"

#include "platform/Feedback.h"
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "util/colours/HVColorManager.h"

namespace {

// The timer controller as the model uses it: stops the timings now unless the application
// is locked (then it refuses with the refusal sound).
class FakeTimerController : public HVTimerControllerService
{
public:
    // Notes the call before deciding, so refused calls are counted as well. An empty list is
    // refused like a locked application, which means a caller with nothing to stop must not ask at
    // all. saveContext is only recorded; nothing is saved here.
    bool stopTimings(const QList<HVCDTiming*>& timings, bool saveContext) override
    {
        calls.push_back({timings.size(), saveContext});
        if (locked || timings.isEmpty()) {
            Feedback::shared().playRefusalSound();
            return false;
        }
        for (HVCDTiming* timing : timings)
            timing->stopThisTimingNow();
        return true;
    }
    bool locked = false;
    // For each call the number of timings and the saveContext flag, in call order.
    std::vector<std::pair<qsizetype, bool>> calls;
};

// Installs a feedback for its own lifetime. The destructor sets the shared one to null and does
// not restore an earlier one, so two of these must not be nested.
class ScopedFeedback
{
public:
    explicit ScopedFeedback(Feedback* feedback) { Feedback::setShared(feedback); }
    ~ScopedFeedback() { Feedback::setShared(nullptr); }
};

// P [A [A1, A2], B], and a lone top-level task T; an undo manager on the context.
class ArchiveTest : public StoreFixture
{
protected:
    // The creation order decides the chain the merge tests expect: T comes first and ends up last,
    // and of two siblings the later one stands in front.
    ArchiveTest() : undo(&scheduler()), scopedFeedback(&feedback), scopedMeasurer(measurer)
    {
        context()->setUndoManager(&undo);
        delegate.timer = &timer;
        delegate.mainContext = context();
        t = task("T");
        p = task("P");
        a = child("A", p);
        b = child("B", p);
        a1 = child("A1", a);
        a2 = child("A2", a);
        context()->save(nullptr);
        context()->processPendingChanges();
        // Cleared after the save and the processing of pending changes, so that building the tree
        // is not counted as an undo step.
        undo.removeAllActions();
    }
    // The context belongs to the base fixture and outlives undo, so it must let go of the manager
    // before that member is destroyed.
    ~ArchiveTest() override { context()->setUndoManager(nullptr); }

    HVCDTiming* running(HVCDTask* task)
    {
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(task, 0, context());
        context()->save(nullptr);
        return timing;
    }
    // Gives the flags in the order of the arguments, so one comparison covers several tasks and
    // the position shows which one differs.
    static std::vector<bool> archived(std::initializer_list<HVCDTask*> tasks)
    {
        std::vector<bool> result;
        for (HVCDTask* each : tasks)
            result.push_back(each->isArchived());
        return result;
    }
    // Besides the single named action this asks for a context without changes, so the operation
    // must have saved its own work.
    void expectOneStep(const QString& name)
    {
        EXPECT_EQ(undo.numberOfUndoActions(), 1u);
        EXPECT_EQ(undo.undoActionName(), name);
        EXPECT_FALSE(context()->hasChanges());
    }

    // The order of these members matters: feedback and measurer stand before the scoped objects
    // that install them, and so are destroyed after those.
    HVUndoManager undo;
    FakeTimerController timer;
    CountingFeedback feedback;
    ScopedFeedback scopedFeedback;
    FixedWidthTextMeasurer measurer;
    ScopedTextMeasurer scopedMeasurer;
    ScopedApplicationDelegate scopedDelegate{&delegate};
    HVCDTask* t = nullptr;
    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* a1 = nullptr;
    HVCDTask* a2 = nullptr;
};

TEST_F(ArchiveTest, ArchiveStopsTheTimersAndArchivesTheSubtreeAsOneStep)
{
    HVCDTiming* timing = running(a1);
    clock().advance(60);
    const bool shownInMenuBar = a1->isVisibleInMenuBar();
    a->archive();
    EXPECT_EQ(archived({a, a1, a2, p, b}), (std::vector<bool>{true, true, true, false, false}));
    ASSERT_EQ(timer.calls.size(), 1u);
    // One timing, and no saving by the controller: the stop has to stay in the same undo step as
    // the archiving, which expectOneStep checks below.
    EXPECT_EQ(timer.calls.front(), (std::pair<qsizetype, bool>{1, false}));
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(a1->isVisibleInMenuBar(), shownInMenuBar);
    expectOneStep(QStringLiteral("Archive Task"));
    // The single undo brings back both the flags and the running timing.
    undo.undo();
    EXPECT_EQ(archived({a, a1, a2}), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(timing->running());
}

// The fake refuses an empty list, so asking it without a running timing would block the archiving
// and play the sound.
TEST_F(ArchiveTest, ArchiveWithoutRunningTimersAsksNoController)
{
    a->archive();
    EXPECT_TRUE(timer.calls.empty());
    EXPECT_TRUE(a->isArchived());
    EXPECT_EQ(feedback.refusalCount(), 0);
}

TEST_F(ArchiveTest, ArchivingIsRefusedWhenTheTimersCannotBeStopped)
{
    HVCDTiming* timing = running(a2);
    // The first pass has a locked controller, the second none at all. Both must leave the tasks,
    // the timing and the undo stack untouched.
    for (const bool withController : {true, false}) {
        SCOPED_TRACE(withController);
        feedback.reset();
        timer.locked = true;
        delegate.timer = withController ? &timer : nullptr;
        a->archive();
        p->archiveSubtasks();
        EXPECT_EQ(archived({a, a2, p, b}), (std::vector<bool>{false, false, false, false}));
        EXPECT_TRUE(timing->running());
        // One refusal for each of the two calls. With a controller the fake plays it and the model
        // must not add its own; without one the sound has to come from the model.
        EXPECT_EQ(feedback.refusalCount(), 2);
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(ArchiveTest, ArchivingSubtasksLeavesTheTasksOwnTimerRunning)
{
    HVCDTiming* own = running(t);
    HVCDTask* kid = child("Kid", t);   // t keeps its timer although it now has a child
    HVCDTiming* kids = running(kid);
    clock().advance(60);
    context()->save(nullptr);
    // Creating the child and its timing must not count towards the single step expected below.
    undo.removeAllActions();
    t->archiveSubtasks();
    EXPECT_TRUE(own->running());
    EXPECT_FALSE(kids->running());
    EXPECT_FALSE(t->isArchived());
    EXPECT_TRUE(kid->isArchived());
    // Archiving subtasks takes them off the panel's list, whereas archive() left A1's flag as it
    // was in the first test.
    EXPECT_FALSE(kid->isVisibleInMenuBar());
    expectOneStep(QStringLiteral("Archive Subtasks"));
}

TEST_F(ArchiveTest, UnarchiveTakesTheAncestorsAlong)
{
    for (HVCDTask* each : {p, a, b, a1, a2})
        each->setIsArchived(true);
    context()->save(nullptr);
    a1->unArchive();
    // Only the line upwards is freed, A1, A and P; the sibling A2 and P's other child B stay
    // archived.
    EXPECT_EQ(archived({a1, a, p, a2, b}), (std::vector<bool>{false, false, false, true, true}));
    expectOneStep(QStringLiteral("Unarchive Task"));

    for (HVCDTask* each : {p, a, a1})
        each->setIsArchived(true);
    context()->save(nullptr);
    undo.removeAllActions();
    a->unArchiveSubtasks();   // children and parent, not the task itself
    // A2 was still archived from the first half and is freed as a child here. A keeps its flag
    // although its parent and its children have lost theirs.
    EXPECT_EQ(archived({a1, a2, p, a}), (std::vector<bool>{false, false, false, true}));
    expectOneStep(QStringLiteral("Unarchive Subtasks"));
}

TEST_F(ArchiveTest, UnarchivingSubtasksListsThemAgainUnderTheirTask)
{
    // Archiving took the subtasks out of the panel's list; unarchiving shows the task's
    // children again as one tier, with their own subtasks collapsed under them.
    for (HVCDTask* each : {p, a, b, a1, a2})
        each->setIsVisibleInMenuBar(true);
    context()->save(nullptr);
    p->archiveSubtasks();
    EXPECT_EQ(archived({a, b, a1, a2}), (std::vector<bool>{true, true, true, true}));
    undo.removeAllActions();
    p->unArchiveSubtasks();
    EXPECT_EQ(archived({a, b, a1, a2}), (std::vector<bool>{false, false, false, false}));
    auto listed = [](std::initializer_list<HVCDTask*> tasks) {
        std::vector<bool> result;
        for (HVCDTask* each : tasks)
            result.push_back(each->isVisibleInMenuBar());
        return result;
    };
    // A and B are listed again as P's direct children, while A1 and A2 are unarchived but stay off
    // the list.
    EXPECT_EQ(listed({p, a, b, a1, a2}), (std::vector<bool>{true, true, true, false, false}));
    expectOneStep(QStringLiteral("Unarchive Subtasks"));
    undo.undo();
    EXPECT_EQ(archived({a, b, a1, a2}), (std::vector<bool>{true, true, true, true}));

    // A task that is itself archived, or not listed, opens nothing.
    for (HVCDTask* parent : {a, t}) {
        SCOPED_TRACE(parent->taskName().toStdString());
        HVCDTask* kid = parent == t ? child("Kid", t) : a1;
        // Each pass sets up one of the two obstacles: A is archived but listed, T is unarchived
        // but not listed. Either way the child loses its archived flag and stays off the list.
        parent->setIsArchived(parent == a);
        parent->setIsVisibleInMenuBar(parent == a);
        kid->setIsArchived(true);
        kid->setIsVisibleInMenuBar(false);
        context()->save(nullptr);
        parent->unArchiveSubtasks();
        EXPECT_FALSE(kid->isArchived());
        EXPECT_FALSE(kid->isVisibleInMenuBar());
    }
}

// The state is 0 when no leaf below the task is archived, 2 when some are and 1 when all are. The
// task's own flag does not count, nor does that of a descendant with children.
TEST_F(ArchiveTest, ArchivedCounts)
{
    EXPECT_EQ(t->archivedStateOfDescendantLeafTasks(), 0);
    t->setIsArchived(true);
    EXPECT_EQ(t->archivedStateOfDescendantLeafTasks(), 0);   // no descendants
    EXPECT_EQ(p->archivedStateOfDescendantLeafTasks(), 0);
    a1->setIsArchived(true);
    EXPECT_EQ(p->archivedStateOfDescendantLeafTasks(), 2);
    EXPECT_EQ(a->archivedStateOfDescendantLeafTasks(), 2);
    a2->setIsArchived(true);
    EXPECT_EQ(a->archivedStateOfDescendantLeafTasks(), 1);
    EXPECT_EQ(p->archivedStateOfDescendantLeafTasks(), 2);   // B is a leaf too
    b->setIsArchived(true);
    EXPECT_EQ(p->archivedStateOfDescendantLeafTasks(), 1);   // A is no leaf

    // Now A1, A2 and B carry the flag and A does not. The plain counts go by the flags, three
    // archived and one not.
    EXPECT_EQ(p->numberOfUnarchivedChildren(), 1u);
    EXPECT_EQ(p->numberOfArchivedSubtasks(), 3);
    EXPECT_EQ(p->numberOfUnarchivedSubtasks(), 1);
    // The advanced lists judge a parent by its leaves: A counts as archived because A1 and A2 are,
    // which makes four. Children come before their parent.
    EXPECT_EQ(names(p->archivedSubtasksAdvanced()), (QStringList{"A1", "A2", "A", "B"}));
    EXPECT_EQ(p->numberOfArchivedSubtasksAdvanced(), 4);
    EXPECT_TRUE(p->unarchivedSubtasksAdvanced().isEmpty());   // A's leaves are all archived
    a2->setIsArchived(false);
    // One unarchived leaf is enough to turn A back, so A2 and A are both listed.
    EXPECT_EQ(names(p->unarchivedSubtasksAdvanced()), (QStringList{"A2", "A"}));
    EXPECT_EQ(p->numberOfUnarchivedSubtasksAdvanced(), 2);
    // Goes by the flags over the whole context: T, A1 and B.
    EXPECT_EQ(HVCDTask::numberOfArchivedTasks_inContext(context()), 3);
    EXPECT_EQ(HVCDTask::numberOfArchivedTasks_inContext(nullptr), 0);
}

TEST_F(ArchiveTest, FormerIds)
{
    EXPECT_EQ(t->numberOfUIDs(), 0u);
    t->addUID(QString());
    t->addUID(QStringLiteral(""));
    EXPECT_TRUE(t->uids().isNull());
    t->addUID(QStringLiteral("one"));
    t->addUID(QStringLiteral("two"));
    // Ids are joined by three slashes in the order they were added, and numberOfUIDs counts the
    // parts.
    EXPECT_EQ(t->uids(), QStringLiteral("one///two"));
    EXPECT_EQ(t->numberOfUIDs(), 2u);
}

// ---- Merging and combining ------------------------------------------------------------------

using ArchiveMergeTest = ArchiveTest;

// Merging and combining have separate expectations, so that a difference between the two can be
// written down for a pair of names.
struct NameCase
{
    const char* receiver;
    const char* folded;
    const char* merged;
    const char* combined;
};

TEST_F(ArchiveMergeTest, NamesOfFoldedTasks)
{
    // A beginning shared by whole words is not repeated: "Client B" and "Client A" give "Client B
    // + A". "Development" and "Design" share only letters within a word and are joined in full,
    // and equal names stay single.
    const NameCase cases[] = {
        {"Client B", "Client A", "Client B + A", "Client B + A"},
        {"Project A", "Project B", "Project A + B", "Project A + B"},
        {"Development", "Design", "Development + Design", "Development + Design"},
        {"Meeting", "Meeting", "Meeting", "Meeting"},
        {"Meeting", "meeting", "Meeting + meeting", "Meeting + meeting"},
        {"Work ", "work ", "Work ", "Work "},
        {"", "Other", " + Other", " + Other"},
    };
    for (const NameCase& c : cases) {
        for (const bool merge : {true, false}) {
            SCOPED_TRACE(std::string(c.receiver) + " / " + c.folded + (merge ? " merged" : " combined"));
            // Fresh tasks for every pass, because the fold deletes the second one.
            HVCDTask* receiver = task(QString::fromUtf8(c.receiver));
            HVCDTask* folded = task(QString::fromUtf8(c.folded));
            if (merge)
                receiver->mergeWithTask(folded);
            else
                receiver->combineWithTask(folded);
            EXPECT_EQ(receiver->taskName(), QString::fromUtf8(merge ? c.merged : c.combined));
            EXPECT_TRUE(folded->isDeleted());
        }
    }
}

TEST_F(ArchiveMergeTest, WideNamesAreCutWithoutEllipsis)
{
    const QFont font = HVColorManager::uiFont(13);
    // With a unit width of 10, 517 / 10 is rounded up to 52, less one gives 51 characters or 510.
    // With 11 the division is exact at 47, and the subtraction gives 46, since 517 itself is
    // already too wide.
    const qsizetype fits = qsizetype(std::ceil(517.0 / measurer.unitWidth(font))) - 1;   // widest below 517
    const QString wide(fits + 20, QLatin1Char('w'));
    HVCDTask* receiver = task(wide);
    receiver->mergeWithTask(task(QStringLiteral("Other")));
    EXPECT_EQ(receiver->taskName(), wide.left(fits));
    EXPECT_LT(measurer.widthOfString(receiver->taskName(), font), 517.0);

    // Equal names: merging still cuts, combining leaves the name alone.
    HVCDTask* merged = task(wide);
    merged->mergeWithTask(task(wide));
    EXPECT_EQ(merged->taskName(), wide.left(fits));
    HVCDTask* combined = task(wide);
    combined->combineWithTask(task(wide));
    EXPECT_EQ(combined->taskName(), wide);

    // A surrogate pair at the cut goes whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes two UTF-16 units, and the first of them is the last unit that fits. A cut by
    // count alone would leave that half at the end of the name.
    HVCDTask* pair = task(QString(fits - 1, QLatin1Char('w')) + emoji);
    pair->mergeWithTask(task(QStringLiteral("x")));
    EXPECT_FALSE(pair->taskName().back().isHighSurrogate());
}

TEST_F(ArchiveMergeTest, MergeBuildsTheOrderAndTakesTheSubtree)
{
    // Chain: P, B, A, A2, A1, T. Merge A into T: T, then A's former children.
    ASSERT_EQ(chainNames(), (QStringList{"P", "B", "A", "A2", "A1", "T"}));
    // T takes over A's children directly behind itself, in their old order, and A disappears from
    // the chain and from P's children.
    t->mergeWithTask(a);
    EXPECT_EQ(chainNames(), (QStringList{"P", "B", "T + A", "A2", "A1"}));
    EXPECT_EQ(a1->parentTask(), t);
    EXPECT_EQ(a2->parentTask(), t);
    EXPECT_TRUE(a->isDeleted());
    EXPECT_EQ(p->childTasks(), QList<HVCDTask*>{b});
}

TEST_F(ArchiveMergeTest, AMergeInsideTheCallersNamedGroupIsUndoneAsOneStep)
{
    HVCDTiming* timing = running(a1);
    clock().advance(60);
    undo.removeAllActions();
    // The caller opens the group and names it, and the save also falls inside it, so merge and
    // save end up in one step.
    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Merge Tasks"));
    t->mergeWithTask(a);
    context()->saveThroughDelegate();
    undo.endUndoGrouping();
    ASSERT_EQ(chainNames(), (QStringList{"P", "B", "T + A", "A2", "A1"}));
    expectOneStep(QStringLiteral("Merge Tasks"));

    undo.undo();
    EXPECT_EQ(chainNames(), (QStringList{"P", "B", "A", "A2", "A1", "T"}));
    EXPECT_EQ(t->taskName(), QStringLiteral("T"));
    // A was deleted by the merge, so the restored task is reached through its child and known by
    // its name.
    EXPECT_EQ(a1->parentTask()->taskName(), QStringLiteral("A"));
    EXPECT_TRUE(timing->running());
    undo.redo();
    EXPECT_EQ(chainNames(), (QStringList{"P", "B", "T + A", "A2", "A1"}));
    EXPECT_EQ(a1->parentTask(), t);
}

TEST_F(ArchiveMergeTest, ASecondTierTaskWithSubtasksDroppedOntoItsParent)
{
    a1->setIsVisibleInMenuBar(false);
    b->setIsVisibleInMenuBar(true);
    // The receiver is the folded task's own parent: A2 and A1 move up one tier, behind B, and five
    // of the fixture's six tasks remain.
    p->mergeWithTask(a);
    EXPECT_EQ(chainNames(), (QStringList{"P + A", "B", "A2", "A1", "T"}));
    EXPECT_EQ(sortedNames(p->childTasks()), (QStringList{"A1", "A2", "B"}));
    EXPECT_TRUE(a1->isVisibleInMenuBar());   // raised to the receiver's children's flag
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 5);
    EXPECT_FALSE(HVCDTask::fixTaskChain_inContext(context()));
}

TEST_F(ArchiveMergeTest, RunningTimingsMoveOrStopByArchivedState)
{
    HVCDTiming* timing = running(t);
    clock().advance(60);
    b->mergeWithTask(t);   // neither archived: keeps running under the receiver
    EXPECT_TRUE(timing->running());
    EXPECT_EQ(timing->task(), b);

    // P is archived along with its child B to show that the merge frees the receiver's ancestors
    // too, as the check of both flags below expects.
    p->setIsArchived(true);
    b->setIsArchived(true);
    HVCDTask* fresh = task("Fresh");
    HVCDTiming* other = running(fresh);
    clock().advance(60);
    b->mergeWithTask(fresh);   // archived receiver, unarchived task: everything stops
    // This timing came to B with the first merge and is stopped as well, not just the one of the
    // task being folded.
    EXPECT_FALSE(timing->running());
    EXPECT_FALSE(other->running());
    EXPECT_EQ(archived({b, p}), (std::vector<bool>{false, false}));
    EXPECT_EQ(timing->task(), b);
    EXPECT_EQ(other->task(), b);
}

TEST_F(ArchiveMergeTest, MergeRecordsIdsDatesOriginsAndDescriptions)
{
    HVCDTask* receiver = task("R");
    HVCDTask* folded = task("F");
    receiver->setCreatedDay(20170305);
    folded->setCreatedDay(20160101);
    receiver->setDate(utcDate(2017, 3, 5));
    folded->setDate(utcDate(2017, 4, 1));
    folded->setUids(QStringLiteral("old1///old2"));
    receiver->setTaskDescription(QStringLiteral("same"));
    folded->setTaskDescription(QStringLiteral("same"));
    HVCDOrigin* csv = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(2, context());
    folded->addOrigin(csv);
    // Read before the merge, which deletes the task.
    const QString foldedId = folded->uuid();
    receiver->mergeWithTask(folded);
    // The folded task's own id comes first, followed by the former ids it carried.
    EXPECT_EQ(receiver->uids(), foldedId + QStringLiteral("///old1///old2"));
    // The earlier of the two values wins for the created day and for the date, whichever side has
    // it: the day comes from the folded task, the date from the receiver.
    EXPECT_EQ(receiver->createdDay(), 20160101);
    EXPECT_EQ(receiver->date(), utcDate(2017, 3, 5));
    EXPECT_TRUE(receiver->origins().contains(csv));
    // Merging joins descriptions with a blank line between them even when they are equal.
    EXPECT_EQ(receiver->taskDescription(), QStringLiteral("same\n\nsame"));

    // Combining keeps equal descriptions and records no ids.
    HVCDTask* keeper = task("K");
    HVCDTask* twin = task("K");
    keeper->setTaskDescription(QStringLiteral("same"));
    twin->setTaskDescription(QStringLiteral("same"));
    twin->setDate(utcDate(2010, 1, 1));
    keeper->combineWithTask(twin);
    EXPECT_EQ(keeper->taskDescription(), QStringLiteral("same"));
    EXPECT_TRUE(keeper->uids().isEmpty());
    EXPECT_EQ(keeper->date(), utcDate(2010, 1, 1));

    HVCDTask* bare = task("Bare");
    HVCDTask* described = task("Described");
    described->setTaskDescription(QStringLiteral("text"));
    bare->combineWithTask(described);
    // With no description of its own the receiver takes the other text as it is, without a blank
    // line in front.
    EXPECT_EQ(bare->taskDescription(), QStringLiteral("text"));
}

// Folding P into A1 would put A1 below itself, since A1 is part of the subtree it would take over.
// That call and the merge of a task with itself both leave everything as it was.
TEST_F(ArchiveMergeTest, ATaskIsNeverFoldedIntoItsOwnDescendant)
{
    a1->mergeWithTask(p);
    a1->mergeWithTask(a1);
    EXPECT_FALSE(p->isDeleted());
    EXPECT_EQ(a1->parentTask(), a);
    EXPECT_EQ(a1->taskName(), QStringLiteral("A1"));
}

} // namespace
