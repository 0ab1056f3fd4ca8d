// The selected, leaf and exported task sets under the selection state and show-tasks mode.
#include "TimingTestSupport.h"

#include "model/records/HVUserDefaults2.h"

namespace {

// P > A > A1 (archived); P > B; Q (archived) > Q1 (archived); R.
class TaskSetsTest : public TimingFixture
{
protected:
    // The tree is built to separate the modes: A is current but its one child is archived, Q is
    // archived with all it holds, and B and R are plain current leaves.
    void SetUp() override
    {
        p = task("P");
        a = child("A", p);
        a1 = child("A1", a);
        b = child("B", p);
        q = task("Q");
        q1 = child("Q1", q);
        r = task("R");
        a1->setIsArchived(true);
        q->setIsArchived(true);
        q1->setIsArchived(true);
        // The flags are cleared on every task, so the ones a test sets afterwards are the whole
        // flagged selection.
        for (HVCDTask* t : {p, a, a1, b, q, q1, r})
            t->setTaskIsSelected(false);
    }
    // Selection 1 means the stored task, 2 the flagged tasks, 3 all tasks and 0 none. Show 0 means
    // nothing, 1 archived, 2 current and 3 both.
    void state(qint64 selection, qint64 show)
    {
        HVUserDefaults2::setSelectionState(HVSelectionState(selection));
        HVUserDefaults2::setShowTasks(HVShowTasks(show));
    }
    void stored(const HVCDTask* t) { HVUserDefaults2::setSelectedTaskInDataSelection(t ? t->uuid() : QString()); }
    QStringList selected()
    {
        const auto tasks = HVCDTask::getSelectedCoreDataTasks_inContext(context());
        return tasks ? sortedNames(*tasks) : QStringList{"<none>"};
    }
    QStringList leaves() { return sortedNames(HVCDTask::getSelectedLeafTasks_inContext(context())); }
    QStringList exported()
    {
        // The set is kept in a variable because both iterators must come from the same object. Its
        // order is unspecified, so the names are sorted before they are compared.
        const QSet<HVCDTask*> set = HVCDTask::exportedTasks_inContext(context());
        return sortedNames(QList<HVCDTask*>(set.cbegin(), set.cend()));
    }

    HVCDTask *p, *a, *a1, *b, *q, *q1, *r;
};

// Expected names are listed in sorted order, as the helpers return them.
struct SetCase
{
    const char* name;
    qint64 selection;
    qint64 show;
    QStringList expected;
};

TEST_F(TaskSetsTest, SelectedTasks)
{
    // A stored task and two flagged tasks are present in every row, so each selection state has to
    // read its own source and ignore the other.
    stored(a);
    p->setTaskIsSelected(true);
    q1->setTaskIsSelected(true);
    // In mode 1 a current task still counts when it holds an archived one: A and P appear because
    // of A1, while B and R do not. In mode 2 the flagged Q1 drops out because it is archived.
    const std::vector<SetCase> cases = {
        {"one task, all", 1, 3, {"A"}},
        {"one task, current", 1, 2, {"A"}},
        {"one task holding an archived task", 1, 1, {"A"}},
        {"one task, nothing shown", 1, 0, {}},
        {"flagged, all", 2, 3, {"P", "Q1"}},
        {"flagged, current", 2, 2, {"P"}},
        {"flagged, archived or holding archived", 2, 1, {"P", "Q1"}},
        {"flagged, nothing shown", 2, 0, {}},
        {"all tasks", 3, 3, {"A", "A1", "B", "P", "Q", "Q1", "R"}},
        {"all current tasks", 3, 2, {"A", "B", "P", "R"}},
        {"all archived tasks", 3, 1, {"A", "A1", "P", "Q", "Q1"}},
        {"all tasks, nothing shown", 3, 0, {"<none>"}},
        {"no task", 0, 3, {}},
        {"unknown state", 5, 3, {}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        state(c.selection, c.show);
        EXPECT_EQ(selected(), c.expected);
    }
    state(1, 2);
    stored(q1);  // archived: not selected while current tasks are shown, and no leaves
    EXPECT_EQ(selected(), QStringList{});
    EXPECT_EQ(leaves(), QStringList{});
    stored(nullptr);
    EXPECT_EQ(selected(), QStringList{});
}

TEST_F(TaskSetsTest, SelectedLeafTasks)
{
    // P is both stored and flagged, so states 1 and 2 start from the same task and differ only in
    // their rules.
    stored(p);
    b->setTaskIsSelected(false);
    p->setTaskIsSelected(true);
    // With everything shown, a single stored task gives itself and all its descendants, while the
    // flagged state gives leaves only: A, A1, B, P against A1, B. A does not become a leaf in mode
    // 2 although its one child is archived, so the current leaves below P are just B.
    const std::vector<SetCase> cases = {
        {"one task, archived leaves", 1, 1, {"A1"}},
        {"one task, current leaves", 1, 2, {"B"}},
        {"one task and all its descendants", 1, 3, {"A", "A1", "B", "P"}},
        {"one task, nothing shown", 1, 0, {}},
        {"under flagged, all", 2, 3, {"A1", "B"}},
        {"under flagged, archived", 2, 1, {"A1"}},
        {"under flagged, current", 2, 2, {"B"}},
        {"under flagged, nothing shown", 2, 0, {}},
        {"all leaves", 3, 3, {"A1", "B", "Q1", "R"}},
        {"current leaves", 3, 2, {"B", "R"}},
        {"archived leaves", 3, 1, {"A1", "Q1"}},
        {"no task", 0, 3, {}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        state(c.selection, c.show);
        EXPECT_EQ(leaves(), c.expected);
    }
    // A leaf selected alone is its own leaf when the mode shows it.
    stored(r);
    state(1, 2);
    EXPECT_EQ(leaves(), QStringList{"R"});
    state(1, 1);
    EXPECT_EQ(leaves(), QStringList{});
}

TEST_F(TaskSetsTest, NumberOfSelectedTasks)
{
    p->setTaskIsSelected(true);
    b->setTaskIsSelected(true);
    state(0, 3);
    EXPECT_EQ(HVCDTask::numberOfSelectedTasks_inContext(context()), 0u);
    state(1, 3);  // the state itself, even without a stored task or a context
    EXPECT_EQ(HVCDTask::numberOfSelectedTasks_inContext(nullptr), 1u);
    state(2, 3);
    // P and B both count although B lies inside P; nesting does not reduce the number.
    EXPECT_EQ(HVCDTask::numberOfSelectedTasks_inContext(context()), 2u);
    state(3, 3);  // the flagged tasks, not all tasks
    EXPECT_EQ(HVCDTask::numberOfSelectedTasks_inContext(context()), 2u);
}

TEST_F(TaskSetsTest, ExportedTasksAndTheirNumber)
{
    struct Case
    {
        const char* name;
        qint64 selection;
        qint64 show;
        HVCDTask* stored;
        QList<HVCDTask*> flagged;
        QStringList expected;
    };
    // An exported task brings its ancestors, and a parent brings the subtasks that have leaves in
    // the mode. For P in mode 2 that leaves out A, whose one leaf is archived, and gives B and P.
    // A grandchild stored directly is not filtered this way: A1 is archived and is still exported
    // in mode 2 with A and P.
    const std::vector<Case> cases = {
        {"a grandchild brings its ancestors", 1, 3, a1, {}, {"A", "A1", "P"}},
        {"a grandchild, current", 1, 2, a1, {}, {"A", "A1", "P"}},
        {"a parent, current: subtasks with current leaves", 1, 2, p, {}, {"B", "P"}},
        {"a parent, archived subtasks", 1, 1, p, {}, {"A", "A1", "P"}},
        {"a parent and all its descendants", 1, 3, p, {}, {"A", "A1", "B", "P"}},
        {"a current task whose leaves are all archived, current", 1, 2, a, {}, {}},
        {"no stored task", 1, 3, nullptr, {}, {}},
        {"all current tasks with current leaves", 3, 2, nullptr, {}, {"B", "P", "R"}},
        {"all archived or holding archived", 3, 1, nullptr, {}, {"A", "A1", "P", "Q", "Q1"}},
        {"all tasks", 3, 3, nullptr, {}, {"A", "A1", "B", "P", "Q", "Q1", "R"}},
        {"flagged child with its parent", 2, 3, nullptr, {b}, {"B", "P"}},
        {"flagged parent with its subtasks, current", 2, 2, nullptr, {p}, {"B", "P"}},
        {"flagged parent with its subtasks, archived", 2, 1, nullptr, {p}, {"A", "A1", "P"}},
        {"no task", 0, 3, nullptr, {p}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets or clears the flag on every task, so no flag is left from the row before.
        for (HVCDTask* t : {p, a, a1, b, q, q1, r})
            t->setTaskIsSelected(c.flagged.contains(t));
        stored(c.stored);
        state(c.selection, c.show);
        EXPECT_EQ(exported(), c.expected);
        // The count has its own entry point and must agree with the set in every row.
        EXPECT_EQ(HVCDTask::numberOfExportedTasks_inContext(context()), quint64(c.expected.size()));
    }
}

TEST_F(TaskSetsTest, RangeTimesOfTheInnermostSelectedTasks)
{
    finished(b, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    finished(a1, utcDate(2017, 2, 1, 9), utcDate(2017, 2, 1, 9, 30));
    finished(r, utcDate(2017, 2, 1, 9), utcDate(2017, 2, 1, 9, 0));  // no time: left out
    using Entry = HVCDTask::RangeTime;

    state(3, 3);
    QList<Entry> entries = HVCDTask::getTaskIDsAndDateRangeTimesOfSelectedTaskThatDontHaveSelectedDescendants_inContext(context());
    // Sorting puts the shortest time first: A1's 1800 seconds, then B's 3600.
    EXPECT_EQ(HVCDTask::sortTaskIDsAndTimes(entries), (QList<Entry>{{1800, a1->uuid()}, {3600, b->uuid()}}));

    // A flagged task with a flagged descendant leaves the time to it.
    state(2, 3);
    p->setTaskIsSelected(true);
    b->setTaskIsSelected(true);
    entries = HVCDTask::getTaskIDsAndDateRangeTimesOfSelectedTaskThatDontHaveSelectedDescendants_inContext(context());
    // P's own total would include A1's half hour, but P is passed over because B below it is
    // flagged. A1's time is therefore not reported at all.
    EXPECT_EQ(entries, (QList<Entry>{{3600, b->uuid()}}));
    p->setTaskIsSelected(false);
    a->setTaskIsSelected(true);
    // The range is cut to 1 March. A is flagged and has no flagged descendant, but its time lies
    // on 1 February, so it has nothing in the range and is left out.
    HVUserDefaults2::setGeneralStartAndEndDate(dayNumber(2017, 3, 1), dayNumber(2017, 3, 1));
    entries = HVCDTask::getTaskIDsAndDateRangeTimesOfSelectedTaskThatDontHaveSelectedDescendants_inContext(context());
    EXPECT_EQ(entries, (QList<Entry>{{3600, b->uuid()}}));

    QList<Entry> none;
    // An empty list must pass through the sort and stay empty.
    EXPECT_TRUE(HVCDTask::sortTaskIDsAndTimes(none).isEmpty());
}

} // namespace
