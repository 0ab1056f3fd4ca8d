// The menu-bar search, task paths and the day ranges of tasks.
#include "TimingTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "util/colours/ColorAdditions.h"
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "util/colours/HVColorManager.h"
#include "model/records/HVUserDefaults2.h"
#include "util/text/StringAdditions.h"

namespace {

// Sorting makes the result independent of the order of the input list, so the expected lists in
// the tests must be written in sorted order too.
QStringList flagged(const QList<HVCDTask*>& tasks)
{
    QStringList names;
    for (const HVCDTask* t : tasks)
        if (t->isVisibleDuringSearch())
            names.append(t->taskName());
    names.sort();
    return names;
}

// Write Report > Draft; Meeting > Report review, Café chat > Notes; Café.
class SearchTest : public StoreFixture
{
protected:
    // The tree is built from the top down because child() takes a parent that exists already. The
    // list "all" must name every task made here: search() and leafSearch() read flags from that
    // list alone, so a task left out could be wrongly marked without failing a test.
    void SetUp() override
    {
        cafe = task("Café");
        meeting = task("Meeting");
        review = child("Report review", meeting);
        chat = child("Café chat", meeting);
        notes = child("Notes", chat);
        write = task("Write Report");
        draft = child("Draft", write);
        all = {cafe, meeting, review, chat, notes, write, draft};
    }
    // Runs the search on the context and then reads the flags back. Several searches run on one
    // tree within a test, so marks left by an earlier search would show up as extra names in a
    // later result.
    QStringList search(const QString& text)
    {
        HVCDTask::setTasksContainingStringAndAncestorsVisibleDuringSearchAndHideOthers(text, context());
        return flagged(all);
    }
    // Like search(), but matching uses the whole path of a task. "Notes" is therefore found by
    // "café", a word that occurs only in the name of its parent.
    QStringList leafSearch(const QString& text)
    {
        HVCDTask::setLeafTasksContainingStringInFullTaskNameVisibleDuringSearchAndHideOthers(text, context());
        return flagged(all);
    }

    HVCDTask *cafe, *meeting, *review, *chat, *notes, *write, *draft;
    QList<HVCDTask*> all;
};

TEST_F(SearchTest, MatchesAndTheirAncestorsAreMarked)
{
    struct Case
    {
        const char* text;
        QStringList marked;
    };
    // Traced for "meeting cafe": "Café chat" has one word itself and the other in its parent, and
    // "Notes" finds them in its parent and grandparent. "Meeting" lacks "cafe" and is marked as
    // their ancestor. "Report review" has "meeting" above it but "cafe" nowhere, so it stays out.
    const std::vector<Case> cases = {
        // One word: the own name, any case; a child of a match stays unmarked.
        {"REPORT", {"Meeting", "Report review", "Write Report"}},
        // One word does not ignore diacritics.
        {"cafe", {}},
        {"café", {"Café", "Café chat", "Meeting"}},
        // Several words: each in the task's, parent's or grandparent's name, diacritics ignored.
        {"write draft", {"Draft", "Write Report"}},
        {"meeting cafe", {"Café chat", "Meeting", "Notes"}},
        {"meeting notes", {"Café chat", "Meeting", "Notes"}},
        {"CAFE", {}},
        {"report zzz", {}},
        {"nothing", {}},
        // An empty word is in no name (the panel trims and joins blanks before searching).
        {"", {}},
        {"write  draft", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(search(c.text), c.marked);
    }
}

TEST_F(SearchTest, AnArchivedMatchMarksNeitherItselfNorItsAncestors)
{
    // The list hides archived tasks: "Meeting" is listed for "chat" only while its matching
    // child is not archived; a task that matches itself stays listed.
    chat->setIsArchived(true);
    // "Notes" has to be archived as well, because "meeting notes" matches it through its
    // grandparent. Left unarchived, it would be marked together with "Café chat" and "Meeting".
    notes->setIsArchived(true);
    EXPECT_EQ(search("chat"), QStringList());
    EXPECT_EQ(search("meeting notes"), QStringList());
    EXPECT_EQ(search("meeting"), QStringList{"Meeting"});
    // "Notes" stays archived, which does not matter here: a one-word search looks at the own name,
    // and "Notes" does not contain "chat".
    chat->setIsArchived(false);
    EXPECT_EQ(search("chat"), (QStringList{"Café chat", "Meeting"}));
}

TEST_F(SearchTest, LeafSearchMarksOnlyLeaves)
{
    // "Write Report" matches and has a child: only its leaf child is marked.
    EXPECT_EQ(leafSearch("write"), QStringList{"Draft"});
    // A top-level match without children is a leaf itself; a match's grandchildren count.
    EXPECT_EQ(leafSearch("meeting"), (QStringList{"Notes", "Report review"}));
    // "Café" is top-level and has no child, so it is marked itself. "Café chat" matches but has a
    // child, so "Notes" stands in for it. "Report review" has no "café" in its path.
    EXPECT_EQ(leafSearch("café"), (QStringList{"Café", "Notes"}));
}

TEST_F(SearchTest, FlagsStayOutOfTheUndoHistoryAndAreNotSaved)
{
    // Pending inserts of the fixture are processed and saved before the undo manager is attached.
    // Otherwise they could be recorded as undo steps, and hasChanges() at the end would say
    // nothing about the search.
    context()->processPendingChanges();
    StoreError error;
    ASSERT_TRUE(context()->save(&error));
    GroupUndoManager undo(&scheduler());
    // Grouping by event is switched off so that the explicit begin and end calls below are what
    // bounds the group around the search.
    undo.setGroupsByEvent(false);
    context()->setUndoManager(&undo);
    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Search"));
    search("report");
    undo.endUndoGrouping();
    // Registration must be enabled again once the search returns, or later edits by the user could
    // no longer be undone.
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    // The group was opened, named and closed around the search, yet it leaves nothing to undo. The
    // context still reports changes, since the flags are set on its tasks.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(context()->hasChanges());
    // The undo manager is local to this test while the context belongs to the fixture, so it is
    // detached before it goes out of scope.
    context()->setUndoManager(nullptr);
}

TEST_F(SearchTest, TopLevelMenuBarVisibility)
{
    for (HVCDTask* t : all)
        t->setIsVisibleInMenuBar(false);
    // One second-tier task starts visible to tell the two calls apart: the first adds the
    // top-level tasks and leaves "Report review" as it is, the second hides it.
    review->setIsVisibleInMenuBar(true);
    HVCDTask::setAllTier1TasksVisibleInMenuBar_inContext(context());
    for (HVCDTask* t : all)
        EXPECT_EQ(t->isVisibleInMenuBar(), t->parentTask() == nullptr || t == review) << t->taskName().toStdString();
    HVCDTask::setAllTier1TasksVisibleInMenuBarAndHideOthers_inContext(context());
    for (HVCDTask* t : all)
        EXPECT_EQ(t->isVisibleInMenuBar(), t->parentTask() == nullptr) << t->taskName().toStdString();
}

class TaskPathTest : public StoreFixture
{
protected:
    // A 15-point system font measured with fixed widths.
    FixedWidthTextMeasurer measurer;
    // Must be declared after the measurer it is built from. Members are constructed in order of
    // declaration and destroyed in reverse, so the measurer outlives this object.
    ScopedTextMeasurer scopedMeasurer{measurer};
    // Uses the same 15-point font as unit(). If the two differed, the widths in the path test
    // would no longer fit the texts they are compared with.
    TextAttributes attributes() const
    {
        TextAttributes a;
        a.charFormat.setFont(HVColorManager::uiFont(15));
        return a;
    }
    double unit() const { return measurer.unitWidth(HVColorManager::uiFont(15)); }
    // Expected texts come from the general truncation routine, so the path test checks which width
    // each name is given and not how a text is cut.
    QString truncated(const QString& text, double width) const
    {
        return StringAdditions::newStringByTruncatingToWidth(text, width, attributes());
    }
};

TEST_F(TaskPathTest, PathsByTier)
{
    HVCDTask* g = task("G");
    HVCDTask* p = child("P", g);
    HVCDTask* n = child("N", p);
    const QString sep = QString(QChar(0x276F));

    EXPECT_EQ(n->getFullTaskName(), "G " + sep + " P " + sep + " N");
    EXPECT_EQ(p->getFullTaskName(), "G " + sep + " P");
    EXPECT_EQ(g->getFullTaskName(), "G");
    EXPECT_EQ(n->getTaskNameComponents(), (QStringList{"G", "P", "N"}));
    EXPECT_EQ(g->getTaskNameComponents(), QStringList{"G"});
    // A prefix ends with the separator but without a blank after it, so a caller that appends the
    // task name has to add the blank.
    EXPECT_EQ(n->getPrefixTaskName(), "G " + sep + " P " + sep);
    EXPECT_EQ(p->getPrefixTaskName(), "G " + sep);
    EXPECT_EQ(g->getPrefixTaskName(), "");
    // Checked separately because Qt compares a null string and an empty one as equal, so the line
    // above would pass for either.
    EXPECT_FALSE(g->getPrefixTaskName().isNull());
    EXPECT_EQ(n->getPrefixTaskNameComponents(), (QStringList{"G", "P"}));
    EXPECT_EQ(p->getPrefixTaskNameComponents(), QStringList{"G"});
    // A top-level task gives no list at all, not an empty one, so callers have to test for a value
    // before reading it.
    EXPECT_FALSE(g->getPrefixTaskNameComponents().has_value());
    EXPECT_EQ(n->getFullTaskNameForExport(), "G > P > N");
    EXPECT_EQ(p->getFullTaskNameForExport(), "G > P");
    EXPECT_EQ(g->getFullTaskNameForExport(), "G");
    EXPECT_EQ(n->getArrayOfTaskNameComponents(), (QStringList{"G", "P", "N"}));
    EXPECT_EQ(n->getArrayOfTaskNameComponents_fullLength(), (QStringList{"G", "P", "N"}));
    // The full-length variant pads missing tiers with empty strings at the end, so the result has
    // three entries and index 1 is the second tier even for a top-level task.
    EXPECT_EQ(p->getArrayOfTaskNameComponents_fullLength(), (QStringList{"G", "P", ""}));
    EXPECT_EQ(g->getArrayOfTaskNameComponents_fullLength(), (QStringList{"G", "", ""}));
}

TEST_F(TaskPathTest, RecentTaskPathsAreShortenedToTheirWidths)
{
    const QString b = QStringLiteral("  ") + QChar(0x232A);
    // One character of the 15-point font is 5.625 points wide here.
    ASSERT_DOUBLE_EQ(unit(), 5.625);
    struct Case
    {
        const char* name;
        int g, p, n;              // lengths of the names; g = 0: two tiers (p, n)
        double tg, tp, tn;        // widths truncated to; 0: unchanged
    };
    // At 5.625 points a character, 40 characters take 225 points. In the shortened rows the widths
    // add up to 735 points for three names and 750 for two. Example: names of 100, 70 and 20
    // characters leave 735 - 112.5 = 622.5 points beside the task, and parent and grandparent get
    // 311.25 each. With a long task, 335 points go to it and 400 to the two others.
    const std::vector<Case> cases = {
        {"three names that fit", 40, 40, 40, 0, 0, 0},
        {"short task, long grandparent", 100, 20, 20, 510, 0, 0},
        {"short task, long parent and grandparent", 100, 70, 20, 311.25, 311.25, 0},
        {"long task, short parent", 50, 20, 70, 287.5, 0, 335},
        {"long task, long parent", 50, 50, 70, 200, 200, 335},
        {"two names that fit", 0, 70, 60, 0, 0, 0},
        {"two names, short task", 0, 110, 60, 0, 412.5, 0},
        {"two names, long task", 0, 70, 100, 0, 250, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString g(c.g, u'g');
        const QString p(c.p, u'p');
        const QString n(c.n, u'n');
        // With two tiers the parent p is itself the top-level task, so top and mid are the same
        // task and no grandparent is made.
        HVCDTask* top = task(c.g > 0 ? g : p);
        HVCDTask* mid = c.g > 0 ? child(p, top) : top;
        HVCDTask* leaf = child(n, mid);
        auto shown = [&](const QString& text, double to) { return to > 0 ? truncated(text, to) : text; };
        if (c.g > 0) {
            EXPECT_EQ(leaf->getFullTaskNameForRecentTasks(), shown(g, c.tg) + b + shown(p, c.tp) + b + shown(n, c.tn));
        } else {
            EXPECT_EQ(leaf->getFullTaskNameForRecentTasks(), shown(p, c.tp) + b + shown(n, c.tn));
        }
    }
    // 400 characters would take 2250 points, far more than the paths above may use, yet the name
    // of a top-level task comes back whole.
    HVCDTask* lone = task(QString(400, u'x'));
    EXPECT_EQ(lone->getFullTaskNameForRecentTasks(), lone->taskName());
}

TEST_F(TaskPathTest, NamesByUUID)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    const QHash<QString, QString> names = HVCDTask::getTaskNamesAndIDs_inContext(context());
    EXPECT_EQ(names, (QHash<QString, QString>{{a->uuid(), "A"}, {b->uuid(), "B"}}));
    // Two tasks now share a uuid. The table keeps one entry for it, with the name of "B", so the
    // number of entries can be smaller than the number of tasks.
    b->setUuid(a->uuid());
    EXPECT_EQ(HVCDTask::getTaskNamesAndIDs_inContext(context()), (QHash<QString, QString>{{a->uuid(), "B"}}));
}

// P (own set 2017-01-10) > C archived (2016-12-01) > G (2017-02-03); lone task L without sets.
class DayRangeTest : public TimingFixture
{
protected:
    // Only C is archived. G below it is not, which is why its February set still counts when
    // archived tasks are left out.
    void SetUp() override
    {
        p = task("P");
        finished(p, utcDate(2017, 1, 10, 9), utcDate(2017, 1, 10, 10));
        c = child("C", p);
        g = child("G", c);
        finished(c, utcDate(2016, 12, 1, 9), utcDate(2016, 12, 1, 10));
        finished(g, utcDate(2017, 2, 3, 9), utcDate(2017, 2, 3, 10));
        c->setIsArchived(true);
        l = task("L");
    }
    // Takes the mode as a number: 3 counts archived and current tasks, 2 the current ones, 1 the
    // archived ones and 0 none. The setting is global, so a test sets it before asking for a
    // range.
    void show(qint64 mode) { HVUserDefaults2::setShowTasks(HVShowTasks(mode)); }
    HVCDTask *p, *c, *g, *l;
};

TEST_F(DayRangeTest, RangeOfATaskAndItsDescendants)
{
    show(3);
    EXPECT_EQ(p->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(context(), false),
              (HVDayRange{20161201, 20170203}));
    show(2);  // the archived child's sets drop out; the task's own sets always count
    EXPECT_EQ(p->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(context(), false),
              (HVDayRange{20170110, 20170203}));
    // Ignoring the archive state brings back the December set of C although mode 2 is still in
    // force.
    EXPECT_EQ(p->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildrenIgnoringArchive(true),
              (HVDayRange{20161201, 20170203}));
    // Mode 1 keeps C (1 December) and drops G (3 February). P is not archived, but its own set of
    // 10 January still counts and becomes the end of the range.
    show(1);
    EXPECT_EQ(p->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(context(), false),
              (HVDayRange{20161201, 20170110}));
    // In mode 0 not even the task's own set counts. The result is the empty range, whose first day
    // 99999999 lies above its last day 0; callers must recognise it before using the ends as
    // dates.
    show(0);
    EXPECT_EQ(p->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(context(), false),
              (HVDayRange{99999999, 0}));
    show(3);
    EXPECT_EQ(l->getEarliestAndLatestHVYearMonthDayOfThisTaskAndAllChildren_inContext(context(), false),
              (HVDayRange{99999999, 0}));
}

TEST_F(DayRangeTest, RangesOfListsAndOfAllData)
{
    // HVDayRange carries two kinds of values: dates written as year, month and day in one number,
    // and day numbers as here. The two must not be mixed or compared.
    const qint64 dec1 = dayNumber(2016, 12, 1);
    const qint64 jan10 = dayNumber(2017, 1, 10);
    const qint64 feb3 = dayNumber(2017, 2, 3);
    show(2);
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks({p}, context()), (HVDayRange{20170110, 20170203}));
    // C is archived, but it is asked for directly, so its own December set counts in mode 2.
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks({c}, context()), (HVDayRange{20161201, 20170203}));
    // Without sets, or with a mode that shows nothing: today (5 March 2017).
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks({l}, context()), (HVDayRange{20170305, 20170305}));
    show(0);
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks({p}, context()), (HVDayRange{20170305, 20170305}));

    // Day numbers of a list: all descendants whatever the mode.
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDateOfTasks({p}, context()), (HVDayRange{dec1, feb3}));
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDateOfTasks({g, l}, context()), (HVDayRange{feb3, feb3}));
    // Without sets this function returns no value, whereas the year-month-day variant above falls
    // back to today.
    EXPECT_FALSE(HVCDTask::getEarliestAndLatestHVDateOfTasks({l}, context()).has_value());
    EXPECT_FALSE(HVCDTask::getEarliestAndLatestHVDateOfTasks({}, context()).has_value());

    show(3);
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDate_inContext(context()), (HVDayRange{dec1, feb3}));
    show(2);
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDate_inContext(context()), (HVDayRange{jan10, feb3}));
    // Over the whole data there is no task whose own sets count regardless, so mode 1 leaves C
    // alone and both ends are 1 December.
    show(1);
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDate_inContext(context()), (HVDayRange{dec1, dec1}));
    show(0);
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDate_inContext(context()), (HVDayRange{99999999, 0}));

    show(3);
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVUserDefaults2::setSelectedTaskInDataSelection(g->uuid());
    EXPECT_EQ(HVCDTask::getEarliestAndLatestHVDateOfSelectedTasks_inContext(context()), (HVDayRange{feb3, feb3}));
    // The selected task has no sets, so there is no value, as for a list without sets.
    HVUserDefaults2::setSelectedTaskInDataSelection(l->uuid());
    EXPECT_FALSE(HVCDTask::getEarliestAndLatestHVDateOfSelectedTasks_inContext(context()).has_value());
}

TEST_F(DayRangeTest, ColourTableHasOneDotPerTaskAndDay)
{
    show(3);
    HVCDTask* t = task("T");
    HVCDTask* u = child("U", t);
    // T and its child U both have a set on 15 December. T must still get a single dot for that
    // day, since the days of a task and its descendants are merged.
    finished(t, utcDate(2016, 12, 15, 9), utcDate(2016, 12, 15, 10));
    finished(u, utcDate(2016, 12, 15, 11), utcDate(2016, 12, 15, 12));
    finished(u, utcDate(2016, 11, 30, 11), utcDate(2016, 11, 30, 12));
    finished(u, utcDate(2017, 1, 2, 11), utcDate(2017, 1, 2, 12));
    finished(u, utcDate(2017, 2, 1, 11), utcDate(2017, 2, 1, 12));  // beyond the table: the task's walk ends
    // A task whose first day lies before the table gives no dots at all.
    HVCDTask* v = task("V");
    finished(v, utcDate(2016, 10, 5, 9), utcDate(2016, 10, 5, 10));
    finished(v, utcDate(2016, 12, 20, 9), utcDate(2016, 12, 20, 10));
    // The range touches November, December and January, so the table has three months with indexes
    // 0 to 2.
    const HVDayRange range{20161130, 20170102};

    // Flattens the table to "month index/day:task". Months count from 0 at the start of the range
    // and days from 1, so "1/15" is 15 December. Walking by month and day fixes the order of the
    // expected lists.
    auto dotsOf = [](const HVTaskColorTable& table) {
        QStringList dots;
        for (qsizetype m = 0; m < table.size(); ++m)
            for (qsizetype d = 0; d < table[m].size(); ++d)
                for (const HVTaskDayDot& dot : table[m][d])
                    dots.append(QStringLiteral("%1/%2:%3").arg(m).arg(d + 1).arg(dot.taskID));
        return dots;
    };
    const QString T = t->uuid();
    const QString U = u->uuid();

    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVTaskColorTable table = HVCDTask::getTaskColorsAndTaskIDsOfTasks({t, v}, range, context());
    // An assertion that ends the test, because table[1][14] is read further down. Months have 31
    // entries whatever their length, so a day is found at index day - 1.
    ASSERT_EQ(table.size(), 3);
    for (const auto& month : table)
        EXPECT_EQ(month.size(), 31);
    EXPECT_EQ(dotsOf(table), (QStringList{"0/30:" + T, "1/15:" + T, "2/2:" + T}));
    EXPECT_EQ(table[1][14].first().taskColor, ColorAdditions::colorFromInt(t->taskColor()));

    // State 2: a task with a selected descendant leaves the dots to it.
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    // Both tasks carry the flag, so T has a selected descendant and yields. U has sets on the same
    // three days, and the lists differ from the first one in the task alone.
    t->setTaskIsSelected(true);
    u->setTaskIsSelected(true);
    EXPECT_EQ(dotsOf(HVCDTask::getTaskColorsAndTaskIDsOfTasks({t, u}, range, context())),
              (QStringList{"0/30:" + U, "1/15:" + U, "2/2:" + U}));
    // State 3: only tasks shown in the tree without shown children.
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    EXPECT_EQ(dotsOf(HVCDTask::getTaskColorsAndTaskIDsOfTasks({t, u}, range, context())),
              (QStringList{"0/30:" + U, "1/15:" + U, "2/2:" + U}));

    // A range whose end lies before its start gives an empty table and not one with empty months.
    EXPECT_TRUE(HVCDTask::getTaskColorsAndTaskIDsOfTasks({t}, HVDayRange{20170102, 20161130}, context()).isEmpty());
}

} // namespace
