// Adding a timing from the button and the main menu, assigning rows from the context menu's
// assign menus, and the totals line under the table, on the display as the column shows it.
#include "TimingsDisplayFixture.h"

#include "timer/TimerNames.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/table/HVTimedEntriesAssignMenus.h"

#include "app/menu/MainMenuNames.h"
#include "controls/fields/HVPathControl.h"
#include "model/timings/HVCDTiming.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Sets up the considered tasks and the time range a case needs, and reads the selection and the
// menus back in a form that compares directly with the case tables.
class TimingsAddAssignTest : public TimingsDisplayFixture
{
protected:
    // The callback can only be set on a display that exists, so makeDisplay() runs without these
    // tasks. The lambda holds its own copy of the list, which therefore outlives this call.
    void makeDisplayConsidering(QList<HVCDTask*> considered)
    {
        makeDisplay();
        display->setConsideredTasks([considered] { return considered; });
    }
    // Both defaults are written before the notification goes out, so an observer that reads them
    // finds the whole new range. A duration of 1 goes with a chosen range; the tests set 2 for all
    // time.
    void selectRange(qint64 first, qint64 last)
    {
        HVUserDefaults2::setTimeIntervalDuration(1);
        HVUserDefaults2::setGeneralStartAndEndDate(first, last);
        NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged, nullptr);
    }
    // Null unless exactly one row is selected, and also null when that row's object is no
    // HVCDTiming. A result that is not null thus proves a single selected timing.
    HVCDTiming* selectedTiming() const
    {
        const QList<int> rows = table()->selectedRowIndexes();
        return rows.size() == 1 ? dynamic_cast<HVCDTiming*>(display->arrayController()->objectAt(rows.first()))
                                : nullptr;
    }
    // "Name[children]" of a menu's items, space-separated.
    static QString describe(const QMenu* menu)
    {
        QStringList items;
        // A submenu goes through the same function and stands in brackets after its title: P
        // holding A (with A1 and A2) and B, then T beside P, gives "P[A[A1 A2] B] T".
        for (const QAction* action : menu->actions())
            items.append(action->menu() ? QStringLiteral("%1[%2]").arg(action->text(), describe(action->menu()))
                                        : action->text());
        return items.join(u' ');
    }
};

// Each case asks for a timing with the main menu's notification, then checks the task and moment
// it got and the mode and time range the display is left in.
TEST_F(TimingsAddAssignTest, AddsATimingForTheRightTaskAndMoment)
{
    // The 17 seconds show that a start at the present moment is cut to the minute: 15:42:17 must
    // give 15:42:00. A case moves the clock by 2 s (0.2 in makeDisplay(), four times 0.45 in the
    // loop), so it stays within that minute.
    const Date now = utcDate(2017, 1, 20, 15, 42).addingTimeInterval(17);
    const QList<HVCDTask*> leaves{a1, a2, t};
    const QList<HVCDTask*> parents{p, a};
    struct Setup
    {
        const char* name;
        bool compact;
        // A first value of 0 leaves the case on all time.
        qint64 rangeFirst, rangeLast;
        bool treeFocusOnT;
        QList<HVCDTask*> considered;
        const char* task; // nullptr: nothing is added
        Date start;
        bool allTimeAfter;
    };
    const Setup cases[] = {
        {"all time: now, the first row's task", false, 0, 0, false, leaves, "A1", utcDate(2017, 1, 20, 15, 42), true},
        {"range without today: after the newest row", false, jan(10), jan(12), false, leaves, "A2",
         utcDate(2017, 1, 12, 9, 31), false},
        {"compact: switched to timings, then added", true, 0, 0, false, leaves, "A1", utcDate(2017, 1, 20, 15, 42), true},
        {"no rows and today outside: all time", false, jan(1), jan(2), false, leaves, "A1", utcDate(2017, 1, 20, 15, 42),
         true},
        {"the task tree's leaf with the focus", false, 0, 0, true, leaves, "T", utcDate(2017, 1, 20, 15, 42), true},
        {"no considered leaf: nothing", false, 0, 0, false, parents, nullptr, Date(), true},
    };
    for (const Setup& c : cases) {
        clock().setNow(now);
        // The case with a range ends with that range still chosen, so every case goes back to all
        // time before its display is made.
        HVUserDefaults2::setTimeIntervalDuration(2);
        setCompact(c.compact);
        if (c.rangeFirst)
            selectRange(c.rangeFirst, c.rangeLast);
        makeDisplayConsidering(c.considered);
        ASSERT_EQ(display->addTimingButton()->isEnabled(), c.task != nullptr) << c.name;
        // The notification carries only the sender, 1 for the task tree, so the tree's selected
        // task must be in the defaults before it is posted.
        if (c.treeFocusOnT) {
            HVUserDefaults2::setSelectedTaskInDataSelection(t->uuid());
            NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                                     {{MainWindowNotifications::FirstResponderSenderKey, 1}});
        }
        undo.removeAllActions();
        // Counted through a fresh context on the store: the number grows only if the new timing
        // was saved, not if it was merely inserted in context().
        const qsizetype before = storedTimings();
        NotificationCenter::defaultCenter().post(MainMenuNotifications::AddTimingDataDisplay, nullptr);
        // A switch to timings mode or to all time comes before the adding and needs turns of its
        // own, so one settle() might look too early.
        for (int turn = 0; turn < 4; ++turn) {
            clock().advance(0.25);
            settle();
        }
        EXPECT_FALSE(HVTimedEntriesArrayController::compactTimingsDefault()) << c.name;
        EXPECT_EQ(HVUserDefaults2::timeIntervalDuration() == 2, c.allTimeAfter) << c.name;
        if (!c.task) {
            EXPECT_EQ(storedTimings(), before) << c.name;
            EXPECT_FALSE(undo.canUndo()) << c.name;
            continue;
        }
        EXPECT_EQ(storedTimings(), before + 1) << c.name;
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Timing")) << c.name;
        HVCDTiming* added = selectedTiming();
        ASSERT_TRUE(added) << c.name;
        EXPECT_EQ(added->task()->taskName(), QLatin1String(c.task)) << c.name;
        EXPECT_EQ(added->startDate(), std::optional<Date>(c.start)) << c.name;
        // A new timing has no length yet: start and end are the same moment.
        EXPECT_EQ(added->endDate(), std::optional<Date>(c.start)) << c.name;
        // Qt has no focus widget while no window of the application is active, so that state
        // passes as well.
        EXPECT_TRUE(table()->hasFocus() || !QApplication::focusWidget()) << c.name;
        // Undone and saved, so that the next case reads the fixture's own timings from the store
        // and the newest row is again the one it expects.
        undo.undo();
        ASSERT_TRUE(context()->save()) << c.name;
        // makeDisplay() builds the new controller before its assignment destroys the old one;
        // without this reset two displays would briefly share the containers.
        display.reset();
    }
}

TEST_F(TimingsAddAssignTest, AssignsTheSelectedRows)
{
    struct Case
    {
        const char* name;
        bool compact;
        QList<int> rows;
        HVCDTask* target;
        // Refusal sounds expected. Rows that already have the target's task are refused with a
        // sound, while a parent as target is ignored silently.
        int sounds;
        bool step;
        const char* tasksAfter; // of the rows as arranged after the assignment (timings mode)
    };
    // Timings mode rows: A1 (14th), T, A2, P, B, A1 (10th).
    const Case cases[] = {
        {"partial: two of three move", false, {0, 1, 5}, t, 0, true, "T T A2 P B T"},
        {"nothing changes: refused, no step", false, {1}, t, 1, false, "A1 T A2 P B A1"},
        {"a parent target: nothing", false, {1}, a, 0, false, "A1 T A2 P B A1"},
        {"a set moves its timings", true, {0}, a2, 0, true, "A2 T A2 P B A1"},
    };
    // In the first case rows 0, 1 and 5 are A1, T and A1. With T as target only rows 0 and 5
    // change, still as one undo step, giving "T T A2 P B T".
    for (const Case& c : cases) {
        setCompact(c.compact);
        makeDisplayConsidering({a1, a2, t});
        undo.removeAllActions();
        table()->selectRowIndexes(c.rows, false);
        // The feedback object counts over all cases, so only the difference belongs to this one.
        const int sounds = feedback.refusalCount();
        display->assignTask(c.target->uuid());
        settle();
        EXPECT_EQ(feedback.refusalCount() - sounds, c.sounds) << c.name;
        EXPECT_EQ(undo.canUndo(), c.step) << c.name;
        if (c.step) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Assign Task")) << c.name;
        }
        // The tasks are compared in timings mode even after a set was assigned, since there each
        // row is one timing with one task. settle() lets the switch of the rows finish first.
        setCompact(false);
        settle();
        QStringList tasks;
        for (const TimingsRow& row : display->arrayController()->arrangedRows())
            tasks.append(row.item()->task()->taskName());
        EXPECT_EQ(tasks.join(u' '), QLatin1String(c.tasksAfter)) << c.name;
        if (undo.canUndo())
            undo.undo();
        ASSERT_TRUE(context()->save()) << c.name;
        display.reset();
    }
}

// The running timing on A2 becomes row 0. With row 1 alone the menu offers B; as soon as the
// selection includes the running row, B is left out.
TEST_F(TimingsAddAssignTest, AssignMenusOfferTheTreeAndHideArchivedForRunningRows)
{
    running(a2);
    ASSERT_TRUE(context()->save());
    makeDisplayConsidering({a1, a2, t});
    HVTimedEntriesAssignMenus* menus = display->assignMenus();
    ASSERT_TRUE(menus);
    // The running row is the newest.
    struct Case
    {
        QList<int> rows;
        const char* tree;
    };
    const Case cases[] = {
        {{1}, "P[A[A1 A2] B] T"},
        {{0, 1}, "P[A[A1 A2]] T"},
    };
    for (const Case& c : cases) {
        table()->selectRowIndexes(c.rows, false);
        // No menu opens in this test, so filling and emptying are called directly. The emptying is
        // checked too, so that the next tree is known to come from its own fill.
        menus->fill(menus->taskMenu());
        EXPECT_EQ(describe(menus->taskMenu()), QLatin1String(c.tree)) << c.rows.size();
        menus->empty(menus->taskMenu());
        EXPECT_TRUE(menus->taskMenu()->actions().isEmpty());
    }
    menus->fill(menus->recentMenu());
    EXPECT_FALSE(menus->recentMenu()->actions().isEmpty());
    // Choosing an item assigns the selected rows.
    table()->selectRowIndexes({1}, false);
    // Row 1 is the A1 timing, so choosing T is a real change; a row already on T would be refused
    // and leave no step.
    menus->fill(menus->taskMenu());
    QAction* item = menus->taskMenu()->actions().last();
    ASSERT_EQ(item->text(), QStringLiteral("T"));
    item->trigger();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Assign Task"));
}

TEST_F(TimingsAddAssignTest, TotalsLineFollowsRowsAndSelection)
{
    makeDisplayConsidering({a1});
    ASSERT_TRUE(display->bottomInfo());
    EXPECT_EQ(display->bottomInfo()->text(), QStringLiteral("6 timings - 4h 5m 0s"));
    // The line is read right after the selection, without settle(): it must change at once and not
    // with a later reload.
    table()->selectRowIndexes({0, 1}, false);
    EXPECT_EQ(display->bottomInfo()->text(), QStringLiteral("2 of 6 timings - 2h 10m 0s"));
    // A right click on another row selects it alone and offers the assign menus.
    QMenu* menu = display->contextMenuAt(over(3, cell(3)->pathbar()));
    ASSERT_TRUE(menu);
    EXPECT_EQ(table()->selectedRowIndexes(), QList<int>{3});
    EXPECT_EQ(menu->actions().size(), 2);
}

// A running timing counts up to now in the totals line as in its row: the line follows the
// timer's tick ("HVTimeUpdate"), not only reloads and the selection.
TEST_F(TimingsAddAssignTest, TotalsLineCountsARunningTimingUpWithTheTick)
{
    // The running timing starts at the clock's present moment and becomes row 0, adding a seventh
    // timing but no time yet.
    running(t);
    context()->processPendingChanges();
    makeDisplayConsidering({t});
    ASSERT_TRUE(display->bottomInfo());
    EXPECT_EQ(display->bottomInfo()->text(), QStringLiteral("7 timings - 4h 5m 0s"));
    clock().advance(125);
    // The clock alone does not stand for the tick, so it is posted by hand. 125 s on top of 4h 5m
    // give 4h 7m 5s; the 0.2 s spent in makeDisplay() does not show in whole seconds.
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, nullptr);
    EXPECT_EQ(display->bottomInfo()->text(), QStringLiteral("7 timings - 4h 7m 5s"));
    // With the running row and the timing over midnight selected, the selection's sum moves.
    table()->selectRowIndexes({0, 1}, false);
    clock().advance(60);
    NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, nullptr);
    // The running row has 125 + 60 = 185 s, or 3m 5s, and the timing over midnight adds its 2 h.
    EXPECT_EQ(display->bottomInfo()->text(), QStringLiteral("2 of 7 timings - 2h 3m 5s"));
}

} // namespace
