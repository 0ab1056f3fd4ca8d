/*
 * Pins down how tasks may be dragged, nested, merged and duplicated in a list, and how in-place
 * name editing is retried. The first half hands validateDrop() requests built from a fixed table
 * and compares the decisions as plain data, with no model behind them. The second half uses real
 * tasks: a drop goes from the arranged rows through makeDropRequest() and validateDrop() to
 * performDrop(), which changes the tree and saves within a named undo group. Rows are indexes into
 * the display order, so one row list has to serve both the request and the drop. The retry tests
 * advance a test clock and then run the scheduler's due work.
 */
#include "app/tasklists/TaskListRules.h"
#include "app/tasklists/TaskNameEditRetry.h"

#include "model/TaskTreeFixture.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Scheduler.h"
#include "util/undo/GroupUndoManager.h"

#include <gtest/gtest.h>

namespace {

using Mods = Qt::KeyboardModifiers;
// On aims at a row itself, Above at the gap before it; Above with the footer's row therefore means
// the end of the list.
constexpr auto On = TaskDropPosition::On;
constexpr auto Above = TaskDropPosition::Above;
// Row 0 is a real answer (see "above row 0"), so the lack of a row needs a value of its own.
constexpr int kNone = TaskDropDecision::kNoRow;

// ---- Single modifier ------------------------------------------------------------------------

TEST(TaskListRulesTest, singleModifierIsExactlyOneOfTheFour)
{
    // The keypad flag does not count: Ctrl with it is still single, and alone it is none. Counting
    // all the set bits would get both of these wrong.
    const struct
    {
        Mods mods;
        bool single;
    } cases[] = {
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, true},
        {Qt::ControlModifier, true},
        {Qt::AltModifier, true},
        {Qt::MetaModifier, true},
        {Qt::ShiftModifier | Qt::ControlModifier, false},
        {Qt::AltModifier | Qt::MetaModifier, false},
        {Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::KeypadModifier, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaskListRules::isSingleModifier(c.mods), c.single) << c.mods.toInt();
}

// ---- The drop matrix ------------------------------------------------------------------------

// A listed tree as its tiers, in display order (the footer is row 6):
//   0 P ─ 1 A ─ 2 A1
//       └ 3 B
//   4 T
//   5 U
struct Row
{
    const char* name;
    int ancestorTiers;
    // Counts levels, not tasks: P has three tasks below it but only two tiers, A and A1.
    int descendantTiers;
    int parentRow;
};
// The order must match the tree drawn above, because the requests and parentRow refer to these
// entries by index.
const Row kRows[] = {{"P", 0, 2, -1}, {"A", 1, 1, 0}, {"A1", 2, 0, 1}, {"B", 1, 0, 0}, {"T", 0, 0, -1},
                     {"U", 0, 0, -1}};
// Also the footer's row, 6, which lies one past the last task.
constexpr int kCount = int(std::size(kRows));

// Builds by hand what the rules need to know about a drag over kRows, with neither the search flag
// nor the foreign source flag touched.
TaskDropRequest request(int dragged, int row, TaskDropPosition position, Mods mods = Qt::NoModifier)
{
    TaskDropRequest r;
    r.draggedRow = dragged;
    r.dragged = {kRows[dragged].ancestorTiers, kRows[dragged].descendantTiers};
    r.row = row;
    r.position = position;
    r.taskRowCount = kCount;
    // The footer has no entry in kRows, so row 6 borrows the tiers of row 5 to stay inside the
    // array. The rules can still tell it is the footer, as row equals taskRowCount.
    const Row& target = kRows[qMin(row, kCount - 1)];
    r.target = {target.ancestorTiers, target.descendantTiers};
    // A top-level task has parentRow -1, which matches no row; the test against kCount keeps the
    // footer from counting as a parent.
    r.targetIsParentOfDragged = row < kCount && kRows[dragged].parentRow == row;
    r.modifiers = mods;
    return r;
}

// The defaults spell out a refusal: {None, Nothing} also demands no marked rows, an empty label
// and no drop target.
struct Expect
{
    TaskDropAnswer answer;
    TaskDropAction action;
    int wideRow = kNone;
    int aboveWideRow = kNone;
    QString label = {};
    int targetTier = 0;  // 0: no drop target shown
    bool merge = false;
};

const auto None = TaskDropAnswer::None;
const auto Generic = TaskDropAnswer::Generic;
const auto Move = TaskDropAnswer::Move;
const auto Nothing = TaskDropAction::Nothing;
const auto Rearrange = TaskDropAction::Rearrange;
const auto Subtask = TaskDropAction::MakeSubtask;
const auto Merge = TaskDropAction::Merge;
// The hint about Ctrl appears only where both a subtask and a merge are possible; a drop with one
// outcome names just that one.
const QString kBoth = QStringLiteral("Make subtask\n(Press Ctrl to merge)");
const QString kSubtask = QStringLiteral("Make subtask");
const QString kMerge = QStringLiteral("Merge tasks");

void expectDecision(const TaskDropDecision& d, const Expect& e, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(d.answer, e.answer);
    EXPECT_EQ(d.action, e.action);
    EXPECT_EQ(d.wideRow, e.wideRow);
    EXPECT_EQ(d.aboveWideRow, e.aboveWideRow);
    EXPECT_EQ(d.label, e.label);
    EXPECT_EQ(d.showsDropTarget, e.targetTier > 0);
    // With no drop target shown, its tier and merge flag are left unchecked.
    if (e.targetTier > 0) {
        EXPECT_EQ(d.dropTargetRowTier, e.targetTier);
        EXPECT_EQ(d.merge, e.merge);
    }
}

TEST(TaskListRulesTest, dropMatrixOfThePanel)
{
    // The tree is at most three tiers deep, which decides most refusals. A (with A1 below it) on T
    // gives tiers 1, 2 and 3 and passes; A on B, itself in tier 2, would put A1 in tier 4. For the
    // same reason a leaf on A1 can only merge, and P with its three tiers fits only between
    // top-level rows.
    const struct
    {
        const char* what;
        TaskDropRequest request;
        // A Move into a gap marks the row under the gap and the one over it: dropping above row 4
        // expects 4 and 3. At row 0 and at the footer there is no second row to mark. Generic
        // marks neither, since the task would end up where it already is.
        Expect expect;
    } cases[] = {
        {"leaf on a top-level leaf: subtask, Ctrl merges", request(5, 4, On), {Move, Subtask, kNone, kNone, kBoth, 1}},
        {"... with Shift", request(5, 4, On, Qt::ShiftModifier), {Move, Merge, kNone, kNone, kMerge, 1, true}},
        {"... with Ctrl", request(5, 4, On, Qt::ControlModifier), {Move, Merge, kNone, kNone, kMerge, 1, true}},
        {"... with Alt", request(5, 4, On, Qt::AltModifier), {Move, Merge, kNone, kNone, kMerge, 1, true}},
        {"... with Meta", request(5, 4, On, Qt::MetaModifier), {Move, Merge, kNone, kNone, kMerge, 1, true}},
        {"... Shift+Ctrl together stay a subtask", request(5, 4, On, Qt::ShiftModifier | Qt::ControlModifier),
         {Move, Subtask, kNone, kNone, kBoth, 1}},
        {"leaf on a second-tier leaf", request(5, 3, On), {Move, Subtask, kNone, kNone, kBoth, 2}},
        {"leaf on a third-tier leaf: merge only", request(5, 2, On), {Move, Merge, kNone, kNone, kMerge, 3, true}},
        {"parent on a top-level leaf: subtask only", request(1, 4, On), {Move, Subtask, kNone, kNone, kSubtask, 1}},
        {"... never merges with a modifier", request(1, 4, On, Qt::AltModifier), {None, Nothing}},
        {"a fourth tier is refused", request(1, 3, On), {None, Nothing}},
        {"a parent on its own parent merges", request(1, 0, On), {Move, Merge, kNone, kNone, kMerge, 1, true}},
        {"a leaf on its own parent is refused", request(3, 0, On), {None, Nothing}},
        {"a task on its own row is refused", request(5, 5, On), {None, Nothing}},
        {"above its own row", request(4, 4, Above), {Generic, Rearrange}},
        {"above the row after it", request(4, 5, Above), {Generic, Rearrange}},
        {"three tiers above a child row", request(0, 3, Above), {None, Nothing}},
        {"three tiers above a top-level row", request(0, 4, Above), {Move, Rearrange, 4, 3}},
        {"above row 0", request(4, 0, Above), {Move, Rearrange, 0, kNone}},
        {"above the footer", request(0, 6, Above), {Move, Rearrange, 6, kNone}},
        {"the last task above the footer", request(5, 6, Above), {Generic, Rearrange}},
        {"the last task on the footer", request(5, 6, On), {None, Nothing, 6, kNone}},
        {"a parent on the footer", request(1, 6, On), {Move, Rearrange, 6, kNone}},
    };
    const TaskListPolicy panel = TaskListPolicy::menuBarPanel();
    for (const auto& c : cases)
        expectDecision(TaskListRules::validateDrop(c.request, panel), c.expect, c.what);
}

TEST(TaskListRulesTest, everyDragDuringASearchOrFromElsewhereIsRefused)
{
    const TaskListPolicy panel = TaskListPolicy::menuBarPanel();
    for (int dragged = 0; dragged < kCount; ++dragged) {
        // Runs up to and including kCount, so the footer is covered too.
        for (int row = 0; row <= kCount; ++row) {
            for (TaskDropPosition position : {On, Above}) {
                TaskDropRequest searching = request(dragged, row, position);
                searching.searchTermEntered = true;
                // Compared with a default decision as a whole, so that no label, frame or marked
                // row is left over from the rules that would otherwise apply. Either flag alone is
                // enough to refuse.
                EXPECT_EQ(TaskListRules::validateDrop(searching, panel), TaskDropDecision{});
                TaskDropRequest foreign = request(dragged, row, position);
                foreign.fromOtherSource = true;
                EXPECT_EQ(TaskListRules::validateDrop(foreign, panel), TaskDropDecision{});
            }
        }
    }
}

TEST(TaskListRulesTest, dropTargetFramesAndLabelSizesFollowThePolicy)
{
    // In the panel the top edge is 36 * (row - 1): 108 for row 4 and -36 for row 0. In the tree it
    // is 26 * row - 8: 96, 70 and 44 for rows 4, 3 and 2. The tree's left edge also depends on the
    // target's tier and on whether the drop merges, and the label size follows the text, 52 high
    // for two lines and 40 for one.
    const struct
    {
        const char* what;
        TaskListPolicy policy;
        TaskDropRequest request;
        QRect frame;
        QSize labelSize;
    } cases[] = {
        // The panel's target sits one row above its row.
        {"panel, top-level", TaskListPolicy::menuBarPanel(), request(5, 4, On), QRect(0, 108, 80, 72), QSize(123, 52)},
        {"panel, parent", TaskListPolicy::menuBarPanel(), request(1, 4, On), QRect(0, 108, 80, 72), QSize(99, 40)},
        {"panel, merge on row 0", TaskListPolicy::menuBarPanel(), request(1, 0, On), QRect(0, -36, 80, 72),
         QSize(92, 40)},
        {"tree, top-level subtask", TaskListPolicy::taskTree(), request(5, 4, On), QRect(25, 96, 80, 42),
         QSize(123, 52)},
        {"tree, child subtask", TaskListPolicy::taskTree(), request(5, 3, On), QRect(35, 70, 80, 42), QSize(123, 52)},
        {"tree, grandchild merge", TaskListPolicy::taskTree(), request(5, 2, On), QRect(4, 44, 80, 42), QSize(92, 40)},
        {"tree, top-level merge", TaskListPolicy::taskTree(), request(5, 4, On, Qt::ControlModifier),
         QRect(0, 96, 80, 42), QSize(92, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TaskDropDecision d = TaskListRules::validateDrop(c.request, c.policy);
        EXPECT_EQ(d.dropTargetFrame, c.frame);
        EXPECT_EQ(d.labelSize, c.labelSize);
        // The dragged task counts as a tier itself: 2 for A with A1 below it, 1 for the leaf U.
        EXPECT_EQ(d.draggedTaskNumberOfTiers, kRows[c.request.draggedRow].descendantTiers + 1);
    }
}

// ---- Rules on the model ---------------------------------------------------------------------

//   P ─ A ─ A1, A2
//     └ B
//   T
class TaskListModelTest : public TaskTreeFixture
{
protected:
    TaskListModelTest() : undo(&scheduler())
    {
        context()->setUndoManager(&undo);
    }
    void SetUp() override
    {
        TaskTreeFixture::SetUp();
        context()->save(nullptr);
        // Pending changes are processed before the stack is cleared, so that building the
        // fixture's tree leaves no undo action to be mistaken for the test's own.
        context()->processPendingChanges();
        undo.removeAllActions();
    }
    // `undo` is a member of this class and is destroyed before the base fixture, so the context
    // must drop its pointer first.
    ~TaskListModelTest() override { context()->setUndoManager(nullptr); }

    // Sorted anew at each call. A test that needs the rows as they were before a change has to
    // keep its own copy.
    QList<HVCDTask*> arranged() { return HVCDTask::sortArrayOfTasksByViewPosition(allTasks(), context()).value(); }
    // The fixture's tasks and those a test made and listed in `listedToo`.
    QList<HVCDTask*> allTasks() { return QList<HVCDTask*>{p, a, a1, a2, b, t} + listedToo; }
    // A task made by a test and not appended here is missing from arranged(), and its row comes
    // out as -1.
    QList<HVCDTask*> listedToo;
    int rowOf(HVCDTask* task) { return int(arranged().indexOf(task)); }
    // Takes a drop onto a row along the whole path, from request to decision to change. Decision
    // and change share one row list, so the indexes mean the same in both. Drops between rows need
    // the calls written out, as in aDropAboveARowMovesTheTaskThere.
    bool drop(HVCDTask* dragged, HVCDTask* target, Mods mods = Qt::NoModifier)
    {
        const QList<HVCDTask*> rows = arranged();
        const int from = int(rows.indexOf(dragged));
        const int to = int(rows.indexOf(target));
        const TaskDropDecision d =
            TaskListRules::validateDrop(TaskListRules::makeDropRequest(rows, from, to, On, mods), policy);
        return TaskListRules::performDrop(d, rows, from, to, policy, context(), [this](HVManagedObjectContext* c) {
            // Counts only the saves performDrop() asks for; a test's direct context()->save() is
            // not included.
            ++saves;
            c->save(nullptr);
        });
    }

    GroupUndoManager undo;
    TaskListPolicy policy = TaskListPolicy::menuBarPanel();
    int saves = 0;
};

TEST_F(TaskListModelTest, subtasksGoOnlyToFirstAndSecondTierTasksWithoutTime)
{
    HVCDTask* timed = task("Timed");
    finished(timed, utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 10));
    HVCDTask* runningTask = task("Running");
    running(runningTask);
    HVCDTask* archived = task("Archived");
    archived->setIsArchived(true);
    // Panel and tree agree except in two cases: T with showTasks 1 and the archived task with 3
    // are accepted by the panel alone. A1 is refused because a child would be in a fourth tier,
    // and a null parent is simply answered with no.
    const struct
    {
        HVCDTask* parent;
        qint64 showTasks;
        bool panel;
        bool tree;
    } cases[] = {
        {t, 2, true, true},        {a, 2, true, true},          {a1, 2, false, false},
        {timed, 2, false, false},  {runningTask, 2, false, false}, {archived, 3, true, false},
        {t, 1, true, false},       {nullptr, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.parent ? c.parent->taskName() : QStringLiteral("none")).toStdString());
        EXPECT_EQ(TaskListRules::mayAddSubtask(c.parent, TaskListPolicy::menuBarPanel(), c.showTasks), c.panel);
        EXPECT_EQ(TaskListRules::mayAddSubtask(c.parent, TaskListPolicy::taskTree(), c.showTasks), c.tree);
    }
}

TEST_F(TaskListModelTest, aLeafDroppedOnALeafWithTimeGoesUnderANewUntitledParentWithIt)
{
    HVCDTask* timed = task("Timed");
    finished(timed, utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 10));
    // `timed` is not one of the fixture's tasks, so drop() finds its row only if it is listed
    // here.
    listedToo.append(timed);
    context()->save(nullptr);
    undo.removeAllActions();

    // Without a modifier the drop asks for a subtask, but a task with time may not have children.
    // Both leaves therefore become children of a new task.
    EXPECT_TRUE(drop(t, timed));
    HVCDTask* parent = t->parentTask();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->taskName(), "Untitled Task");
    EXPECT_EQ(timed->parentTask(), parent);
    EXPECT_EQ(undo.undoActionName(), "Rearrange Task");
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(TaskListModelTest, dropsRearrangeNestAndMergeInTheirUndoGroups)
{
    // A plain leaf takes the dragged task as its child.
    EXPECT_TRUE(drop(b, t));
    EXPECT_EQ(b->parentTask(), t);
    EXPECT_EQ(undo.undoActionName(), "Rearrange Task");
    EXPECT_EQ(saves, 1);

    // With Ctrl the two leaves merge; the save happens inside the group.
    finished(a2, utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 10));
    // Saved directly so that the new timing is not among the changes of the merge; `saves` stays
    // at 1 until the drop.
    context()->save(nullptr);
    EXPECT_TRUE(drop(a2, a1, Qt::ControlModifier));
    // The dragged task is the one that goes, and its timing moves to the target.
    EXPECT_TRUE(a2->isDeleted());
    EXPECT_EQ(a1->timings().size(), 1);
    EXPECT_EQ(undo.undoActionName(), "Merge Tasks");
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(saves, 2);
}

TEST_F(TaskListModelTest, aDropWhoseRulesFailChangesNothingAndAnswersNo)
{
    // The rules held while hovering (a leaf on a leaf), then the target got a child before
    // the drop; the drop re-checks and refuses.
    const QList<HVCDTask*> rows = arranged();
    const int from = int(rows.indexOf(b));
    const int to = int(rows.indexOf(t));
    const TaskDropDecision hovered =
        TaskListRules::validateDrop(TaskListRules::makeDropRequest(rows, from, to, On, Qt::AltModifier), policy);
    ASSERT_EQ(hovered.action, TaskDropAction::Merge);
    child("T1", t);
    context()->save(nullptr);
    const TaskDropDecision atDrop =
        TaskListRules::validateDrop(TaskListRules::makeDropRequest(rows, from, to, On, Qt::AltModifier), policy);
    EXPECT_EQ(atDrop.answer, TaskDropAnswer::None);
    // The save callback is null, so a refused drop has to answer before it would come to saving.
    EXPECT_FALSE(TaskListRules::performDrop(atDrop, rows, from, to, policy, context(), nullptr));
    EXPECT_FALSE(b->isDeleted());
    EXPECT_EQ(b->parentTask(), p);
}

TEST_F(TaskListModelTest, aDropAboveARowMovesTheTaskThere)
{
    const QList<HVCDTask*> rows = arranged();
    const int from = int(rows.indexOf(t));
    // T is row 5 and goes into the gap before row 0; the rest of the chain keeps its order behind
    // it.
    const TaskDropDecision d =
        TaskListRules::validateDrop(TaskListRules::makeDropRequest(rows, from, 0, Above, Qt::NoModifier), policy);
    ASSERT_EQ(d.answer, TaskDropAnswer::Move);
    EXPECT_TRUE(TaskListRules::performDrop(d, rows, from, 0, policy, context(), [](HVManagedObjectContext* c) {
        c->save(nullptr);
    }));
    EXPECT_EQ(chainNames(), QStringList({"T", "P", "A", "A1", "A2", "B"}));
    EXPECT_EQ(undo.undoActionName(), "Rearrange Task");
}

TEST_F(TaskListModelTest, duplicatesCopySubtasksInOrderHiddenWithTheChosenLooks)
{
    // The looks need values that a new task does not have. Otherwise the comparisons below could
    // not tell a copied value from an untouched one.
    p->setTaskColor(QByteArray("\x01\x02\x03\x00", 4));
    p->setTaskDescription(QStringLiteral("about P"));
    p->setRounding(215);
    a->setTaskColor(QByteArray("\x04\x05\x06\x00", 4));
    a->setTaskDescription(QStringLiteral("about A"));
    a1->setRounding(305);
    const struct
    {
        const char* what;
        // The three flags are, in order, colours, descriptions and includeParent.
        TaskListRules::DuplicateOptions options;
    } cases[] = {
        {"all three boxes", {true, true, true}},
        {"no colours", {false, true, true}},
        {"no descriptions", {true, false, true}},
        {"without the parent", {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies from earlier rounds stay in the context, so the checks go through `copy` and its
        // descendants and not through the whole list.
        HVCDTask* copy = TaskListRules::duplicateTaskWithSubtasks(p, c.options, context());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->taskName(), "Untitled Task");
        EXPECT_EQ(copy->parentTask(), nullptr);
        // Both sides are booleans: the looks must match when the options ask for it and must
        // differ when they do not. Without the parent, neither colours nor descriptions reach the
        // top copy, though its subtasks still get them.
        EXPECT_EQ(copy->taskColor() == p->taskColor(), c.options.includeParent && c.options.colours);
        EXPECT_EQ(copy->taskDescription() == p->taskDescription(), c.options.includeParent && c.options.descriptions);
        EXPECT_EQ(copy->rounding() == 215, c.options.includeParent);

        const QList<HVCDTask*> order =
            HVCDTask::sortArrayOfTasksByViewPosition(copy->getDescendantTasks(), context()).value();
        ASSERT_EQ(names(order), QStringList({"A", "A1", "A2", "B"}));
        for (HVCDTask* each : order) {
            EXPECT_FALSE(each->isVisibleInMenuBar());
            EXPECT_FALSE(each->isVisibleInDataSelection());
        }
        HVCDTask* aCopy = order[0];
        EXPECT_EQ(aCopy->taskColor() == a->taskColor(), c.options.colours);
        EXPECT_EQ(aCopy->taskDescription() == a->taskDescription(), c.options.descriptions);
        // No option governs a subtask's rounding; it is copied in all four cases.
        EXPECT_EQ(order[1]->rounding(), 305);
        // The copies are linked among themselves and not to the original A.
        EXPECT_EQ(order[1]->parentTask(), aCopy);
        EXPECT_TRUE(order[0]->timings().isEmpty());
    }
}

TEST_F(TaskListModelTest, aDuplicateOfASubtaskIsTheFirstChildOfTheSameParent)
{
    HVCDTask* copy = TaskListRules::duplicateTaskWithSubtasks(a, {}, context());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentTask(), p);
    // The copy stands right after P with its own A1 and A2, ahead of the original A and its
    // subtasks.
    EXPECT_EQ(chainNames(), QStringList({"P", "Untitled Task", "A1", "A2", "A", "A1", "A2", "B", "T"}));
}

// ---- Name editing retried --------------------------------------------------------------------

TEST_F(TaskListModelTest, nameEditingIsRetriedAtMostTwelveTimesATenthApart)
{
    int before = 0;
    QList<int> tried;
    // Captured by reference, so setting it later changes what the same retry object meets.
    int readyAt = 100;  // the attempt at which the cell exists
    TaskNameEditRetry retry([&] { ++before; },
                            [&](int row) {
                                tried.append(row);
                                return tried.size() >= readyAt ? TaskNameEditRetry::Attempt::Editing
                                                               : TaskNameEditRetry::Attempt::NotReady;
                            });
    retry.start(3, 0.15);
    clock().advance(0.1);
    scheduler().runDue();
    EXPECT_TRUE(tried.isEmpty());
    // Thirty steps are 3 seconds, well past the 0.15 of delay and the twelve tenths the attempts
    // need, so a thirteenth attempt would show up.
    for (int i = 0; i < 30; ++i) {
        clock().advance(0.1);
        scheduler().runDue();
    }
    // QList<int>(12, 3) is twelve entries of row 3, not the two numbers 12 and 3.
    EXPECT_EQ(tried, QList<int>(12, 3));
    EXPECT_EQ(before, 13);  // the thirteenth call finds the counter spent
    EXPECT_FALSE(retry.isPending(3));

    // Ready at the third attempt: no more after it.
    tried.clear();
    readyAt = 3;
    retry.start(0, 0);
    for (int i = 0; i < 30; ++i) {
        clock().advance(0.1);
        scheduler().runDue();
    }
    // Three attempts at row 0: the answer Editing ends the series although nine tries were left.
    EXPECT_EQ(tried, QList<int>(3, 0));

    // A pending start can be cancelled.
    tried.clear();
    retry.start(0, 0.15);
    EXPECT_TRUE(retry.isPending(0));
    retry.cancel(0);
    clock().advance(1);
    scheduler().runDue();
    EXPECT_TRUE(tried.isEmpty());
}

TEST_F(TaskListModelTest, nameEditingEndsWithItsOwner)
{
    int attempts = 0;
    {
        TaskNameEditRetry retry(nullptr, [&](int) {
            ++attempts;
            return TaskNameEditRetry::Attempt::NotReady;
        });
        // The retry goes out of scope with this start still pending. Were the timer to outlive it,
        // the callback would run for an object that no longer exists.
        retry.start(0, 0.1);
    }
    clock().advance(2);
    scheduler().runDue();
    EXPECT_EQ(attempts, 0);
}

} // namespace
