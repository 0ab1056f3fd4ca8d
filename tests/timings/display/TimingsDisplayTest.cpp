/*
 * Drives the timings table with clicks, keys, notifications and a clock moved by hand, and checks
 * what it shows, selects, deletes and reports to the logo. The fixture's context, undo manager and
 * feedback counter are shared by all cases of a test, so loops that change the data undo or roll
 * it back before the next case. Mode, range and hint defaults are set before the display is made,
 * since it reads them while it comes up. After an action settle() usually lets the delayed reload
 * pass; the tests about that delay move the clock in exact steps instead.
 */
#include "TimingsDisplayFixture.h"

#include "timings/data/TimingsNames.h"
#include "controls/fields/HVPathControl.h"
#include "timings/table/HVTimedEntriesTableRowView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/views/ThemedProgressIndicator.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTiming.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QAbstractSpinBox>
#include <functional>
#include <QApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

namespace {

class TimingsDisplayTest : public TimingsDisplayFixture
{
};

TEST_F(TimingsDisplayTest, ShowsTheRowsNewestDayFirstUnderDayHeadings)
{
    makeDisplay();
    ASSERT_EQ(table()->numberOfRows(), 6);
    // The first row of a day is 46 high because it carries the day heading above its own 23. The
    // last row comes under the heading of the row before it and has only the 23.
    const QList<int> heights{46, 46, 46, 46, 46, 23}; // B and A1 share the 10th
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(table()->rectOfRow(row).height(), heights[row]) << row;
    EXPECT_EQ(cell(1)->pathbar()->componentNames(), QStringList{QStringLiteral("T")});
    EXPECT_EQ(cell(1)->fieldText(Field::Start), QStringLiteral("08:00"));
    EXPECT_EQ(cell(1)->fieldText(Field::End), QStringLiteral("08:10"));
    // Row 0 is the timing over midnight, whose end lies on another day than its start.
    EXPECT_EQ(cell(0)->fieldText(Field::Dash), QStringLiteral("»"));
    // Exactly one message: making the display must not first report an empty table and then
    // correct itself.
    EXPECT_EQ(logo, QStringList{QStringLiteral("hide")});
    auto* rowView = qobject_cast<HVTimedEntriesTableRowView*>(table()->rowWidgetAtRow(4, false));
    ASSERT_TRUE(rowView);
    EXPECT_TRUE(rowView->backgroundInput().firstOfDay);
    // Formatted with the current locale here too, so the test does not depend on the language of
    // the machine.
    EXPECT_EQ(rowView->backgroundInput().dayText, QLocale().toString(QDate(2017, 1, 10), QLocale::LongFormat));
}

// A long history's all time comes from a worker: meanwhile the bottom bar's spinner turns
// and the empty table shows no logo; then the rows show as a fetch here would show them,
// their objects looked up in the table's context as they paint.
TEST_F(TimingsDisplayTest, RowsReadOnAWorkerShowTheSpinnerUntilTheyCome)
{
    // A second coordinator on the same store file, for the worker's reading. It and the context
    // are declared before the rows that point to them, so they are destroyed after them.
    PersistentStoreCoordinator background(&HVModelSchema::model());
    StoreError error;
    ASSERT_TRUE(background.addStore(tempPath(QStringLiteral("store.sqlite")), {}, &error));
    const auto lazyContext = freshContext();
    lazyContext->setDelegate(&app);
    HVTimedEntriesArrayController rows(lazyContext.get());
    rows.setBackgroundStore(&background, 0);
    // Built by hand because makeDisplay() would make the display on a context and settle at once,
    // while this test needs its own rows and a look at the state before they arrive.
    display = std::make_unique<HVTimedEntriesTableViewController>(&rows, DataDisplayHost{container, titleBar, bottomBar},
                                                                  nullptr);
    window.show();
    scheduler().runDue();
    // If the rows had been fetched here directly, the spinner checks below would say nothing, so
    // the test stops.
    ASSERT_TRUE(rows.isFetchingOnAWorker());
    auto* spinner = bottomBar->findChild<ThemedProgressIndicator*>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(logo.value(logo.size() - 1), QStringLiteral("hide"));
    auto* info = bottomBar->findChild<QLabel*>(QStringLiteral("bottomInfo"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text(), QString()) << "no totals of rows not read yet";
    QElapsedTimer waited;
    waited.start();
    // The worker runs in real time, which the test's clock does not move, so this waits with the
    // event loop turning. The 20 s only bound the wait; the assertion after the loop tells a
    // timeout from a finished fetch.
    while (rows.isFetchingOnAWorker() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    ASSERT_FALSE(rows.isFetchingOnAWorker());
    settle();
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(spinner->isAnimating());
    // Looks at all messages since the display was made: the table was empty for a while, yet that
    // must never have been reported as having no rows.
    EXPECT_FALSE(logo.contains(QStringLiteral("show"))) << logo.join(u',').toStdString();
    ASSERT_EQ(table()->numberOfRows(), 6);
    EXPECT_EQ(cell(1)->pathbar()->componentNames(), QStringList{QStringLiteral("T")});
    EXPECT_EQ(cell(1)->fieldText(Field::Start), QStringLiteral("08:00"));
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("6 timings"))) << info->text().toStdString();
    // Showing the rows must not have brought the whole timing entity into this context's memory.
    EXPECT_FALSE(lazyContext->entityInMemory(HVEntity::Timing));
    // The display is a member of the fixture and the rows are local. Left to TearDown(), it would
    // be destroyed after the rows it points to.
    display.reset();
}

// A reload reads all heights at once where the delegate can: they are the rows' own heights
// with notes hidden, shown, and under a search term (the notes' lines then count).
TEST_F(TimingsDisplayTest, AReloadGivesEveryRowTheHeightItsDelegateGivesIt)
{
    overMidnight->setNote(QStringLiteral("Call\nagain"));
    context()->processPendingChanges();
    makeDisplay();
    HVTimedEntriesTableViewDelegate* delegate = display->tableDelegate();
    int hiddenHeight = 0;
    struct State
    {
        const char* name;
        bool showNotes;
        bool searchEntered;
    };
    // The order matters: the first state records the height without notes that the next two must
    // exceed. Were it not first, they would be compared with 0 and pass whatever the table does.
    for (const State& state : {State{"notes hidden", false, false}, State{"notes shown", true, false},
                               State{"a search term", false, true}, State{"notes hidden again", false, false}}) {
        delegate->setShowNotes(state.showNotes);
        delegate->setSearchTermEntered(state.searchEntered);
        table()->reloadData();
        ASSERT_EQ(table()->numberOfRows(), 6) << state.name;
        // The table's heights come from the reload, the expected ones from asking the delegate row
        // by row, so a difference between the two ways shows up here.
        for (int row = 0; row < table()->numberOfRows(); ++row)
            EXPECT_EQ(table()->rectOfRow(row).height(), delegate->heightOfRow(*table(), row))
                << state.name << " row " << row;
        if (!state.showNotes && !state.searchEntered)
            hiddenHeight = table()->contentHeight();
        else
            EXPECT_GT(table()->contentHeight(), hiddenHeight) << state.name << ": the note's lines count";
    }
}

// Pixels of a cell's painting that differ from its first pixel (the background), in `r`.
int inkIn(const QImage& image, const QRect& r)
{
    // The corner pixel must be bare background for the count to mean anything. The rectangle is
    // used as image pixels, which fits a cell's coordinates at a device pixel ratio of 1.
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the inclusive
    // bounds. An empty rectangle gives 0, the same as a blank field, so callers check for that
    // first.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += image.pixel(x, y) != background ? 1 : 0;
    return ink;
}

TEST_F(TimingsDisplayTest, TheCellPaintsItsTextsAndLeavesAnEditedFieldToItsEditor)
{
    makeDisplay();
    HVTimedEntriesTableCellView* c = cell(1);
    // A row holds no editor widget: the texts are painted.
    EXPECT_TRUE(c->findChildren<QLineEdit*>().isEmpty());
    EXPECT_TRUE(c->findChildren<QAbstractSpinBox*>().isEmpty());
    EXPECT_EQ(c->fieldText(Field::Duration), QStringLiteral("0h 10m"));
    const Field fields[] = {Field::Day, Field::Start, Field::End, Field::Duration};
    QImage image = c->grab().toImage();
    for (Field field : fields) {
        const QRect r = c->fieldRect(field);
        ASSERT_FALSE(r.isEmpty()) << int(field);
        EXPECT_GT(inkIn(image, r), 0) << int(field);
    }
    // Only marks the field as edited; no editor is opened over it. The field must therefore come
    // out blank while its neighbour keeps its text.
    c->setEditedField(Field::Start);
    image = c->grab().toImage();
    EXPECT_EQ(inkIn(image, c->fieldRect(Field::Start)), 0);
    EXPECT_GT(inkIn(image, c->fieldRect(Field::End)), 0);
    c->setEditedField(std::nullopt);
}

TEST_F(TimingsDisplayTest, ClicksMarkControlsAndKeysWalkThem)
{
    makeDisplay();
    click(1, Field::End);
    EXPECT_EQ(table()->selectedRowIndexes(), QList<int>{1});
    // The highlight numbers the marked control of the selected row: 3 is the end field, 4 the
    // duration, and 0 means none.
    EXPECT_EQ(table()->highlight(), 3);
    struct Step
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int highlight;
        QList<int> selected;
    };
    // The steps build on each other. From 3, Tab goes to 4, wraps to 1 and goes on to 2. The first
    // Escape removes the mark but keeps the row, the second deselects the row, and Down then
    // starts at row 0.
    const Step steps[] = {
        {Qt::Key_Tab, {}, 4, {1}},    {Qt::Key_Tab, {}, 1, {1}},   {Qt::Key_Tab, {}, 2, {1}},
        {Qt::Key_Escape, {}, 0, {1}}, {Qt::Key_Escape, {}, 0, {}}, {Qt::Key_Down, {}, 0, {0}},
    };
    for (const Step& s : steps) {
        QTest::keyClick(table(), Qt::Key(s.key), s.modifiers);
        EXPECT_EQ(table()->highlight(), s.highlight) << s.key;
        EXPECT_EQ(table()->selectedRowIndexes(), s.selected) << s.key;
    }
    // A click with one modifier changes only the selection.
    click(2, Field::Day, Qt::ShiftModifier);
    // Row 0 was selected by the last key step, so Shift and a click on row 2 extend the selection
    // over rows 0 to 2.
    EXPECT_EQ(table()->selectedRowIndexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(table()->highlight(), 0);
    // Return with no control marked opens nothing.
    QTest::keyClick(table(), Qt::Key_Return);
    EXPECT_EQ(feedback.refusalCount(), 1);
    // Ctrl+I without an info popover.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, over(3, cell(3)->pathbar()));
    QTest::keyClick(table(), Qt::Key_I, Qt::ControlModifier);
    // The count runs on from 1, so this also shows that the click before the key caused no
    // refusal.
    EXPECT_EQ(feedback.refusalCount(), 2);
}

// The main window keeps the rows for its next table: a chart in between costs no fetch;
// a change of the context meanwhile reaches the rows, a fetch due meanwhile is made when the
// table comes back; the table starts as a new one (no search, nothing selected).
TEST_F(TimingsDisplayTest, ATableOnKeptRowsComesBackWithThemAndCatchesUp)
{
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile; // while a chart shows
        const char* rowsAway;            // the rows then ("" for as before)
        const char* rowsBack;            // the rows of the table that comes back
        // Counted as changes of the arranged rows. A deletion reaches the kept rows while they are
        // away and needs no fetch later; a new range waits and costs one.
        int fetches;                     // made on the way back
    };
    const QString all = QStringLiteral("A1:14 T:13 A2:12 P:11 B:10 A1:10");
    const Case cases[] = {
        {"nothing", [] {}, "", "A1:14 T:13 A2:12 P:11 B:10 A1:10", 0},
        {"a timing deleted", [&] { context()->deleteObject(overMidnight); context()->processPendingChanges(); },
         "T:13 A2:12 P:11 B:10 A1:10", "T:13 A2:12 P:11 B:10 A1:10", 0},
        {"a range chosen: fetched on the way back",
         [] {
             HVUserDefaults2::setTimeIntervalDuration(1);
             HVUserDefaults2::setGeneralStartAndEndDate(jan(12), jan(13));
             NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged, nullptr);
         },
         "", "T:13 A2:12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case chooses a range, so each case sets all time explicitly before its rows are
        // made.
        HVUserDefaults2::setTimeIntervalDuration(2);
        HVUserDefaults2::setGeneralStartAndEndDate(HVUserDefaults2::kAllTimeStart, HVUserDefaults2::kAllTimeEnd);
        // The rows belong to the test and the display only points to them, as with the main
        // window. They must outlive each display made on them.
        std::unique_ptr<HVTimedEntriesArrayController> kept = makeController();
        const DataDisplayHost host{container, titleBar, bottomBar};
        display = std::make_unique<HVTimedEntriesTableViewController>(kept.get(), host, nullptr);
        window.show();
        settle();
        ASSERT_EQ(describe(*kept), all);
        // Leaves a selection and a search behind on purpose, neither of which may turn up in the
        // next table. The search matches nothing, so the rows go down to 0 and must be complete
        // again once the display is gone.
        table()->selectRowIndexes({1}, false);
        display->searchField()->setText(QStringLiteral("nothing has this"));
        settle();
        ASSERT_EQ(kept->count(), 0);

        display.reset(); // a chart now
        EXPECT_TRUE(kept->isSuspended());
        EXPECT_TRUE(kept->notesSearchWords().isEmpty());
        c.meanwhile();
        settle();
        EXPECT_EQ(describe(*kept), *c.rowsAway ? QString::fromLatin1(c.rowsAway) : all);

        // Attached only now, so that it counts the changes made by the returning table and not
        // those from the search or from the time away.
        QSignalSpy changes(kept.get(), &HVTimedEntriesArrayController::arrangedObjectsChanged);
        display = std::make_unique<HVTimedEntriesTableViewController>(kept.get(), host, nullptr);
        // The rows show at once, before any turn of the event loop.
        EXPECT_EQ(describe(*kept), QString::fromLatin1(c.rowsBack));
        EXPECT_EQ(table()->numberOfRows(), kept->count());
        settle();
        EXPECT_FALSE(kept->isSuspended());
        EXPECT_EQ(describe(*kept), QString::fromLatin1(c.rowsBack));
        EXPECT_EQ(table()->numberOfRows(), kept->count());
        EXPECT_TRUE(table()->selectedRowIndexes().isEmpty());
        EXPECT_TRUE(display->searchField()->text().isEmpty());
        EXPECT_EQ(changes.count(), c.fetches);
        // The display goes before the rows it points to. The rollback then brings back the timing
        // that one case deleted without saving, so the next case starts with all six.
        display.reset();
        kept.reset();
        context()->rollback();
        context()->processPendingChanges();
    }
}

TEST_F(TimingsDisplayTest, DeletesTheSelectedRowsAsOneUndoStep)
{
    struct Case
    {
        const char* name;
        bool compact;
        QList<int> rows;
        const char* action;
        qsizetype timingsLeft;
        int rowsLeft; // emptied timing sets stay until the model's repairs take them
    };
    // The action's name follows the number of selected rows, not of deleted timings: the two sets
    // share one timing, so 6 - 1 = 5 are left, yet the name is in the plural. The seven sets stay
    // as rows, even emptied ones.
    const Case cases[] = {
        {"one timing", false, {1}, "Delete Timing", 5, 5},
        {"several timings", false, {0, 2, 5}, "Delete Timings", 3, 3},
        {"two sets sharing a timing", true, {0, 1}, "Delete Timings", 5, 7},
        {"a set", true, {6}, "Delete Timing", 5, 7},
    };
    for (const Case& c : cases) {
        setCompact(c.compact);
        makeDisplay();
        const int rows = table()->numberOfRows();
        table()->selectRowIndexes(c.rows, false);
        QTest::keyClick(table(), Qt::Key_Delete, Qt::ControlModifier);
        settle();
        EXPECT_EQ(undo.undoActionName(), QLatin1String(c.action)) << c.name;
        // Read from the store by a fresh context, so the deletion must have been saved. For the
        // same reason the undo below is saved before its count is checked.
        EXPECT_EQ(storedTimings(), c.timingsLeft) << c.name;
        EXPECT_EQ(table()->numberOfRows(), c.rowsLeft) << c.name;
        undo.undo();
        ASSERT_TRUE(context()->save()) << c.name;
        settle();
        EXPECT_EQ(storedTimings(), 6) << c.name;
        EXPECT_EQ(table()->numberOfRows(), rows) << c.name;
        // Clears what can be undone or redone, so that neither the next case nor the final check
        // without a step sees this one.
        undo.removeAllActions();
        display.reset();
    }
    // Nothing selected: the refusal sound, nothing deleted, no undo step.
    makeDisplay();
    table()->deselectAll();
    // Takes the menu's way instead of the key. The refusal count of 1 covers the whole test, so
    // none of the deletions above was refused.
    NotificationCenter::defaultCenter().post(MainMenuNotifications::DeleteTiming);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_EQ(storedTimings(), 6);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TimingsDisplayTest, ReloadsOnceAfterABurstAndWaitsWhileADurationIsEdited)
{
    makeDisplay();
    QSignalSpy reloads(table(), &RowTableView::contentChanged);
    // Fifty timings of 30 s, each starting a minute after the one before, far later than the
    // fixture's own rows.
    for (int i = 0; i < 50; ++i)
        finished(t, utcDate(2017, 2, 1, 0, i), utcDate(2017, 2, 1, 0, i) .addingTimeInterval(30));
    context()->processPendingChanges();
    scheduler().runDue();
    // The changes are known by now, but the reload waits 0.1 s for more of them. One reload then
    // shows all 6 + 50 = 56 rows.
    EXPECT_EQ(reloads.count(), 0);
    clock().advance(0.1);
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(table()->numberOfRows(), 56);

    // The focus in a row's duration editor holds the reload 3 s at a time.
    QApplication::setActiveWindow(&window);
    table()->selectRowIndexes({1}, false);
    display->editRow(1, 4);
    HVDurationPicker* duration = display->durationEditor();
    ASSERT_TRUE(duration);
    // The reload is held back by the focus, not by the open editor alone, so the test must be sure
    // that the focus is inside the picker.
    ASSERT_TRUE(duration->isAncestorOf(QApplication::focusWidget()));
    finished(t, utcDate(2017, 2, 2, 9), utcDate(2017, 2, 2, 10));
    context()->processPendingChanges();
    clock().advance(0.1);
    // The reload came due after 0.1 s, found the focus in the editor and was put off; 3 s later it
    // is put off once more.
    EXPECT_EQ(reloads.count(), 1);
    clock().advance(3.0);
    EXPECT_EQ(reloads.count(), 1);
    // Leaving the editor is not itself a reason to reload. The waiting reload comes with its next
    // 3 s and brings the 57th row.
    table()->setFocus();
    clock().advance(3.0);
    EXPECT_EQ(reloads.count(), 2);
    EXPECT_EQ(table()->numberOfRows(), 57);
}

TEST_F(TimingsDisplayTest, TellsTheLogoWhetherThereAreRowsButNotDuringAnEntitySwitch)
{
    makeDisplay();
    EXPECT_EQ(logo, QStringList{QStringLiteral("hide")});
    // No timing lies in this range, so the reload must report an empty table after the earlier
    // message.
    HVUserDefaults2::setGeneralStartAndEndDate(jan(20), jan(21));
    NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
    settle();
    EXPECT_EQ(logo, (QStringList{QStringLiteral("hide"), QStringLiteral("show")}));
    logo.clear();
    // The rows are still empty in the other mode, so a message is due, but only one and only when
    // the switch is complete.
    setCompact(true);
    display->reallyUpdateTableView(); // between the switch's two turns: nothing to tell
    EXPECT_TRUE(logo.isEmpty());
    settle();
    EXPECT_EQ(logo, QStringList{QStringLiteral("show")});
}

TEST_F(TimingsDisplayTest, ShowsTheEditHintAtMostThreeTimes)
{
    struct Case
    {
        qint64 shownBefore;
        bool shown;
        qint64 shownAfter;
    };
    // The counter is raised when the hint is shown: 0 becomes 1, and 2 becomes 3 with the last
    // showing. At 3 there is no hint and the number stays.
    const Case cases[] = {{0, true, 1}, {2, true, 3}, {3, false, 3}};
    for (const Case& c : cases) {
        // Must be stored before the display is made, because makeDisplay() settles and the hint
        // comes up within that time.
        defaults().setInteger(c.shownBefore, TimingsDefaults::EditTimingsShown);
        makeDisplay();
        EXPECT_EQ(display->editHint() != nullptr, c.shown) << c.shownBefore;
        EXPECT_EQ(defaults().integerForKey(TimingsDefaults::EditTimingsShown), c.shownAfter) << c.shownBefore;
        // Once shown, the next reload with rows takes it away again.
        display->reallyUpdateTableView();
        EXPECT_EQ(display->editHint(), nullptr);
        display.reset();
    }
}

TEST_F(TimingsDisplayTest, TakesTheFocusWhenAskedAndSaysSo)
{
    makeDisplay();
    QApplication::setActiveWindow(&window);
    // Puts the focus elsewhere first, so the table really has to take it. The observer is added
    // afterwards and does not count this move.
    display->compactButton()->setFocus();
    int told = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::FirstResponderChanged, nullptr,
                                                    [&](const Notification& n) {
                                                        // Sender 3 is the data display; messages from other
                                                        // senders are not counted.
                                                        if (n.userInfo.value(QStringLiteral("Sender")).toInt() == 3)
                                                            ++told;
                                                    });
    NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataDisplayFirstResponder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(table()->hasFocus());
    EXPECT_EQ(told, 1);
    int sidebar = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::MakeSidebarFirstResponder, nullptr,
                                                    [&](const Notification&) { ++sidebar; });
    // No control is marked here, so Tab hands the focus on to the sidebar instead of walking
    // through a row's controls.
    QTest::keyClick(table(), Qt::Key_Tab);
    EXPECT_EQ(sidebar, 1);
}

} // namespace
