// The duration picker in a timings-table row and in the add-timing popover: what it
// carries to the time pickers beside it, and what an edited field writes into the row's
// timing when it gives up the focus.
#include "ControlsTestSupport.h"
#include "model/TimingTestSupport.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerCommit.h"
#include "controls/durationpicker/HVDurationPickerHost.h"
#include "controls/durationpicker/HVDurationPickerStaticTextField.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "controls/table/HVEnclosingTable.h"

#include "model/store/HVUndoManager.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// A row (or the popover) as the picker sees it: two time pickers, the row's record.
class FakeRow : public QWidget, public HVDurationPickerHost
{
public:
    // The picker reads the start and writes both ends through this interface. Both are optional,
    // so a test can tell an end that was never written from one that was.
    std::optional<Date> startPickerDate() const override { return start; }
    void setStartPickerDate(Date date) override { start = date; }
    void setEndPickerDate(Date date) override { end = date; }
    // Decides which end a changed duration moves: the row's end when false, its start when true,
    // because the end of a running timing is now.
    bool endPickerShowsNow() const override { return showsNow; }
    void timePickersChanged() override { ++redraws; }
    // Resolves the weak handle on each call, so a record deleted during an edit comes back as null
    // instead of a dangling pointer. The cast also gives null for an object of another type.
    HVTimingSetOrTiming* record() const override
    {
        return dynamic_cast<HVTimingSetOrTiming*>(recordHandle.getObject());
    }
    void durationEditingBegan() override { ++began; }
    void durationEditingEnded() override { ++ended; }
    void focusDatePicker() override
    {
        if (datePicker)
            datePicker->setFocus(Qt::TabFocusReason);
    }

    std::optional<Date> start;
    std::optional<Date> end;
    bool showsNow = false;
    int redraws = 0;
    int began = 0;
    int ended = 0;
    WeakObjectHandleBase recordHandle;
    QWidget* datePicker = nullptr;
    // Counts the menu events that reach the row from the picker and its children, which shows that
    // none of them kept the event.
    int contextMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

// ---- What is carried to the time pickers ------------------------------------------------

class DurationCarryTest : public ControlsFixture
{
protected:
    Date t0{600000000.0};
};

// The state is tested without a widget. In the popover placement 5400 s after the start becomes
// the end, and the host is not asked to redraw, unlike a table row.
TEST_F(DurationCarryTest, ThePopoversEndFollowsStartPlusDuration)
{
    FakeRow popover;
    popover.start = t0;
    HVDurationPickerState state(HVDurationPickerState::Placement::AddTimingPopover);
    state.setHost(&popover);
    state.setDurationInSecondsAndPropagateToTimePickers(5400);
    EXPECT_EQ(popover.end, t0.addingTimeInterval(5400));
    EXPECT_EQ(popover.redraws, 0);
}

// With a finished row 600 s gives an end ten minutes after the start, and the start stays. With a
// running row 1200 s is counted back from the clock's present time and becomes the start.
TEST_F(DurationCarryTest, AFinishedRowMovesItsEndAndARunningRowItsStart)
{
    FakeRow row;
    row.start = t0;
    HVDurationPickerState state;
    state.setHost(&row);
    state.setDurationInSecondsAndPropagateToTimePickers(600);
    EXPECT_EQ(row.end, t0.addingTimeInterval(600));
    EXPECT_EQ(row.start, t0);
    EXPECT_EQ(row.redraws, 1);

    row.showsNow = true;
    // Emptied so that a write to the end of the running row would show up below.
    row.end.reset();
    state.setDurationInSecondsAndPropagateToTimePickers(1200);
    EXPECT_EQ(row.start, clock.now().addingTimeInterval(-1200));
    EXPECT_FALSE(row.end.has_value());
    EXPECT_EQ(row.redraws, 2);
}

// The plain setter stores 600 without telling the host. The propagating setter then finds the same
// value, so it writes no end and asks for no redraw. This lets a row load its stored duration
// without moving its own pickers.
TEST_F(DurationCarryTest, AnUnchangedDurationOrAPlainSetCarriesNothing)
{
    FakeRow row;
    row.start = t0;
    HVDurationPickerState state;
    state.setHost(&row);
    state.setDurationInSeconds(600);
    state.setDurationInSecondsAndPropagateToTimePickers(600);
    EXPECT_FALSE(row.end.has_value());
    EXPECT_EQ(row.redraws, 0);
}

// The seconds are rounded to minutes before they are split into hours: 3599.6 s is 59.99 minutes,
// which becomes 60 and shows as 1:00, not 0:60. The border is at 30 s, as 29.9 still gives 00 and
// 30 gives 01. Negative and NaN durations show as 0:00.
TEST(DurationPickerState, ShowsWholeMinutesRoundedHalfAwayFromZero)
{
    const struct
    {
        double seconds;
        const char* hours;
        const char* minutes;
    } cases[] = {
        {3599.6, "1", "00"}, {59, "0", "01"}, {29.9, "0", "00"}, {30, "0", "01"}, {345600, "96", "00"},
        {36000 + 600, "10", "10"}, {-5, "0", "00"}, {std::nan(""), "0", "00"},
    };
    for (const auto& c : cases) {
        HVDurationPickerState state;
        state.setDurationInSeconds(1); // away from the initial 0, so every case stores
        state.setDurationInSeconds(c.seconds);
        EXPECT_EQ(state.text(HVDurationPickerState::Field::Hours), QString::fromLatin1(c.hours)) << c.seconds;
        EXPECT_EQ(state.text(HVDurationPickerState::Field::Minutes), QString::fromLatin1(c.minutes)) << c.seconds;
    }
}

// Reading stops at the first character that is not a digit, so 12x4 gives 12. An empty text counts
// as 0, and a number too large for an int stops at the largest int instead of wrapping.
TEST(DurationPickerState, ReadsTheLeadingIntegerOfAText)
{
    EXPECT_EQ(HVDurationPickerState::intValue(QString()), 0);
    EXPECT_EQ(HVDurationPickerState::intValue(QStringLiteral("07")), 7);
    EXPECT_EQ(HVDurationPickerState::intValue(QStringLiteral("12x4")), 12);
    EXPECT_EQ(HVDurationPickerState::intValue(QStringLiteral("99999999999999")), 2147483647);
}

// ---- The commit into the row's timing ----------------------------------------------------

class DurationCommitTest : public TimingFixture
{
protected:
    // Builds a window with a table that holds one row, and a line edit outside the table to
    // receive the focus. The initialisers follow the member order, so the objects handed to the
    // scoped helpers already exist.
    DurationCommitTest() : undo(&scheduler()), scopedFeedback(&feedback), scopedDelegate(&app)
    {
        context()->setUndoManager(&undo);
        app.mainContext = context();
        leaf = task(QStringLiteral("Leaf"));
        context()->save(nullptr);
        // Creating the task is setup. Clearing the stack lets a test count the steps of the commit
        // alone.
        undo.removeAllActions();

        auto* layout = new QVBoxLayout(&window);
        table = new QWidget;
        // The mark lets the picker find its enclosing table, and the strong focus policy lets that
        // table accept the focus. Escape depends on both.
        HVEnclosingTable::markAsTable(table);
        table->setFocusPolicy(Qt::StrongFocus);
        auto* tableLayout = new QVBoxLayout(table);
        row = new FakeRow;
        tableLayout->addWidget(row);
        auto* rowLayout = new QVBoxLayout(row);
        picker = new HVDurationPicker(HVDurationPicker::Placement::TimingsTable, row);
        row->datePicker = new QLineEdit(row);
        rowLayout->addWidget(row->datePicker);
        rowLayout->addWidget(picker);
        picker->setHost(row);
        other = new QLineEdit;
        layout->addWidget(table);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Widgets get the focus only in an active window, and the commit hangs on focus changes,
        // so the tests must not start before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The row's host part is destroyed before its child widgets are, so the picker must let go of
    // it first. The undo manager is a member of this fixture and goes before the base that
    // supplies the context, so the context must drop it too.
    ~DurationCommitTest() override
    {
        picker->setHost(nullptr);
        context()->setUndoManager(nullptr);
    }

    // A row showing `timing` as the timings table sets one up.
    void show(HVCDTiming* timing)
    {
        // Saving comes before the counters are cleared, so the creation of the timing adds neither
        // a save nor an undo step to what the test counts afterwards.
        context()->save(nullptr);
        undo.removeAllActions();
        app.saves = 0;
        row->recordHandle = WeakObjectHandleBase(timing);
        row->start = timing->startDate();
        row->showsNow = timing->running();
        // The plain setter is used, so loading the row leaves its time pickers alone.
        picker->setDurationInSeconds(timing->duration());
    }
    // Takes the focus first because an edit begins with it. The text stays uncommitted until the
    // focus moves on.
    void type(HVDurationPickerTextField* field, const QString& keys)
    {
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, keys);
    }
    // Moves the focus out of the table, which is what makes the edited field commit.
    void leave() { other->setFocus(Qt::MouseFocusReason); }
    HVCDTiming* finishedHour()
    {
        return finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    }

    // Declared before the scoped helpers and the window, so it outlives both: members are
    // destroyed in reverse order.
    HVUndoManager undo;
    CountingFeedback feedback;
    ScopedFeedback scopedFeedback;
    ScopedApplicationDelegate scopedDelegate;
    HVCDTask* leaf = nullptr;
    QWidget window;
    // These widgets belong to the window through the parents that the layouts set, so the fixture
    // does not delete them.
    QWidget* table;
    FakeRow* row;
    HVDurationPicker* picker;
    QLineEdit* other;
};

// Typing 30 into 1:00 makes 1:30, which is 5400 s. The row's end picker moves while typing, but
// the stored timing changes when the focus leaves, with one save and one undo step.
TEST_F(DurationCommitTest, AFinishedTimingsNewDurationMovesItsEndInOneStepWithItsSave)
{
    HVCDTiming* timing = finishedHour();
    show(timing);
    type(picker->minutes(), QStringLiteral("30"));
    EXPECT_TRUE(picker->isEditing());
    EXPECT_EQ(row->began, 1);
    EXPECT_EQ(row->end, utcDate(2017, 3, 5, 10, 30)) << "the end picker follows at once";
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10)) << "the timing waits for the commit";
    leave();
    EXPECT_FALSE(picker->isEditing());
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10, 30));
    EXPECT_DOUBLE_EQ(timing->firstTimingSet()->durationExcludingRunningTimings(), 5400);
    EXPECT_EQ(app.saves, 1);
    EXPECT_EQ(row->ended, 1);
    ASSERT_EQ(undo.numberOfUndoActions(), 1u);
    EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(kModifyTimingActionName));
    // A single undo must bring back both the end and the timing set's sum, from 5400 to 3600 s, or
    // the two would disagree.
    undo.undo();
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10));
    EXPECT_DOUBLE_EQ(timing->firstTimingSet()->durationExcludingRunningTimings(), 3600);
}

// Keys were pressed, so the host hears that editing ended even though 1:00 is still 1:00. No save
// and no empty undo step may come of it.
TEST_F(DurationCommitTest, AnEditThatEndsWhereItBeganStoresNothingButTellsTheTable)
{
    HVCDTiming* timing = finishedHour();
    show(timing);
    type(picker->minutes(), QStringLiteral("00"));
    leave();
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10));
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    EXPECT_EQ(row->ended, 1);
}

// The duration is 1800.5 s when editing starts, and Up in the hours field adds 3600 s while the
// half second stays. A running timing has no end to move, so its start goes back to 5400.5 s
// before now.
TEST_F(DurationCommitTest, ARunningTimingsNewDurationMovesItsStart)
{
    HVCDTiming* timing = running(leaf);
    clock().advance(1800);
    show(timing);
    picker->hours()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(picker->hours(), Qt::Key_Up);
    EXPECT_EQ(row->start, clock().now().addingTimeInterval(-(1800.5 + 3600)));
    // Time passes during the edit. The commit counts back from the moment of leaving, so the
    // stored start is 5 s later than the one the row showed while editing.
    clock().advance(5);
    leave();
    EXPECT_EQ(timing->startDate(), clock().now().addingTimeInterval(-(1800.5 + 3600)));
    EXPECT_TRUE(timing->running());
    EXPECT_EQ(app.saves, 1);
    ASSERT_EQ(undo.numberOfUndoActions(), 1u);
    EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(kModifyDurationOfRunningTimingActionName));
}

// Up and then Down return to the duration the edit began with. The commit compares with that value
// and not with whether keys were pressed, so the start stays and nothing is saved.
TEST_F(DurationCommitTest, ARunningTimingBackAtItsDurationOfTheStartOfEditingStoresNothing)
{
    HVCDTiming* timing = running(leaf);
    clock().advance(1800);
    show(timing);
    const std::optional<Date> start = timing->startDate();
    picker->minutes()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(picker->minutes(), Qt::Key_Up);
    QTest::keyClick(picker->minutes(), Qt::Key_Down);
    leave();
    EXPECT_EQ(timing->startDate(), start);
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(row->ended, 1) << "the table still hears of it";
}

// The duration is 3599.6 s and shows as 1:00. After Up and Down the field reads 00 again, and the
// end must stay 0.4 s before ten instead of jumping to the full hour.
TEST_F(DurationCommitTest, ADurationOfPartMinutesIsNotRoundedByAnEditThatShowsNoChange)
{
    HVCDTiming* timing = finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10).addingTimeInterval(-0.4));
    show(timing);
    picker->minutes()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(picker->minutes(), Qt::Key_Up);
    QTest::keyClick(picker->minutes(), Qt::Key_Down);
    EXPECT_EQ(picker->minutes()->text(), QStringLiteral("00"));
    leave();
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10).addingTimeInterval(-0.4));
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    EXPECT_EQ(app.saves, 0);
}

// The focus alone puts the picker into editing, but without a key the host gets no end-of-editing
// call. Compare the edit that ends where it began, where the call does come.
TEST_F(DurationCommitTest, AFieldLeftWithoutAKeyStoresNothingAndTellsNoOne)
{
    HVCDTiming* timing = finishedHour();
    show(timing);
    picker->minutes()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(picker->isEditing());
    leave();
    EXPECT_FALSE(picker->isEditing());
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    EXPECT_EQ(row->ended, 0);
}

TEST_F(DurationCommitTest, ADeletedTimingGetsNothing)
{
    HVCDTiming* timing = finishedHour();
    show(timing);
    type(picker->minutes(), QStringLiteral("30"));
    // The timing goes away while its new duration is still uncommitted. The stack is then cleared,
    // so an undo step found after leaving could come only from the commit. The host must still
    // learn that editing has ended.
    context()->deleteObject(timing);
    context()->processPendingChanges();
    undo.removeAllActions();
    leave();
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    EXPECT_EQ(row->ended, 1);
}

TEST_F(DurationCommitTest, TheDailySumsRefuseTheFocus)
{
    HVCDTiming* timing = finishedHour();
    show(timing);
    // With a timing set as the row's record there is no single timing to write to, so the picker
    // must not begin an edit.
    row->recordHandle = WeakObjectHandleBase(timing->firstTimingSet());
    // Gives the focus a known place first, so that a refusal shows as the focus staying there.
    other->setFocus(Qt::MouseFocusReason);
    picker->minutes()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(picker->isEditing());
    EXPECT_EQ(row->began, 0);
}

TEST_F(DurationCommitTest, EscapeHandsTheFocusToTheTableWhichCommitsWhatWasTyped)
{
    HVCDTiming* timing = finishedHour();
    show(timing);
    type(picker->minutes(), QStringLiteral("45"));
    QTest::keyClick(picker->minutes(), Qt::Key_Escape);
    EXPECT_TRUE(picker->minutes()->hasFocus()) << "on the next turn";
    // Escape only schedules the handover, so the field keeps the focus until the scheduler runs.
    // The loss of focus then commits as usual, and 1:45 moves the end to 10:45.
    scheduler().runDue();
    EXPECT_TRUE(table->hasFocus());
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10, 45)) << "Escape does not restore the old value";
}

TEST_F(DurationCommitTest, TabInTheMinutesFieldGoesToTheRowsDatePicker)
{
    show(finishedHour());
    picker->minutes()->setFocus(Qt::MouseFocusReason);
    // Tab in the last field goes through the host's focusDatePicker, because the picker itself
    // does not know which widget is the row's date picker.
    QTest::keyClick(picker->minutes(), Qt::Key_Tab);
    EXPECT_TRUE(row->datePicker->hasFocus());
    picker->hours()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(picker->hours(), Qt::Key_Tab);
    EXPECT_TRUE(picker->minutes()->hasFocus()) << "the hours field tabs to the next field as usual";
}

TEST_F(DurationCommitTest, AFieldThatIsNotEditableRefusesClicksWithTheSound)
{
    show(finishedHour());
    // While the picker is not editable, a click plays the refusal sound once and leaves the focus
    // where it was.
    picker->setEditable(false);
    QTest::mouseClick(picker->minutes(), Qt::LeftButton);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_FALSE(picker->minutes()->hasFocus());
    picker->setEditable(true);
    QTest::mouseClick(picker->minutesLabel(), Qt::LeftButton);
    EXPECT_TRUE(picker->minutes()->hasFocus()) << "a click on the label is a click on its field";
}

TEST_F(DurationCommitTest, TheRowsContextMenuOpensOverThePicker)
{
    // The field, the label and the picker itself must all let the event pass up to the row, which
    // therefore counts three menus.
    for (QWidget* target : std::initializer_list<QWidget*>{picker->hours(), picker->minutesLabel(), picker}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &event);
    }
    EXPECT_EQ(row->contextMenus, 3);
}

TEST_F(DurationCommitTest, ThePopoverStoresNothingAndItsEndFollowsOnLeaving)
{
    app.saves = 0;
    FakeRow popover;
    popover.start = utcDate(2017, 3, 5, 9);
    auto* popoverPicker = new HVDurationPickerWithBackground(HVDurationPicker::Placement::AddTimingPopover, &window);
    window.layout()->addWidget(popoverPicker);
    popoverPicker->setHost(&popover);
    popoverPicker->setDurationInSeconds(3600);
    EXPECT_EQ(popoverPicker->minutes()->objectName(), QStringLiteral("minutes menubar"));
    // The duration is already 1:00, so typing 00 changes nothing that could carry an end along.
    // The end checked below must therefore come from leaving the field.
    type(popoverPicker->minutes(), QStringLiteral("00"));
    leave();
    EXPECT_EQ(popover.end, utcDate(2017, 3, 5, 10)) << "unchanged, and still set on leaving";
    EXPECT_EQ(popover.ended, 0);
    EXPECT_EQ(app.saves, 0);
    // The popover is a local object, while the picker lives on in the window until the fixture
    // goes, so the pointer has to be cleared here.
    popoverPicker->setHost(nullptr);
}

} // namespace
