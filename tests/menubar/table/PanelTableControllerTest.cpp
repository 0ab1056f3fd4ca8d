// The panel table's controller on the manual clock: the first load, full reloads with the
// hint and the scroll to the top, the row reloads after timer changes and at the tick, and
// the popovers that follow their task's row.

#include "PanelTableTestSupport.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "app/store/AppNotifications.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVNamedUndoGroup.h"
#include "timer/TimerNames.h"

namespace {

class PanelTableControllerTest : public PanelTableFixture
{
};

TEST_F(PanelTableControllerTest, TheFirstLoadComesAQuarterSecondAfterTheStartWithEveryRowAtOnce)
{
    makeTree();
    makeTable(560, false);
    controller->awakeFromNib();
    settle();
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_FALSE(controller->tableHasBeenLoadedForTheFirstTime());

    // A change of the list before the first load reloads nothing.
    makeTask(QStringLiteral("Gamma"));
    save();
    settle();
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_TRUE(rowModel.allRows().isEmpty());

    advance(0.2);
    settle();
    EXPECT_EQ(table->numberOfRows(), 0);
    advance(0.05);
    settle();
    EXPECT_TRUE(controller->tableHasBeenLoadedForTheFirstTime());
    EXPECT_EQ(listedNames(), (QStringList{"Gamma", "Alpha", "Alpha 1", "Alpha 1a", "Alpha 2", "Beta"}));
    EXPECT_EQ(table->numberOfRows(), 7) << "six tasks and the footer";
    EXPECT_EQ(rowModel.allRows(), (QList<int>{1, 1, 2, 3, 2, 1}));
    EXPECT_FALSE(controller->addTaskViewShown());
}

TEST_F(PanelTableControllerTest, AnEmptyListShowsTheHintUnlessASearchFoundNothing)
{
    makeTable();
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_TRUE(controller->addTaskViewShown());

    HVCDTask* task = makeTask(QStringLiteral("First"));
    save();
    settle();
    EXPECT_EQ(table->numberOfRows(), 2);
    EXPECT_FALSE(controller->addTaskViewShown()) << "the next reload hides it";

    // A search that matches nothing: an empty list, no hint.
    searchField.setText(QStringLiteral("zzz"));
    HVCDTask::setTasksContainingStringAndAncestorsVisibleDuringSearchAndHideOthers(searchField.text(), context());
    arrayController->setFetchPredicate(HVTaskPredicates::visibleDuringSearch());
    settle();
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_FALSE(controller->addTaskViewShown());

    // The search cleared over an empty list shows it again.
    searchField.clear();
    task->setIsVisibleInMenuBar(false);
    arrayController->setFetchPredicate(HVTaskPredicates::visibleInMenuBar());
    settle();
    EXPECT_EQ(table->numberOfRows(), 0);
    EXPECT_TRUE(controller->addTaskViewShown());
}

TEST_F(PanelTableControllerTest, AFullReloadAfterATaskWasAddedAtTheTopScrollsToTheTop)
{
    for (int i = 0; i < 40; ++i)
        makeTask(QStringLiteral("Task %1").arg(i));
    save();
    makeTable(200);
    table->scrollToPoint(QPoint(0, 600));
    ASSERT_GT(table->visibleRect().top(), 0);

    table->justAdded = true;
    makeTask(QStringLiteral("New"));
    save();
    settle();
    EXPECT_EQ(table->visibleRect().top(), 0);
    EXPECT_EQ(table->numberOfRows(), 42);

    // Without the flag a reload leaves the place.
    table->justAdded = false;
    table->scrollToPoint(QPoint(0, 360));
    makeTask(QStringLiteral("Another"));
    save();
    settle();
    EXPECT_EQ(table->visibleRect().top(), 360);
}

TEST_F(PanelTableControllerTest, ATimerChangeReloadsTheTaskAndItsTwoAncestors)
{
    makeTree();
    makeTable();
    tableDelegate->configured.clear();
    controller->runningTimingsChanged({alpha1a});
    EXPECT_EQ(configuredSorted(), (QList<int>{0, 1, 2}));

    tableDelegate->configured.clear();
    controller->runningTimingsChangedForUUIDs({beta->uuid(), QStringLiteral("no such task")});
    EXPECT_EQ(configuredSorted(), (QList<int>{rowOf(beta)}));

    // A task the search hides: only its listed ancestors.
    for (HVCDTask* task : {alpha, alpha1})
        task->setIsVisibleDuringSearch(true);
    alpha1a->setIsVisibleDuringSearch(false);
    arrayController->setFetchPredicate(HVTaskPredicates::visibleDuringSearch());
    settle();
    ASSERT_EQ(listedNames(), (QStringList{"Alpha", "Alpha 1"}));
    tableDelegate->configured.clear();
    controller->runningTimingsChanged({alpha1a});
    EXPECT_EQ(configuredSorted(), (QList<int>{0, 1}));
}

TEST_F(PanelTableControllerTest, StartingATimerReloadsTheRowsOfTheTaskAndItsAncestorsAfterTheSave)
{
    makeTree();
    makeTable();
    tableDelegate->configured.clear();
    startTimer(alpha1a);
    settle();
    EXPECT_EQ(configuredSorted(), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(cellAt(2)->timerRadioButton()->isOn());
    EXPECT_TRUE(cellAt(1)->timerRadioButton()->isOn());
    EXPECT_FALSE(cellAt(3)->timerRadioButton()->isOn());
}

TEST_F(PanelTableControllerTest, TheTickReloadsOnlyRunningRowsOnScreen)
{
    makeTree();
    for (int i = 0; i < 30; ++i)
        makeTask(QStringLiteral("Filler %1").arg(i));
    save();
    makeTable(180);  // five rows on screen
    startTimer(beta);  // the last task row, off screen
    settle();
    ASSERT_EQ(table->viewAtRow(rowOf(beta), false), nullptr);

    tableDelegate->configured.clear();
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    EXPECT_TRUE(tableDelegate->configured.isEmpty());

    table->scrollRowToVisible(rowOf(beta));
    settle();
    tableDelegate->configured.clear();
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    EXPECT_EQ(configuredSorted(), (QList<int>{rowOf(beta)}));

    // The wake notification reloads the same rows.
    tableDelegate->configured.clear();
    NotificationCenter::defaultCenter().post(StatusItemNames::kMenuBarTableViewNeedsToReloadConcernedRows);
    EXPECT_EQ(configuredSorted(), (QList<int>{rowOf(beta)}));
}

TEST_F(PanelTableControllerTest, ThreeRunningTimersOnScreenReloadTheirRowsAndAncestorsOnce)
{
    makeTree();
    HVCDPreferences::setAllowMultipleTimersTo(true, context());
    save();
    makeTable();
    for (HVCDTask* task : {alpha1a, alpha2, beta})
        startTimer(task);
    settle();
    ASSERT_EQ(HVCDTiming::getRunningTimings_inContext(context())->size(), 3);
    tableDelegate->configured.clear();
    controller->timeUpdate();
    EXPECT_EQ(tableDelegate->configured.size(), 5) << "Alpha, Alpha 1, Alpha 1a, Alpha 2 and Beta, each once";
    EXPECT_EQ(configuredSorted(), (QList<int>{0, 1, 2, 3, 4}));
}

// A row shows its task's name and description as the task holds them: a rename (typed in
// place, undone, made elsewhere) reloads the one row that shows the old text, with no full
// reload, since the list's order is unchanged; a change the row does not show reloads nothing.
TEST_F(PanelTableControllerTest, ARowShowsItsTasksNewNameOrDescriptionAtOnce)
{
    defaults().setBool(true, PanelTableNames::kShowTaskDescriptionUnderTaskName);
    makeTree();
    makeTable();
    ASSERT_EQ(listedNames(), (QStringList{"Alpha", "Alpha 1", "Alpha 1a", "Alpha 2", "Beta"}));
    const auto shownName = [this](int row) { return cellAt(row)->taskNameTextField()->text(); };
    const auto shownDescription = [this](int row) { return cellAt(row)->taskDescriptionTextField()->text(); };
    const auto renamed = [this](HVCDTask* task, const QString& name) {
        HVNamedUndoGroup group(context(), QStringLiteral("Rename Task"));
        task->setTaskName(name);
        context()->processPendingChanges();
    };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        QList<int> reloaded;
        int row;
        QString name;
        QString description;
    };
    const Case cases[] = {
        {"a third-tier rename", [&] { renamed(alpha1a, QStringLiteral("Garden")); }, {2}, 2, "Garden", ""},
        {"its undo", [&] { delegate->undoManager()->undo(); }, {2}, 2, "Alpha 1a", ""},
        {"a top-level rename, saved",
         [&] {
             renamed(beta, QStringLiteral("Write report"));
             save();
         },
         {4}, 4, "Write report", ""},
        {"a new description, on one line",
         [&] { alpha1->setTaskDescription(QStringLiteral("call  Bob\nat nine")); },
         {1}, 1, "Alpha 1", "call Bob at nine"},
        {"a change no row shows", [&] { alpha2->setIsVisibleDuringSearch(true); }, {}, 3, "Alpha 2", ""},
    };
    for (const Case& c : cases) {
        tableDelegate->configured.clear();
        const int reloads = table->reloads;
        c.change();
        settle();
        EXPECT_EQ(configuredSorted(), c.reloaded) << c.what;
        EXPECT_EQ(table->reloads, reloads) << c.what << ": no full reload";
        EXPECT_EQ(shownName(c.row).toStdString(), c.name.toStdString()) << c.what;
        EXPECT_EQ(shownDescription(c.row).toStdString(), c.description.toStdString()) << c.what;
    }
}

// One "now" per refresh: a row reloaded between two ticks (its task renamed) counts its
// running time up to the moment its neighbours were counted to, so a parent never shows
// more than its only child; the next tick counts every running row on.
TEST_F(PanelTableControllerTest, ARowReloadedBetweenTicksCountsToTheMomentOfItsNeighbours)
{
    makeTree();
    makeTable();
    ASSERT_EQ(listedNames(), (QStringList{"Alpha", "Alpha 1", "Alpha 1a", "Alpha 2", "Beta"}));
    int ticks = 0;
    QObject counter;
    NotificationCenter::defaultCenter().addObserver(&counter, TimerNames::kTimeUpdateNotification, nullptr,
                                                    [&ticks](const Notification&) { ++ticks; });
    startTimer(alpha1a);
    settle();
    // Ticks counted from the start (a start may post one of its own).
    const int started = ticks;
    // The tick at 21 minutes: the three rows read 0h 21m.
    advance(21 * 60 + 10);
    settle();
    ASSERT_EQ(ticks - started, 21);
    const auto shown = [this](int row) { return cellAt(row)->customDuration()->text(); };
    for (int row : {0, 1, 2})
        ASSERT_EQ(shown(row), QStringLiteral("0h 21m")) << row;

    // 40 seconds on (no tick yet; 0h 22m by the clock) the parent is renamed in place.
    advance(40);
    settle();
    ASSERT_EQ(ticks - started, 21) << "a tick came between";
    {
        HVNamedUndoGroup group(context(), QStringLiteral("Rename Task"));
        alpha1->setTaskName(QStringLiteral("Design"));
        context()->processPendingChanges();
    }
    save();
    settle();
    ASSERT_EQ(cellAt(1)->taskNameTextField()->text(), QStringLiteral("Design"));
    EXPECT_EQ(shown(1), shown(2)) << "the parent is not ahead of its only child";
    EXPECT_EQ(shown(0), shown(1)) << "nor the grandparent behind it";
    EXPECT_EQ(shown(1), QStringLiteral("0h 21m"));
    EXPECT_EQ(cellAt(1)->totalDuration()->text(), cellAt(2)->totalDuration()->text());

    // The next tick counts them all on, together.
    advance(20);
    settle();
    ASSERT_EQ(ticks - started, 22);
    for (int row : {0, 1, 2})
        EXPECT_EQ(shown(row), QStringLiteral("0h 22m")) << row;
    NotificationCenter::defaultCenter().removeObserver(&counter);
}

TEST_F(PanelTableControllerTest, PopoversFollowTheirTaskAfterAFullReloadOrClose)
{
    makeTree();
    makeTable();
    FakeInfoPopover info;
    info.shown = true;
    info.shownTask = WeakObjectHandle<HVCDTask>(beta);
    table->info = &info;
    FakeAddTimingPopover addTiming;
    addTiming.shown = true;
    addTiming.shownTask = WeakObjectHandle<HVCDTask>(alpha2);
    delegate->setAddTimingPopover(&addTiming);

    makeTask(QStringLiteral("On top"));
    save();
    settle();
    ASSERT_EQ(rowOf(beta), 5);
    ASSERT_FALSE(info.rects.isEmpty());
    EXPECT_EQ(info.rects.last(), QRect(0, 5 * 36, 400, 36));
    EXPECT_EQ(addTiming.rects.last(), QRect(0, rowOf(alpha2) * 36, 400, 36));

    // The add-timing popover's task gains a subtask: it closes; the info popover stays.
    makeTask(QStringLiteral("Alpha 2 a"), alpha2)->setIsVisibleInMenuBar(true);
    save();
    settle();
    EXPECT_EQ(addTiming.closes, 1);
    EXPECT_TRUE(info.shown);

    // The info popover's task leaves the list: it closes.
    beta->setIsVisibleInMenuBar(false);
    save();
    settle();
    EXPECT_EQ(info.closes, 1);
}

TEST_F(PanelTableControllerTest, TheNewDayAndTheRefreshPassReloadTheTable)
{
    makeTree();
    makeTable();
    const int reloads = table->reloads;
    NotificationCenter::defaultCenter().post(PanelTableNames::kMenuBarTableViewNeedsToReloadAfterNewDayBegun);
    EXPECT_EQ(table->reloads, reloads + 1);

    EXPECT_EQ(controller->visibleTaskRows().size(), 5);
    tableDelegate->configured.clear();
    controller->reloadTaskRows({1, 99, -1});
    EXPECT_EQ(tableDelegate->configured, (QList<int>{1}));
}

} // namespace
