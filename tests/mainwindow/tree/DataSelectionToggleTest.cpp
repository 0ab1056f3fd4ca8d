// The selection toggle of the task tree on a real store: state 0 switching to state 2,
// state 1's refusal, state 2's plain toggle and range extension, state 3 made explicit;
// the row codes it keeps in step, and undo registration enabled again on every path with
// no flag change in the undo history.
#include "MainWindowTestSupport.h"

#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/commands/HVDataSelectionToggle.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"

namespace {

// Takes the place of the tree's row display. It keeps row and segment numbers in call order, so
// tests can compare which rows were touched and in what order as well as how often.
class RecordingRows : public HVDataSelectionToggle::Rows
{
public:
    void restyleRow(int row) override { restyled << row; }
    void reloadRow(int row) override { reloaded << row; }
    // The count goes up even when no callback is set. With one, the model is refilled while the
    // toggle is still running, so the row codes a test reads afterwards come from the flags as
    // they stood at this call.
    void reloadAllRows() override
    {
        ++fullReloads;
        if (repopulate)
            repopulate();
    }
    void showSelectionSegment(int segment) override { segments << segment; }
    QList<int> restyled;
    QList<int> reloaded;
    QList<int> segments;
    int fullReloads = 0;
    // Empty in a new recorder, so a fixture that replaces its recorder has to set this again.
    std::function<void()> repopulate;
};

class SelectionToggleTest : public MainWindowFixture
{
protected:
    // Top-level A, B, C, D in chain order; P > P1 > P11 below them; nothing selected.
    void makeChain()
    {
        // A new top-level task goes to the front of the chain, so creating P first and A last
        // gives the order A, B, C, D, P that the arranged list below spells out.
        p = makeTask(QStringLiteral("P"));
        d = makeTask(QStringLiteral("D"));
        c = makeTask(QStringLiteral("C"));
        b = makeTask(QStringLiteral("B"));
        a = makeTask(QStringLiteral("A"));
        p1 = makeTask(QStringLiteral("P1"), p);
        p11 = makeTask(QStringLiteral("P11"), p1);
        // Both descendants are made visible because a range selection passes over hidden tasks.
        p1->setIsVisibleInDataSelection(true);
        p11->setIsVisibleInDataSelection(true);
        HVCDTask::deselectAllTasks_inContext(context());
        save();
        // The index in this list is the row number: A is row 0, D row 3, P row 4 and P11 row 6.
        // The footer comes after them at row 7.
        arranged = {a, b, c, d, p, p1, p11};
        rows.repopulate = [this] { model.populate(arranged); };
        // Comes last so that the undo steps of the setup itself cannot make a later canUndo()
        // check true.
        undo()->removeAllActions();
    }
    HVUndoManager* undo() { return delegate->undoManager(); }
    HVDataSelectionToggle::Result toggle(HVCDTask* task, bool modifier = false)
    {
        // The codes are rebuilt from the current flags before each click, since tests change flags
        // directly without telling the model.
        model.populate(arranged);
        // A fresh recorder makes the counts and lists describe this one click. The assignment also
        // drops the callback, which is why the next line sets it again.
        rows = RecordingRows();
        rows.repopulate = [this] { model.populate(arranged); };
        HVDataSelectionToggle toggler(*delegate, model, rows);
        const auto result = toggler.toggleSelectionOfTaskAtRowIndex(int(arranged.indexOf(task)), arranged, modifier);
        // Checked here rather than in single tests, so toggled, extended, refused and unchanged
        // results are all covered.
        EXPECT_TRUE(undo()->isUndoRegistrationEnabled());
        return result;
    }
    // Lists tasks by their own flag, in row order and not click order. A parent that merely
    // carries the mark of a selected descendant does not appear.
    QStringList flagged() const
    {
        QStringList names;
        for (HVCDTask* t : arranged)
            if (t->taskIsSelected())
                names << t->taskName();
        return names;
    }
    // Adds to the flags already set and clears none, so a test that calls it twice keeps what the
    // first round left. Saving and emptying the undo history leave a clean start for the
    // hasChanges() and canUndo() checks.
    void select(std::initializer_list<HVCDTask*> tasks)
    {
        for (HVCDTask* t : tasks)
            t->setTaskIsSelected(true);
        save();
        undo()->removeAllActions();
    }

    HVDataSelectionTableRowModel model;
    RecordingRows rows;
    QList<HVCDTask*> arranged;
    HVCDTask *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *p = nullptr, *p1 = nullptr, *p11 = nullptr;
};

TEST_F(SelectionToggleTest, StateZeroSelectsTheTaskAloneAndSwitchesToStateTwo)
{
    makeChain();
    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    EXPECT_EQ(toggle(p11), HVDataSelectionToggle::Result::Toggled);
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::SomeTasks);
    EXPECT_EQ(rows.segments, QList<int>{2});
    EXPECT_EQ(flagged(), QStringList{"P11"});
    // The task's row and its parent's and grandparent's rows carry the mark.
    EXPECT_EQ(model.allRows(), (QList<int>{1, 1, 1, 1, 11, 12, 13}));
    // The updates run from the clicked row upwards: P11 at row 6, P1 at row 5, P at row 4. In the
    // codes above, the mark adds ten to the row's level, so 1, 2, 3 became 11, 12, 13.
    EXPECT_EQ(rows.restyled, (QList<int>{6, 5, 4}));
    EXPECT_EQ(rows.reloaded, (QList<int>{6, 5, 4}));
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_FALSE(context()->hasChanges());  // saved
}

TEST_F(SelectionToggleTest, StateOneReclickIsRefusedAndNothingSaved)
{
    makeChain();
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVUserDefaults2::setSelectedTaskInDataSelection(b->uuid());
    c->setTaskName(QStringLiteral("C changed"));  // unsaved, must stay unsaved
    const int sounds = feedback.refusalCount();
    // B is already the one selected task, and this state must keep one, so the click has nothing
    // to switch to.
    EXPECT_EQ(toggle(b), HVDataSelectionToggle::Result::Refused);
    EXPECT_EQ(feedback.refusalCount(), sounds + 1);
    EXPECT_TRUE(context()->hasChanges());
    EXPECT_EQ(rows.fullReloads, 0);

    // Registration is on again and no group was left open.
    EXPECT_EQ(undo()->groupingLevel(), 0);
    EXPECT_TRUE(undo()->isUndoRegistrationEnabled());

    // A different task is accepted, and its save also writes the rename of C left pending above,
    // which is why no changes remain at the end.
    EXPECT_EQ(toggle(c), HVDataSelectionToggle::Result::Toggled);
    EXPECT_EQ(HVUserDefaults2::selectedTaskInDataSelection(), c->uuid());
    EXPECT_EQ(rows.fullReloads, 1);
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(SelectionToggleTest, StateTwoRangeExtension)
{
    struct Case
    {
        const char* name;
        QList<HVCDTask*> selected;
        HVCDTask* clicked;
        QStringList expected;
    };
    // Has to run before the cases are built: they copy the task pointers, which are null until
    // then.
    makeChain();
    // The range runs up or down between the clicked task and the selected one, both included. With
    // nothing selected it starts at the first row, so a click on C at row 2 takes rows 0 to 2.
    const Case cases[] = {
        {"D selected, Shift-click B", {d}, b, {"B", "C", "D"}},
        {"A selected, Shift-click D", {a}, d, {"A", "B", "C", "D"}},
        {"none selected, Ctrl-click C", {}, c, {"A", "B", "C"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts without the flags the previous one set; otherwise the range could end
        // at a leftover task.
        HVCDTask::deselectAllTasks_inContext(context());
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        for (HVCDTask* t : k.selected)
            t->setTaskIsSelected(true);
        save();
        undo()->removeAllActions();
        EXPECT_EQ(toggle(k.clicked, true), HVDataSelectionToggle::Result::Extended);
        EXPECT_EQ(flagged(), k.expected);
        EXPECT_EQ(rows.fullReloads, 1);
        EXPECT_FALSE(undo()->canUndo());
        EXPECT_FALSE(context()->hasChanges());
    }
}

TEST_F(SelectionToggleTest, StateTwoHiddenTasksAreSkippedAndASelectedTaskIsAPlainToggle)
{
    makeChain();
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    // C keeps its row in the arranged list and is only marked hidden, so the range from row 0 to
    // row 3 has to leave it out by itself.
    c->setIsVisibleInDataSelection(false);
    select({a});
    toggle(d, true);
    EXPECT_EQ(flagged(), (QStringList{"A", "B", "D"}));
    // A modifier click on a selected task deselects it.
    EXPECT_EQ(toggle(b, true), HVDataSelectionToggle::Result::Toggled);
    EXPECT_EQ(flagged(), (QStringList{"A", "D"}));
}

TEST_F(SelectionToggleTest, StateTwoChildOfSelectedParentAndMixedParent)
{
    makeChain();
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    select({p});
    // Selecting the child clears the parent's own flag; the parent keeps the mark.
    toggle(p1);
    // Rows 4 to 6 then read 11, 12, 3: P and P1 carry the mark, while P11 below the selected task
    // stays plain.
    EXPECT_EQ(flagged(), QStringList{"P1"});
    EXPECT_EQ(model.allRows().mid(4), (QList<int>{11, 12, 3}));
    // A click on the parent shown mixed clears everything below and leaves it unselected.
    select({p11});
    // P1 is still flagged from the first click and select() added P11, so this click has two
    // levels of flags to clear.
    toggle(p);
    EXPECT_EQ(flagged(), QStringList{});
    EXPECT_EQ(model.allRows().mid(4), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(SelectionToggleTest, StateThreeMakesTheSelectionExplicitWithoutTheClickedTask)
{
    makeChain();
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    // With all tasks selected, clicking P takes out P and everything below it, which leaves the
    // four other top-level tasks.
    toggle(p);
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::SomeTasks);
    EXPECT_EQ(rows.segments, QList<int>{2});
    EXPECT_EQ(flagged(), (QStringList{"A", "B", "C", "D"}));
    // The first click left state 2, so state 3 has to be set again for the second one.
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    toggle(c);
    // The branch of P is now written as a flag on its deepest task alone; P and P1 get none of
    // their own. P11 had no flag after the first click, so the new flags do not simply continue
    // the old ones.
    EXPECT_EQ(flagged(), (QStringList{"A", "B", "D", "P11"}));
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(SelectionToggleTest, FooterAndUnknownStateChangeNothing)
{
    makeChain();
    model.populate(arranged);
    // Built directly because the toggle() helper looks up a task's row and so cannot name the
    // footer row.
    HVDataSelectionToggle toggler(*delegate, model, rows);
    EXPECT_EQ(toggler.toggleSelectionOfTaskAtRowIndex(int(arranged.size()), arranged, false),
              HVDataSelectionToggle::Result::NotATaskRow);
    // Written as a plain integer, since the typed setter takes one of the named states and 7 lies
    // outside states 0 to 3.
    UserDefaults::standard().setInteger(7, HVDefaultsKey::SelectionState);
    EXPECT_EQ(toggle(a), HVDataSelectionToggle::Result::Unchanged);
    EXPECT_EQ(flagged(), QStringList{});
}

} // namespace
