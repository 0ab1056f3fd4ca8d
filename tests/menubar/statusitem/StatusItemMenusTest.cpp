// The menu of running timings and recent tasks: its entries and keys, the submenus filled
// when they open, and what their items do.
#include "StatusItemTestSupport.h"

#include "menubar/statusitem/menu/StatusItemMenuView.h"
#include "model/store/HVUndoManager.h"
#include "util/colours/HVColorManager.h"

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QWidgetAction>

namespace {

using Item = StatusItemMenuItem;
using Kind = StatusItemMenuItem::Kind;

// Records the notifications the menu posts, with their objects.
class MenuNotifications
{
public:
    // One observer is registered for each of the three names, with no particular sender asked for.
    // The callback captures this, so the recorder has to stay at one address while it listens; its
    // QObject member already rules out copying.
    MenuNotifications()
    {
        for (const QString& name : {StatusItemNames::kRecentTaskClicked, StatusItemNames::kRecentTaskAlternateClicked,
                                    TimerNames::kTimeUpdateNotification})
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, nullptr, [this](const Notification& n) {
                posted.push_back({n.name, n.object});
            });
    }
    // Nothing empties this list during a test. Objects are kept as bare addresses, for comparison
    // and not for use, so an entry may outlive its object.
    std::vector<std::pair<QString, const void*>> posted;
    // Tells whether the pair was posted at some time in the test, not whether it came from the
    // latest step. A second check for the same name and object would therefore prove nothing new.
    bool has(const QString& name, const void* object) const
    {
        return std::find(posted.begin(), posted.end(), std::make_pair(name, object)) != posted.end();
    }

private:
    // Declared after posted, so it is destroyed before it and the list is still there while the
    // owner of the observers goes away.
    QObject m_owner;
};

// Leaves out hidden items and writes separators as "---", so one comparison covers order, grouping
// and visibility. Alternates are not hidden at this level and appear right after their entries.
QStringList titles(const QList<Item>& items)
{
    QStringList result;
    for (const Item& item : items)
        if (!item.hidden)
            result << (item.kind == Kind::Separator ? QStringLiteral("---") : item.title);
    return result;
}

// Returns a copy, so it can be used on the temporary list that submenu() returns. Hidden items are
// found too. A missing title is recorded as a failure and gives a default item, and the test goes
// on with that.
Item titled(const QList<Item>& items, const QString& title)
{
    for (const Item& item : items)
        if (item.title == title)
            return item;
    ADD_FAILURE() << "no item " << title.toStdString();
    return {};
}

// The result points into the list passed in, so the list has to live as long as the pointer is
// used. It is null when no item is of this kind, and the first one wins if there are several.
const Item* find(const QList<Item>& items, Kind kind)
{
    for (const Item& item : items)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

class StatusItemMenusTest : public StatusItemFixture
{
protected:
    void SetUp() override
    {
        writing = makeTask(QStringLiteral("Writing"));
        // Puts Reading a second after Writing, so the two do not tie in the order of recent tasks.
        advance(1);
        reading = makeTask(QStringLiteral("Reading"));
        save();
        makeStatusItem();
    }
    // The items of a submenu opened from `timing`'s entry.
    QList<Item> submenu(const QString& title, HVCDTiming* timing) { return menus().submenuItems(title, timing); }
    Date startOf(HVCDTiming* timing) { return timing->startDate().value(); }

    HVCDTask* writing = nullptr;
    HVCDTask* reading = nullptr;
    // Built together with the fixture object, so it is already listening while SetUp() runs.
    MenuNotifications notifications;
};

TEST_F(StatusItemMenusTest, TwelveEntriesGetTheKeysOneToNineAndZeroThenNone)
{
    QList<ManagedObject*> entries;
    // Twelve is two more than there are digit keys, so the list also covers the entries that are
    // left without a key.
    for (int i = 0; i < 12; ++i)
        entries << makeTask(QStringLiteral("Task %1").arg(i));
    const QList<Item> items = menus().createStackMenuWithRunningTimingsAndMostRecentTasks(entries);
    QStringList keys;
    QStringList alternateKeys;
    for (const Item& item : items) {
        // Entries and alternates are gathered separately, each in menu order, so that both can be
        // held against the same list of keys.
        if (item.kind == Kind::RecentTask)
            keys << item.keyEquivalent;
        if (item.kind == Kind::RecentTaskAlternate) {
            alternateKeys << item.keyEquivalent;
            EXPECT_TRUE(item.isAlternate);
        }
    }
    const QStringList expected{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                               QStringLiteral("9"), QStringLiteral("0"), QString(),           QString()};
    EXPECT_EQ(keys, expected);
    // An alternate has the same key as its entry. The Ctrl modifier tells them apart when a key is
    // pressed.
    EXPECT_EQ(alternateKeys, expected);

    // The strip's menu: the key 3 chooses the third entry, Ctrl and 3 its alternate.
    StatusItemMenuView view(menus(), StatusItemMenuView::Form::Strip);
    view.setItems(items);
    QTest::keyClick(&view, Qt::Key_3);
    EXPECT_TRUE(notifications.has(StatusItemNames::kRecentTaskClicked, entries[2]));
    QTest::keyClick(&view, Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(notifications.has(StatusItemNames::kRecentTaskAlternateClicked, entries[2]));
    // Ctrl held shows the alternates in place of the entries.
    QTest::keyPress(&view, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(view.showsAlternates());
    // The second argument chooses between the alternate and the entry of a key. Both actions exist
    // at the same time, and holding Ctrl just swaps which one is visible.
    EXPECT_TRUE(view.actionForKey(QStringLiteral("1"), true)->isVisible());
    EXPECT_FALSE(view.actionForKey(QStringLiteral("1"), false)->isVisible());
    QTest::keyRelease(&view, Qt::Key_Control);
    EXPECT_FALSE(view.showsAlternates());
}

TEST_F(StatusItemMenusTest, TheMenuOfARunningTimingAndARecentTask)
{
    HVCDTiming* timing = startTimer(writing);
    // The note is what turns the entry into "Edit note of Timing". The timing of Reading further
    // down has none and gets "Add note to Timing".
    timing->setNote(QStringLiteral("draft"));
    save();
    // Takes the menu through the model to the presenter, while the later parts of this test ask
    // menus() for the items directly.
    model().showRecentTasks();
    ASSERT_EQ(presenter->menus.size(), 1u);
    const QList<Item>& items = presenter->menus.front();
    // The entries keep their two-line titles: an almost empty first line, the path on the second.
    EXPECT_EQ(titles(items), (QStringList{QStringLiteral("Recent tasks:"), QStringLiteral("---"), QStringLiteral(" \n Writing"),
                                          QStringLiteral(" \nAdd Timing to Writing"), QStringLiteral("Edit note of Timing"),
                                          QStringLiteral("Assign to Task"), QStringLiteral("Move start back in time"),
                                          QStringLiteral("Stop timer"), QStringLiteral("---"), QStringLiteral(" \n Reading"),
                                          QStringLiteral(" \nAdd Timing to Reading"), QStringLiteral("---"),
                                          QStringLiteral("Quit Horavant")}));
    EXPECT_TRUE(items[0].smallHeader) << "a running timing comes first";
    EXPECT_FALSE(items[0].enabled);
    // Counted in the list above, 2 is the running timing, 3 its alternate, 4 to 7 its own
    // commands, and 9 the recent task that is not running.
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[9].checked);
    // The submenu is named here and not yet filled. The same name is what submenuItems() is given
    // when the submenu opens.
    EXPECT_EQ(items[5].submenuTitle, StatusItemMenus::kAssignToTaskMenu);
    EXPECT_EQ(items[6].submenuTitle, StatusItemMenus::kSetAheadMenu);
    EXPECT_EQ(items[7].submenuTitle, StatusItemMenus::kStopTimerMenu);

    timerController->toggleTask(writing, true);
    timing = startTimer(reading);
    const QList<Item> fresh = menus().recentTasksMenuItems();
    EXPECT_EQ(find(fresh, Kind::AddNote)->title, QStringLiteral("Add note to Timing"));
    // Without running timings the large header and no separator after it.
    timerController->toggleTask(reading, true);
    const QList<Item> plain = menus().recentTasksMenuItems();
    EXPECT_FALSE(plain[0].smallHeader);
    EXPECT_EQ(plain[1].kind, Kind::RecentTask);
    // Even an empty list of entries gives a header, and it is the large one.
    EXPECT_FALSE(menus().createStackMenuWithRunningTimingsAndMostRecentTasks({})[0].smallHeader);
}

TEST_F(StatusItemMenusTest, WhileTheMenuIsOpenAndBrieflyAfterItIsNotShownAgain)
{
    model().showRecentTasks();
    // The presenter just records menus, so opening and closing are reported by hand here, as a
    // real menu would do.
    menus().recentTasksMenuWillOpen();
    model().showRecentTasks();
    EXPECT_EQ(presenter->menus.size(), 1u);
    // The pause counts from the closing: after 0.1 s the menu is still held back, and after 0.25 s
    // in all it is shown again.
    menus().recentTasksMenuDidClose();
    advance(0.1);
    model().showRecentTasks();
    EXPECT_EQ(presenter->menus.size(), 1u);
    advance(0.15);
    model().showRecentTasks();
    EXPECT_EQ(presenter->menus.size(), 2u);
}

TEST_F(StatusItemMenusTest, TheStopSubmenuOffersOnlyStopsAfterTheStart)
{
    HVCDTiming* timing = startTimer(writing);
    // Seven minutes in, a stop 10 minutes ago would lie before the start, so it is not offered.
    advance(7 * 60);
    EXPECT_EQ(titles(submenu(StatusItemMenus::kStopTimerMenu, timing)),
              (QStringList{QStringLiteral("2 minutes ago"), QStringLiteral("5 minutes ago"), QStringLiteral("Delete timing")}));
    // Makes it 10 minutes and 5 seconds, so "10 minutes ago" now falls 5 seconds after the start.
    advance(3 * 60 + 5);
    EXPECT_EQ(titles(submenu(StatusItemMenus::kStopTimerMenu, timing)),
              (QStringList{QStringLiteral("2 minutes ago"), QStringLiteral("5 minutes ago"), QStringLiteral("10 minutes ago"),
                           QStringLiteral("Delete timing")}));
}

TEST_F(StatusItemMenusTest, TheSleepAndWakeStopsFollowTheSleepSetting)
{
    HVCDTiming* timing = startTimer(writing);
    advance(3600);
    // The stops at sleep and wake are offered while this setting is on. Turning it off below
    // removes both, although the sleep and the wake have not changed.
    HVUserDefaults2::setTimingWhenSleeping(true);
    model().receiveSleepNote();
    timerController->stopTimer();
    advance(1800);
    model().wakeFromSleep();
    advance(95);
    // The wake was 95 s ago, which reads 1m 35s. The sleep was 1800 s before that, so 1895 s or
    // 31m 35s.
    QStringList shown = titles(submenu(StatusItemMenus::kStopTimerMenu, timing));
    EXPECT_TRUE(shown.contains(QStringLiteral("1m 35s ago (last system wake)"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("31m 35s ago (last system sleep)")));
    // 95 seconds is less than the 120 of "2 minutes ago", so the wake comes before the fixed
    // choices.
    EXPECT_EQ(shown.indexOf(QStringLiteral("1m 35s ago (last system wake)")), 0) << "sorted by how long ago";

    HVUserDefaults2::setTimingWhenSleeping(false);
    shown = titles(submenu(StatusItemMenus::kStopTimerMenu, timing));
    EXPECT_FALSE(shown.join(QString()).contains(QStringLiteral("system")));
    // The item itself still exists and is marked by its tag as not to be offered.
    EXPECT_EQ(menus().stopWhenPutToSleep().tag, StatusItemMenus::kExcludedTag);
}

TEST_F(StatusItemMenusTest, TheSetAheadSpecials)
{
    // Both distances are seconds before the start of the running timing: 0 means there is no such
    // event, and a negative wake comes after the start. A null title expects the special to be
    // hidden. The offered move is one second shorter than the gap, so 90 gives 89, shown as 1m
    // 29s, and the start stays just after the earlier event. A wake is offered when it is closer
    // than the last timing: 50 against 90 is, 200 against 90 is not.
    const struct { const char* what; double lastEndBeforeStart; double wakeBeforeStart; const char* lastTitle;
                   qint64 lastTag; const char* wakeTitle; qint64 wakeTag; } cases[] = {
        {"a last timing 10 s before: none", 10, 0, nullptr, 0, nullptr, 0},
        {"a last timing 90 s before", 90, 0, "1m 29s (end of last timing)", 89, nullptr, 0},
        {"a wake 30 s after the start: none", 0, -30, nullptr, 0, nullptr, 0},
        {"a wake 100 s before, no last timing", 0, 100, nullptr, 0, "1m 39s (last system wake)", 99},
        {"the wake closer than the last timing", 90, 50, "1m 29s (end of last timing)", 89, "49 seconds (last system wake)", 49},
        {"the wake farther than the last timing", 90, 200, "1m 29s (end of last timing)", 89, nullptr, 0},
        {"hours", 3605, 0, "1h 0m 4s (end of last timing)", 3604, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Timings of the case before would otherwise be found as the last timing of this one.
        for (HVCDTiming* t : HVCDTiming::getAllTimings_inContext(context()))
            context()->deleteObject(t);
        save();
        // Moves a wake left over from the case before about a day back. In the last case it is
        // then farther away than the timing 3605 s before and stays hidden.
        advance(86400);
        // The timing started a few seconds ago.
        const Date start = clock().now().addingTimeInterval(-5);
        // The last timing is ten minutes long. Only its end matters, and that lies the wanted
        // distance before the start.
        if (c.lastEndBeforeStart > 0)
            makeTiming(reading, start.addingTimeInterval(-c.lastEndBeforeStart - 600),
                       start.addingTimeInterval(-c.lastEndBeforeStart));
        if (c.wakeBeforeStart != 0) {
            // wakeFromSleep() is given no time, so the clock has to stand at the moment of waking
            // when it is called.
            clock().setNow(start.addingTimeInterval(-c.wakeBeforeStart));
            model().wakeFromSleep();
            // Normally brings the clock back to 5 s after the start. With a wake 30 s after the
            // start the clock is already later and stays there, so that time does not run back
            // past the wake.
            clock().setNow(std::max(start.addingTimeInterval(5), clock().now()));
        }
        // The timing is created as starting now and then given the start the case needs, after the
        // clock has reached its final position.
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(writing, 0, context());
        timing->setStartDate(start);
        save();
        const QList<Item> items = submenu(StatusItemMenus::kSetAheadMenu, timing);
        // The number of items is the same in every case: specials that do not apply are hidden,
        // not left out.
        EXPECT_EQ(items.size(), 10) << c.what << ": the hidden specials are there too";
        // These refer to the menu's own items, which the submenu() call above has just brought up
        // to date for this timing.
        const Item& last = menus().setAheadSinceLastTiming();
        const Item& wake = menus().setAheadSinceWoke();
        EXPECT_EQ(!last.hidden, c.lastTitle != nullptr) << c.what;
        EXPECT_EQ(!wake.hidden, c.wakeTitle != nullptr) << c.what;
        if (c.lastTitle) {
            EXPECT_EQ(last.title, QString::fromLatin1(c.lastTitle)) << c.what;
            EXPECT_EQ(last.tag, c.lastTag) << c.what;
        }
        if (c.wakeTitle) {
            EXPECT_EQ(wake.title, QString::fromLatin1(c.wakeTitle)) << c.what;
            EXPECT_EQ(wake.tag, c.wakeTag) << c.what;
        }
        timerController->stopTiming(timing, true);
    }
}

TEST_F(StatusItemMenusTest, TheAssignSubmenuShowsTheTreeOnlyWithTwoRecentTasks)
{
    HVCDTask* alone = nullptr;
    {
        // One task only: the header and no tree.
        context()->deleteObject(reading);
        save();
        alone = writing;
        HVCDTiming* timing = startTimer(alone);
        EXPECT_EQ(titles(submenu(StatusItemMenus::kAssignToTaskMenu, timing)), QStringList{QStringLiteral("Recent tasks:")});
        timerController->toggleTask(alone, true);
    }
    // Gives the tree three situations: Design is a current child, Old is an archived child beside
    // it, and Empty has nothing but an archived child.
    HVCDTask* project = makeTask(QStringLiteral("Project"));
    HVCDTask* design = makeTask(QStringLiteral("Design"), project);
    HVCDTask* archived = makeTask(QStringLiteral("Old"), project);
    archived->setIsArchived(true);
    HVCDTask* empty = makeTask(QStringLiteral("Empty"));
    HVCDTask* gone = makeTask(QStringLiteral("Gone"), empty);
    gone->setIsArchived(true);
    save();
    HVCDTiming* timing = startTimer(alone);
    const QList<Item> items = submenu(StatusItemMenus::kAssignToTaskMenu, timing);
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0].kind, Kind::Label);
    // The recent tasks except the timing's own, then the tree.
    const Item* designItem = nullptr;
    const Item* projectItem = nullptr;
    const Item* emptyItem = nullptr;
    bool separator = false;
    // The separator divides the list, with recent tasks before it and the tree after it. The same
    // task may stand in both, so the flag decides which occurrence is meant.
    for (const Item& item : items) {
        if (item.kind == Kind::Separator)
            separator = true;
        // Compared by its ending because a recent task is titled with its path, the parent's name
        // coming first. Tasks in the tree carry their bare name.
        if (!separator && item.kind == Kind::AssignTask && item.title.endsWith(QStringLiteral("Design")))
            designItem = &item;
        if (separator && item.title == QStringLiteral("Project"))
            projectItem = &item;
        if (separator && item.title == QStringLiteral("Empty"))
            emptyItem = &item;
        // Limited to the recent part. The tree may well contain the task the timing belongs to.
        EXPECT_FALSE(!separator && item.title == QStringLiteral("Writing")) << "not the timing's own task";
    }
    ASSERT_TRUE(separator);
    ASSERT_TRUE(designItem);
    // The item carries the task's id, five bars and the timing's id in one string, which is the
    // form assignTask() takes apart again.
    EXPECT_EQ(designItem->assignment, design->uuid() + QStringLiteral("|||||") + timing->uuid());
    ASSERT_TRUE(projectItem);
    EXPECT_EQ(projectItem->kind, Kind::TaskGroup);
    EXPECT_EQ(titles(projectItem->children), QStringList{QStringLiteral("Design")}) << "archived children left out";
    ASSERT_TRUE(emptyItem);
    // A task whose children are all archived still counts as a group, even though it has no
    // children to show.
    EXPECT_EQ(emptyItem->kind, Kind::TaskGroup);
    EXPECT_TRUE(emptyItem->children.isEmpty()) << "no current child: no submenu";
}

TEST_F(StatusItemMenusTest, AssigningRefusesTheOwnTaskAParentAndAMissingTask)
{
    HVCDTask* project = makeTask(QStringLiteral("Project"));
    HVCDTask* design = makeTask(QStringLiteral("Design"), project);
    save();
    HVCDTiming* timing = startTimer(writing);
    // Builds the string the way the submenu does. It captures timing by reference, so the timing
    // has to be set before the first call.
    const auto assignment = [&](HVCDTask* task) { return task->uuid() + QStringLiteral("|||||") + timing->uuid(); };
    // Four reasons to refuse: the task the timing already has, a task with a child, an unknown
    // task id and an unknown timing id.
    for (const QString& refused : {assignment(writing), assignment(project),
                                   QStringLiteral("nope|||||") + timing->uuid(),
                                   reading->uuid() + QStringLiteral("|||||nope")}) {
        // Reset for each case, so that the count of one belongs to this attempt alone.
        feedback.reset();
        menus().assignTask(refused);
        EXPECT_EQ(feedback.refusalCount(), 1) << refused.toStdString();
        EXPECT_EQ(timing->task(), writing);
    }
    feedback.reset();
    // Without the five bars the text is no assignment at all. It is dropped silently, whereas a
    // well-formed string with a wrong id is refused.
    menus().assignTask(QStringLiteral("just text"));
    EXPECT_EQ(feedback.refusalCount(), 0) << "not an assignment: ignored";

    menus().assignTask(assignment(design));
    EXPECT_EQ(timing->task(), design);
    // The accepted assignment leaves a named undo step and no unsaved changes.
    EXPECT_EQ(delegate->undoManager()->undoActionName(), StatusItemNames::kAssignTaskAction);
    EXPECT_FALSE(context()->hasChanges()) << "saved";
}

TEST_F(StatusItemMenusTest, MovingTheStartBackIsOneUndoStep)
{
    HVCDTiming* timing = startTimer(writing);
    const Date start = startOf(timing);
    advance(60);
    menus().perform(titled(submenu(StatusItemMenus::kSetAheadMenu, timing), QStringLiteral("5 minutes")), timing);
    // The five minutes count from the old start and not from now, so the minute that has passed
    // makes no difference.
    EXPECT_EQ(startOf(timing), start.addingTimeInterval(-300));
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Move Start of Timer Back 5 Minutes"));
    // The sender of the notification is the model, not the menus object that carried out the move.
    EXPECT_TRUE(notifications.has(TimerNames::kTimeUpdateNotification, &model()));
    EXPECT_FALSE(context()->hasChanges());
}

// A menu left open while the timer was stopped elsewhere must not move the start of the
// finished timing.
TEST_F(StatusItemMenusTest, MovingTheStartOfATimingThatStoppedMeanwhileIsRefused)
{
    HVCDTiming* timing = startTimer(writing);
    advance(600);
    // Fetched while the timing still runs, as in an open menu. The start is read after stopping,
    // so the final comparison shows the effect of the refused move alone.
    const QList<Item> items = submenu(StatusItemMenus::kSetAheadMenu, timing);
    timerController->toggleTask(writing, true);
    const Date start = startOf(timing);
    feedback.reset();
    menus().perform(titled(items, QStringLiteral("5 minutes")), timing);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_EQ(startOf(timing), start);
}

TEST_F(StatusItemMenusTest, StoppingMinutesAgoAndDeleting)
{
    HVCDTiming* timing = startTimer(writing);
    advance(600);
    menus().perform(titled(submenu(StatusItemMenus::kStopTimerMenu, timing), QStringLiteral("2 minutes ago")), timing);
    EXPECT_FALSE(timing->running());
    // The clock stands still between the stop and this line, so the end can be compared exactly:
    // 120 seconds before now.
    EXPECT_EQ(timing->endDate(), clock().now().addingTimeInterval(-120));
    feedback.reset();
    // Goes around the submenu and calls the stop directly. The method checks for itself that the
    // timing still runs and does not rely on the menu having offered it.
    menus().stopTimerXMinutesAgo(120, timing);
    EXPECT_EQ(feedback.refusalCount(), 1) << "no longer runs";

    HVCDTiming* second = startTimer(reading);
    advance(60);
    // Deleting is the last item of the stop submenu, which holds even for a timing too short for
    // some of the stops.
    const Item deleteItem = submenu(StatusItemMenus::kStopTimerMenu, second).last();
    EXPECT_EQ(deleteItem.kind, Kind::DeleteTiming);
    menus().perform(deleteItem, second);
    EXPECT_TRUE(second->isDeleted());
    EXPECT_EQ(delegate->undoManager()->undoActionName(), StatusItemNames::kDeleteTimingAction);
    feedback.reset();
    // The first timing has ended, and a finished timing cannot be deleted this way: the call is
    // refused and the timing stays.
    menus().deleteTimingStop(timing);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_FALSE(timing->isDeleted());
}

TEST_F(StatusItemMenusTest, ChoosingEntriesNotesAndQuit)
{
    HVCDTiming* timing = startTimer(writing);
    const QList<Item> items = menus().recentTasksMenuItems();
    // In this menu 2 is the running timing and 3 its alternate. The first posts the timing itself,
    // the second its task.
    menus().perform(items[2]);
    EXPECT_TRUE(notifications.has(StatusItemNames::kRecentTaskClicked, timing));
    menus().perform(items[3]);
    EXPECT_TRUE(notifications.has(StatusItemNames::kRecentTaskAlternateClicked, writing))
        << "the alternate of a timing stands for its task";
    // The timing has no note, so the item is of the kind AddNote. It hands the request on with the
    // timing it belongs to.
    menus().perform(*find(items, Kind::AddNote));
    ASSERT_EQ(addNote.requests.size(), 1u);
    EXPECT_EQ(addNote.requests[0].type, 1);
    EXPECT_EQ(addNote.requests[0].timing, timing);
    EXPECT_FALSE(addNote.requests[0].considerModifierKeys);

    timerController->toggleTask(writing, true);
    menus().perform(items.last());
    EXPECT_EQ(eventLoopExits, 1) << "Quit is an explicit quit";
}

TEST_F(StatusItemMenusTest, TheTrayMenuListsTheAlternatesInASubmenuOfTheirOwn)
{
    startTimer(writing);
    StatusItemMenuView view(menus(), StatusItemMenuView::Form::Tray);
    // Uses the same items as the strip's menu. The tray form shows them differently: titles become
    // a single line, and the key follows after a tab.
    view.setItems(menus().recentTasksMenuItems());
    QStringList top;
    QAction* alternates = nullptr;
    for (QAction* action : view.actions()) {
        top << (action->isSeparator() ? QStringLiteral("---") : action->text());
        if (action->text() == QStringLiteral("Add Timing to"))
            alternates = action;
    }
    // The alternates are missing from their places behind Writing and Reading. They are gathered
    // under "Add Timing to", ahead of the last separator and Quit.
    EXPECT_EQ(top, (QStringList{QStringLiteral("Recent tasks:"), QStringLiteral("---"), QStringLiteral("Writing\t1"),
                                QStringLiteral("Add note to Timing"),
                                QStringLiteral("Assign to Task"), QStringLiteral("Move start back in time"),
                                QStringLiteral("Stop timer"), QStringLiteral("---"), QStringLiteral("Reading\t2"),
                                QStringLiteral("Add Timing to"), QStringLiteral("---"), QStringLiteral("Quit Horavant")}));
    ASSERT_TRUE(alternates && alternates->menu());
    // The header is drawn by its own view, the small one since a running timing comes first.
    auto* header = qobject_cast<QWidgetAction*>(view.actions().first());
    ASSERT_TRUE(header && header->defaultWidget());
    EXPECT_EQ(header->defaultWidget()->size(), QSize(150, 18));
    EXPECT_FALSE(header->isEnabled());
    QStringList inside;
    for (QAction* action : alternates->menu()->actions())
        inside << action->text();
    EXPECT_EQ(inside, (QStringList{QStringLiteral("Writing\tCtrl+1"), QStringLiteral("Reading\tCtrl+2")}));
    // The second action is Reading, which is not running. Its alternate posts the task, just as
    // that of a running timing does.
    alternates->menu()->actions()[1]->trigger();
    EXPECT_TRUE(notifications.has(StatusItemNames::kRecentTaskAlternateClicked, reading));

    // A submenu is filled when it opens.
    QMenu* stop = nullptr;
    for (QAction* action : view.actions())
        if (action->text() == QStringLiteral("Stop timer"))
            stop = action->menu();
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->actions().isEmpty());
    // Emitted by hand because no menu is popped up in the test. The submenu is empty up to this
    // signal, so stops worked out earlier cannot go stale in it.
    emit stop->aboutToShow();
    QStringList visible;
    for (QAction* action : stop->actions())
        if (action->isVisible())
            visible << action->text();
    // No time has passed since the start, so each stop some minutes ago would lie before it. Those
    // actions are hidden, which is why the loop filters by visibility.
    EXPECT_EQ(visible, QStringList{QStringLiteral("Delete timing")}) << "just started";
}

TEST_F(StatusItemMenusTest, NamesKeepTheirAmpersandsAndTheSeparatorHasAFontThatDrawsIt)
{
    HVCDTask* admin = makeTask(QStringLiteral("Admin & email"));
    HVCDTask* inbox = makeTask(QStringLiteral("Inbox & calendar"), admin);
    save();
    // The separator stands between the names with a blank on either side.
    const QString path = QStringLiteral("Admin & email ") + QChar(0x232A) + QStringLiteral(" Inbox & calendar");
    for (const auto form : {StatusItemMenuView::Form::Strip, StatusItemMenuView::Form::Tray}) {
        SCOPED_TRACE(form == StatusItemMenuView::Form::Strip ? "strip" : "tray");
        StatusItemMenuView view(menus(), form);
        // The entry passed in is the child task, so its title has to be built from both names,
        // each with an ampersand of its own.
        view.setItems(menus().createStackMenuWithRunningTimingsAndMostRecentTasks({inbox}));
        QAction* entry = view.actionForKey(QStringLiteral("1"), false);
        ASSERT_NE(entry, nullptr);
        // "&" would mark the next letter as the mnemonic and vanish: it is doubled.
        EXPECT_EQ(entry->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")) + QStringLiteral("\t1"));
        // QAction derives its icon text from the text without the mnemonic marks, which turns "&&"
        // back into "&". The section cuts off the tab and the key behind it.
        EXPECT_EQ(entry->iconText().section(QLatin1Char('\t'), 0, 0), path) << "as the menu shows it";

        // The separator comes from a font that has it (the bundled one where the menu's own
        // font lacks it), not from whatever the fallback finds; the submenus too.
        QList<QMenu*> menus{&view};
        // findChildren() searches recursively, so menus nested inside submenus are checked as
        // well.
        menus << view.findChildren<QMenu*>();
        for (QMenu* menu : menus) {
            // Lays the path out in the menu's own font, since the choice of font for each
            // character is made during layout. Asking the QFont would give the requested family
            // and not the one that draws the character.
            QTextLayout layout(path, menu->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            // Returns the family that draws the character at this position, or an empty string if
            // it yields no glyphs.
            auto familyAt = [&layout](qsizetype at) {
                const QList<QGlyphRun> runs = layout.glyphRuns(int(at), 1);
                return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
            };
            // QFontInfo gives the family that is really in use, which may differ from the one the
            // application font asks for.
            const QString desktops = QFontInfo(QApplication::font()).family();
            const QString separator = familyAt(path.indexOf(QChar(0x232A)));
            EXPECT_TRUE(separator == HVColorManager::hvFontFamily() || separator == desktops)
                << separator.toStdString();
            // The names keep the desktop's own font.
            EXPECT_EQ(familyAt(0), desktops);
        }
    }
}

} // namespace
