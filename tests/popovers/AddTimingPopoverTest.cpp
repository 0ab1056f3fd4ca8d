// The add-timing popover offscreen: what a showing starts from, when Add is enabled (the
// day's bounds, every day change), the timing Add stores as one "Add Timing" step, the
// note, the refusals that keep the popover open, the day an opener chose, and the time
// fields keeping start, end, duration and day consistent.
#include "PopoversFixture.h"

#include "controls/dates/ExpandedDatePickerWindow.h"
#include "controls/dates/HVDatePickerWithExpander.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "model/records/HVCDOrigin.h"
#include "popovers/addtiming/AddTimingRules.h"
#include "popovers/addtiming/HVAddTimingPopoverViewController.h"
#include "popovers/addtiming/HVAddTimingTimePicker.h"
#include "controls/dates/TimeFieldTyping.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/HVPopoverView.h"
#include "popovers/notes/HVPopoverTaskNameTextField.h"
#include "util/dates/DateAdditions.h"

#include <QCalendarWidget>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// In seconds and as a double, so products such as 2 * kHour compare directly with
// durationInSeconds().
constexpr double kHour = 3600;

// GoogleTest builds a new fixture object for each test, so the popover member starts unshown,
// without a task or custom day, in each of them. Only the loops inside a test reuse one popover,
// and they close it before opening it again.
class AddTimingPopoverTest : public PopoversFixture
{
protected:
    void SetUp() override
    {
        // The clock is set after the base SetUp and before a test shows the popover. The 37 extra
        // seconds make the cut visible: a showing that kept them would yield 12:00:37 and fail
        // against the whole minute the tests expect.
        PopoversFixture::SetUp();
        // Now is 2017-03-05 12:00 UTC; seconds are cut when the popover shows.
        clock().setNow(utcDate(2017, 3, 5, 12).addingTimeInterval(37));
    }
    // The task is set before showing, so the header and the state of Add are already those of this
    // task when the expectations run.
    void open(HVCDTask* task)
    {
        popover.setTask(task);
        popover.showRelativeToRect(QRect(0, 0, 200, 36), &anchor);
        settle();
    }
    // Uses the propagating setter, so the end field follows as if the user had entered the
    // duration: with the start at 12:00, 5400 seconds put the end at 13:30. The plain
    // setDurationInSeconds(), used by times() below, is for changing the duration field by itself.
    void setDuration(double seconds)
    {
        popover.durationPicker()->setDurationInSecondsAndPropagateToTimePickers(seconds);
    }
    // Reads the state of the real button, which shows that the popover has reapplied its rule
    // after a change, and not just that the rule in AddTimingRules is right.
    bool addEnabled() const { return popover.addTimingButton()->isEnabled(); }
    QList<HVCDTiming*> timingsOf(HVCDTask* task) const { return task->timings(); }

    HVAddTimingPopoverViewController popover;
};

TEST_F(AddTimingPopoverTest, ShowingStartsFromNowWithNoDuration)
{
    open(a1);
    ASSERT_TRUE(popover.isShown());
    const Date now = utcDate(2017, 3, 5, 12);
    EXPECT_EQ(popover.datePicker()->dateValue(), now);
    EXPECT_EQ(popover.startTimePicker()->dateValue(), now);
    EXPECT_EQ(popover.endTimePicker()->dateValue(), now);
    EXPECT_EQ(popover.durationPicker()->durationInSeconds(), 0);
    EXPECT_FALSE(addEnabled()) << "no duration yet";
    // The day is valid while Add is disabled, so the missing duration is the reason for the
    // disabled button.
    EXPECT_TRUE(popover.dateIsValid());
    EXPECT_EQ(popover.popover().taskName()->components(), (QStringList{"P", "A", "A1"}));
    EXPECT_TRUE(popover.popover().notesView()->string().isEmpty());
    // These names carry behaviour: DatePickerTest below shows that an HVDatePicker signals a step
    // across midnight when it has such a name and does not when it is called "date". Renaming the
    // fields would therefore change how they step.
    EXPECT_EQ(popover.startTimePicker()->objectName(), QStringLiteral("time start"));
    EXPECT_EQ(popover.endTimePicker()->objectName(), QStringLiteral("time end"));
}

// Checks the rule functions directly, without showing the popover. Both bounds are inclusive: the
// reference date, 2001-01-01 00:00:00 UTC, is valid and the second before it is not; now +
// kLatestAhead is valid and one second more is not.
TEST_F(AddTimingPopoverTest, AddNeedsATaskAPositiveDurationAndADayInBounds)
{
    const Date now = utcDate(2017, 3, 5, 12);
    const struct
    {
        const char* name;
        bool task;
        double duration;
        Date start;
        bool enabled;
    } cases[] = {
        {"a positive duration today", true, 60, now, true},
        {"no duration", true, 0, now, false},
        {"no task", false, 60, now, false},
        {"the first second of 2001", true, 60, Date::referenceDate(), true},
        {"a second before 2001", true, 60, Date::referenceDate().addingTimeInterval(-1), false},
        {"now + 730 days", true, 60, now.addingTimeInterval(AddTimingRules::kLatestAhead), true},
        {"a second beyond now + 730 days", true, 60, now.addingTimeInterval(AddTimingRules::kLatestAhead + 1), false},
    };
    for (const auto& c : cases) {
        // The validity is computed from the row's start and passed on, so a row fails if either
        // the bounds or the combination of the three conditions is wrong.
        const bool valid = AddTimingRules::dateIsValid(c.start, now);
        EXPECT_EQ(AddTimingRules::addEnabled(c.task, c.duration, valid), c.enabled) << c.name;
    }
}

TEST_F(AddTimingPopoverTest, AddStoresOneNamedStepAndCloses)
{
    open(a1);
    setDuration(90 * 60);
    ASSERT_TRUE(addEnabled());
    const Date start = utcDate(2017, 3, 5, 12);
    // The end is derived and not entered: 12:00 plus 5400 seconds is 13:30. The stored timing is
    // compared with the same two values further down.
    EXPECT_EQ(popover.endTimePicker()->dateValue(), start.addingTimeInterval(90 * 60));
    // A real click, so the connection from the button to the adding code is covered too; other
    // tests call addTiming() directly.
    QTest::mouseClick(popover.addTimingButton(), Qt::LeftButton);
    settle();
    const QList<HVCDTiming*> timings = timingsOf(a1);
    ASSERT_EQ(timings.size(), 1);
    HVCDTiming* timing = timings.first();
    EXPECT_EQ(timing->startDate(), start);
    EXPECT_EQ(timing->endDate(), start.addingTimeInterval(90 * 60));
    ASSERT_TRUE(timing->origin());
    EXPECT_EQ(timing->origin()->type(), 0);
    EXPECT_FALSE(timing->uuid().isEmpty());
    EXPECT_EQ(undo.undoActionName(), HVAddTimingPopoverViewController::kAddTiming);
    // One action at grouping level 0 means that everything Add did, the note and origin included,
    // sits in a single group that has been closed again. A group left open would swallow the
    // user's next change.
    EXPECT_EQ(undo.numberOfUndoActions(), 1u);
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_GE(app.saves, 1);
    EXPECT_FALSE(popover.isShown());
    undo.undo();
    // Pending changes are processed after the undo, before the task's timings are read again.
    context()->processPendingChanges();
    EXPECT_TRUE(timingsOf(a1).isEmpty()) << "one step takes it back";
}

// Blankness only decides whether there is a note at all; the text itself is not trimmed. Spaces,
// tabs and line breaks alone become an empty note, while "  call back \n" keeps its spaces and its
// line break.
TEST_F(AddTimingPopoverTest, TheNoteIsStoredUnlessItIsOnlyBlank)
{
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"", ""},
        {"  \n\t ", ""},
        {"  call back \n", "  call back \n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddTimingRules::noteToStore(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
    open(a1);
    setDuration(kHour);
    popover.popover().notesView()->setString(QStringLiteral(" met the team "), false);
    // addTiming() returns true when the timing was stored and false when it was refused; the
    // refusal tests below rely on the same result.
    ASSERT_TRUE(popover.addTiming());
    ASSERT_EQ(timingsOf(a1).size(), 1);
    EXPECT_EQ(timingsOf(a1).first()->note(), QStringLiteral(" met the team "));
}

TEST_F(AddTimingPopoverTest, ADayChangeKeepsTheTimeAndTheDuration)
{
    open(a1);
    setDuration(2 * kHour);
    // The new day is handed over as midnight, yet the start stays at 12:00: just the day is taken
    // from the argument. The end is then the start plus the unchanged two hours, 14:00.
    popover.dateChanged(utcDate(2017, 2, 20, 0));
    EXPECT_EQ(popover.startTimePicker()->dateValue(), utcDate(2017, 2, 20, 12));
    EXPECT_EQ(popover.endTimePicker()->dateValue(), utcDate(2017, 2, 20, 14));
    EXPECT_EQ(popover.durationPicker()->durationInSeconds(), 2 * kHour);
    EXPECT_TRUE(addEnabled());
}

// A day moved out of bounds after the duration was set disables Add at once, and Add
// itself refuses such a day (the button state alone is not trusted).
TEST_F(AddTimingPopoverTest, ADayOutOfBoundsAfterTheDurationDisablesAdd)
{
    // The time of day is kept when the day changes, so the values checked are 2000-12-31 12:00,
    // half a day before the lower bound, and 2019-03-06 12:00. With now at 2017-03-05 12:00 the
    // upper bound is 2019-03-05 12:00, exactly one day earlier.
    const struct
    {
        const char* name;
        Date day;
    } cases[] = {
        {"before 2001", utcDate(2000, 12, 31, 0)},
        {"more than 730 days ahead", utcDate(2019, 3, 6, 0)},
    };
    for (const auto& c : cases) {
        open(a1);
        setDuration(kHour);
        ASSERT_TRUE(addEnabled()) << c.name;
        popover.dateChanged(c.day);
        EXPECT_FALSE(popover.dateIsValid()) << c.name;
        EXPECT_FALSE(addEnabled()) << c.name;
        // Cleared so that the single refusal counted below comes from this call to addTiming(),
        // which goes around the disabled button.
        feedback.reset();
        EXPECT_FALSE(popover.addTiming()) << c.name;
        EXPECT_EQ(feedback.refusalCount(), 1) << c.name;
        EXPECT_TRUE(timingsOf(a1).isEmpty()) << c.name;
        EXPECT_TRUE(popover.isShown()) << c.name;
        // Back in bounds, Add works again.
        popover.dateChanged(utcDate(2017, 3, 1, 0));
        EXPECT_TRUE(addEnabled()) << c.name;
        // The next round calls open() again, and its showing has to start from now with no
        // duration, not from the values of this round.
        popover.close();
    }
}

TEST_F(AddTimingPopoverTest, RefusalsKeepThePopoverOpenWithItsValues)
{
    bool locked = false;
    // The popover is given a callable and the lambda captures the flag by reference, so flipping
    // the flag later takes effect without setting it again. That allows the calendar to become
    // locked while the popover is already up.
    popover.setCalendarLocked([&locked] { return locked; });
    open(a1);
    setDuration(kHour);
    popover.popover().notesView()->setString(QStringLiteral("kept"), false);

    locked = true;
    // A refusal has to leave no trace but its one signal: the popover stays shown, duration and
    // note keep what was entered, and no undo step is registered.
    EXPECT_FALSE(popover.addTiming()) << "the calendar lock";
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.durationPicker()->durationInSeconds(), kHour);
    EXPECT_EQ(popover.popover().notesView()->string(), QStringLiteral("kept"));
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    // Unlocked again, so that the refusal further down is due to the deleted task and not to the
    // lock.
    locked = false;

    // The task deleted while the popover is up: it closes, and Add is refused.
    HVCDTask* gone = a2;
    // The task is exchanged while the popover is shown, so it must watch the new task and not the
    // one it was opened with.
    popover.setTask(gone);
    context()->deleteObject(gone);
    // The popover has noticed the deletion once the pending changes are processed: its task is
    // then null and it is closed.
    context()->processPendingChanges();
    EXPECT_EQ(popover.task(), nullptr);
    EXPECT_FALSE(popover.isShown()) << "a deleted task closes it";
    // Deleting the task may register undo steps of its own, so the refused Add is measured against
    // this count and not against zero.
    const quint64 steps = undo.numberOfUndoActions(); // the deletion's
    feedback.reset();
    EXPECT_FALSE(popover.addTiming());
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_EQ(undo.numberOfUndoActions(), steps) << "no empty step";
}

TEST_F(AddTimingPopoverTest, TheOpenersDayHoldsForThatShowingOnly)
{
    open(a1);
    const Date noon = utcDate(2016, 11, 8, 12);
    // Set after showing, this replaces the day and the time of all three fields at once. The
    // chosen day is in 2016, so it cannot be mistaken for the clock's day.
    popover.setCustomDay(noon);
    popover.setDatePickerEnabled(false);
    EXPECT_TRUE(popover.customDate());
    EXPECT_EQ(popover.datePicker()->dateValue(), noon);
    EXPECT_EQ(popover.startTimePicker()->dateValue(), noon);
    EXPECT_EQ(popover.endTimePicker()->dateValue(), noon);
    // Showing again keeps the day and resets only the duration.
    setDuration(kHour);
    // Runs the set-up of a showing once more while the popover is up. The hour set just before has
    // to disappear while the opener's day survives.
    popover.updateView();
    EXPECT_EQ(popover.startTimePicker()->dateValue(), noon);
    EXPECT_EQ(popover.durationPicker()->durationInSeconds(), 0);
    setDuration(135 * 60);
    // A successful Add closes the popover, and closing is what clears the custom day checked
    // below. The stored times are 12:00 and, 8100 seconds later, 14:15.
    ASSERT_TRUE(popover.addTiming());
    EXPECT_EQ(timingsOf(a1).first()->startDate(), noon);
    EXPECT_EQ(timingsOf(a1).first()->endDate(), noon.addingTimeInterval(135 * 60));
    // Closed: the next showing starts from now.
    EXPECT_FALSE(popover.customDate());
    // The opener's two settings are undone separately: closing drops the custom day, while the
    // test enables the day field itself.
    popover.setDatePickerEnabled(true);
    open(a2);
    EXPECT_EQ(popover.startTimePicker()->dateValue(), utcDate(2017, 3, 5, 12));
}

// ---- The time fields --------------------------------------------------------------------

class AddTimingTimeFieldsTest : public AddTimingPopoverTest
{
protected:
    // Start and end on 2017-03-05 (hour:minute), the duration between them.
    void times(int startHour, int startMinute, int endHour, int endMinute)
    {
        open(a1);
        const Date start = utcDate(2017, 3, 5, startHour, startMinute);
        // The duration is cleared first, because a start proposal moves the end by the current
        // duration; a leftover value would place the end later than the start.
        popover.durationPicker()->setDurationInSeconds(0);
        popover.startTimePicker()->setDateValue(start);
        // Through the start field (moves the end by the duration 0), then the end field.
        emit popover.startTimePicker()->proposed(TimeSpanField::Start, start);
        emit popover.endTimePicker()->proposed(TimeSpanField::End, utcDate(2017, 3, 5, endHour, endMinute));
    }
    void key(HVAddTimingTimePicker* picker, QDateTimeEdit::Section section, Qt::Key key,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The arrow keys step the current section, so the focus and the section are both set
        // before the key is sent.
        picker->setFocus();
        picker->setCurrentSection(section);
        QTest::keyClick(picker, key, modifiers);
    }
    Date start() const { return popover.startTimePicker()->dateValue(); }
    Date end() const { return popover.endTimePicker()->dateValue(); }
    double duration() const { return popover.durationPicker()->durationInSeconds(); }
};

TEST_F(AddTimingTimeFieldsTest, ArrowStepsKeepTheSiblingsInStep)
{
    // Moving the start keeps the duration: 10:00 to 10:01 takes the end from 11:00 to 11:01. With
    // Alt the end stays and the duration shrinks to 59 minutes. Moving the end changes the
    // duration instead: 10:59 to 11:00 makes it a full hour with the start still at 10:00.
    const struct
    {
        const char* name;
        bool onStart;
        QDateTimeEdit::Section section;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int startHour, startMinute, endHour, endMinute;
        Date wantStart, wantEnd;
        double wantDuration;
    } cases[] = {
        {"start minute up moves the timing", true, QDateTimeEdit::MinuteSection, Qt::Key_Up, Qt::NoModifier, 10, 0,
         11, 0, utcDate(2017, 3, 5, 10, 1), utcDate(2017, 3, 5, 11, 1), kHour},
        {"with Alt the end stays", true, QDateTimeEdit::MinuteSection, Qt::Key_Up, Qt::AltModifier, 10, 0, 11, 0,
         utcDate(2017, 3, 5, 10, 1), utcDate(2017, 3, 5, 11, 0), 59 * 60},
        {"end 10:59 up carries into the hour", false, QDateTimeEdit::MinuteSection, Qt::Key_Up, Qt::NoModifier, 10, 0,
         10, 59, utcDate(2017, 3, 5, 10, 0), utcDate(2017, 3, 5, 11, 0), kHour},
        {"start 00:30 down an hour goes to the day before", true, QDateTimeEdit::HourSection, Qt::Key_Down,
         Qt::NoModifier, 0, 30, 0, 30, utcDate(2017, 3, 4, 23, 30), utcDate(2017, 3, 4, 23, 30), 0},
    };
    for (const auto& c : cases) {
        times(c.startHour, c.startMinute, c.endHour, c.endMinute);
        key(c.onStart ? popover.startTimePicker() : popover.endTimePicker(), c.section, c.key, c.modifiers);
        EXPECT_EQ(start(), c.wantStart) << c.name;
        EXPECT_EQ(end(), c.wantEnd) << c.name;
        EXPECT_EQ(duration(), c.wantDuration) << c.name;
        // After a step the day field holds the midnight of the start's day, so the row that ends
        // at 23:30 on March 4 expects March 4, 00:00.
        EXPECT_EQ(popover.datePicker()->dateValue(), DateAdditions::beginningOfDayIgnoringHVNewDay(c.wantStart))
            << c.name << ": the day field shows the start's day";
        popover.close();
    }
}

TEST_F(AddTimingTimeFieldsTest, TypedEndsAreCorrected)
{
    // 24-hour clock, new-day hour 0 (the fixture's preferences): an end before the start
    // moves the start; five days after it pulls the start to 96 hours before.
    times(23, 0, 23, 0);
    // 05:00 lies before the start at 23:00 on the same day, so the start is pulled back to 05:00
    // and the duration becomes 0 instead of negative.
    emit popover.endTimePicker()->proposed(TimeSpanField::End, utcDate(2017, 3, 5, 5));
    EXPECT_EQ(start(), utcDate(2017, 3, 5, 5));
    EXPECT_EQ(duration(), 0);
    times(9, 0, 10, 0);
    // From March 5, 09:00 to March 10, 09:00 would be 120 hours. The end is taken as proposed and
    // the start moves to 96 hours before it, March 6, 09:00; the day field follows the start.
    emit popover.endTimePicker()->proposed(TimeSpanField::End, utcDate(2017, 3, 10, 9));
    EXPECT_EQ(start(), utcDate(2017, 3, 6, 9));
    EXPECT_EQ(duration(), 96 * kHour);
    EXPECT_EQ(popover.datePicker()->dateValue(), utcDate(2017, 3, 6, 0));
    EXPECT_TRUE(addEnabled());
}

// Digits typed where a click put the cursor, as a user types them: a completed hour or
// minute is taken at once and the other fields follow, a lone digit after its wait;
// separators move on, a or p choose the half of the day, anything else is refused. The
// fixture's locale has a 12-hour clock; both fields show noon and 1 PM, an hour apart.
TEST_F(AddTimingTimeFieldsTest, TimesAreTypedWhereTheClickPutTheCursor)
{
    // A start edit moves the end along, an end edit changes the duration: "930" in the end gives
    // 21:30 and thus nine and a half hours. In "25" the 5 cannot follow the 2 and is refused once,
    // while the 2 still counts as 2 PM.
    const struct
    {
        const char* name;
        bool onStart;
        bool onMinutes;
        const char* typed;
        // True where the clock must be advanced before checking: a digit that could still get a
        // second one is taken only after its delay. The refused letter waits too, to show that
        // nothing arrives late.
        bool wait;
        Date wantStart, wantEnd;
        int refusals;
    } cases[] = {
        {"1400 in the start moves the timing", true, false, "1400", false, utcDate(2017, 3, 5, 14), utcDate(2017, 3, 5, 15), 0},
        {"9:05a in the start", true, false, "9:05a", false, utcDate(2017, 3, 5, 9, 5), utcDate(2017, 3, 5, 10, 5), 0},
        {"930 in the end keeps the afternoon", false, false, "930", false, utcDate(2017, 3, 5, 12), utcDate(2017, 3, 5, 21, 30), 0},
        {"a lone digit counts after its wait", true, false, "1", true, utcDate(2017, 3, 5, 13), utcDate(2017, 3, 5, 14), 0},
        {"45 in the minutes", true, true, "45", false, utcDate(2017, 3, 5, 12, 45), utcDate(2017, 3, 5, 13, 45), 0},
        {"a letter is refused", true, false, "x", true, utcDate(2017, 3, 5, 12), utcDate(2017, 3, 5, 13), 1},
        {"no hour 25", true, false, "25", true, utcDate(2017, 3, 5, 14), utcDate(2017, 3, 5, 15), 1},
    };
    for (const auto& c : cases) {
        open(a1);
        setDuration(kHour);
        HVAddTimingTimePicker* picker = c.onStart ? popover.startTimePicker() : popover.endTimePicker();
        auto* edit = picker->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << c.name;
        // A click on the hour's first digit, or on the minutes' first.
        const QString shown = edit->text();
        // The position is computed for text drawn centred in the field. For a text beginning
        // "12:00" the colon is at index 2, so the click lands after one character for the hours
        // and after four for the minutes. For "1:00" the hour click lands before the 1.
        const QFontMetrics metrics(edit->font());
        const int left = (edit->width() - metrics.horizontalAdvance(shown)) / 2;
        const int at = shown.indexOf(QLatin1Char(':')) + (c.onMinutes ? 2 : -1);
        const QPoint click(left + metrics.horizontalAdvance(shown.left(at)), edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, click);
        settle();
        // The keys below are sent to the picker, although the click went to the line edit inside
        // it, so the picker must be the one that has the focus.
        ASSERT_TRUE(picker->hasFocus()) << c.name;
        // The refusals of earlier rows stay in the counter, so the difference is compared.
        const int before = feedback.refusalCount();
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        if (c.wait) {
            // The test clock is advanced instead of really waiting; settle() then lets the waiting
            // digit take effect.
            clock().advance(TimeFieldTyping::kPendingDelay);
            settle();
        }
        EXPECT_EQ(start(), c.wantStart) << c.name;
        EXPECT_EQ(end(), c.wantEnd) << c.name;
        EXPECT_EQ(duration(), c.wantEnd.timeIntervalSinceDate(c.wantStart)) << c.name;
        EXPECT_EQ(feedback.refusalCount() - before, c.refusals) << c.name;
        popover.close();
    }
}

// ---- The whole popover with keys and clicks ---------------------------------------------

// The keyboard path of a user: typing starts in the hours, Tab leads to the minutes and to
// Add, Space adds.
TEST_F(AddTimingPopoverTest, TypingADurationAndAddingWithTheKeyboard)
{
    open(a1);
    HVDurationPicker* duration = popover.durationPicker();
    QWidget* window = popover.popover().view()->window();
    // Asks the window for its focus widget rather than the application, since that answer does not
    // depend on the window being the active one, which matters offscreen. It is a lambda because
    // the focus is read again after each Tab.
    auto focused = [window] { return window->focusWidget(); };
    ASSERT_EQ(focused(), duration->hours()) << "showing gives the hours the focus";
    QTest::keyClicks(duration->hours(), QStringLiteral("2"));
    QTest::keyClick(duration->hours(), Qt::Key_Tab);
    ASSERT_EQ(focused(), duration->minutes());
    QTest::keyClicks(duration->minutes(), QStringLiteral("15"));
    settle();
    ASSERT_TRUE(addEnabled());
    QTest::keyClick(duration->minutes(), Qt::Key_Tab);
    ASSERT_EQ(focused(), popover.addTimingButton());
    // Space triggers the push button that has the focus, so the timing is added without the mouse.
    // Two hours and 15 minutes are the 135 * 60 seconds expected below.
    QTest::keyClick(popover.addTimingButton(), Qt::Key_Space);
    settle();
    ASSERT_EQ(timingsOf(a1).size(), 1);
    HVCDTiming* timing = timingsOf(a1).first();
    EXPECT_EQ(timing->endDate()->timeIntervalSinceDate(*timing->startDate()), 135 * 60);
    EXPECT_FALSE(popover.isShown());
}

// Add is drawn disabled while it cannot add, and Return, its key equivalent in the fields,
// refuses then with the sound; with a duration Return adds, a digit still waiting included.
TEST_F(AddTimingPopoverTest, AddLooksDisabledAndReturnRefusesUntilThereIsADuration)
{
    open(a1);
    QPushButton* add = popover.addTimingButton();
    ASSERT_FALSE(add->isEnabled());
    // Compares what is actually drawn, because a style sheet or palette can make both states look
    // alike although isEnabled() differs. The button is enabled by hand just for the second
    // picture and then put back, so the refusals below start from the disabled state.
    const QImage disabled = add->grab().toImage();
    add->setEnabled(true);
    const QImage enabled = add->grab().toImage();
    add->setEnabled(false);
    EXPECT_NE(disabled, enabled) << "a disabled Add looks like an enabled one";
    EXPECT_NE(add->palette().color(QPalette::Disabled, QPalette::ButtonText),
              add->palette().color(QPalette::Active, QPalette::ButtonText));

    for (QWidget* field : QList<QWidget*>{popover.startTimePicker(), popover.endTimePicker(), popover.datePicker(),
                                          popover.durationPicker()->hours()}) {
        field->setFocus();
        // Return must be refused exactly once per field. Two refusals would mean that both the
        // field and the popover handled the key.
        const int before = feedback.refusalCount();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(feedback.refusalCount() - before, 1) << field->objectName().toStdString();
        EXPECT_TRUE(popover.isShown()) << field->objectName().toStdString();
        EXPECT_TRUE(timingsOf(a1).isEmpty()) << field->objectName().toStdString();
    }

    // A duration of one hour, the start typed as 2 and Return: added from 2 PM.
    setDuration(kHour);
    // A click left of the text puts the cursor into the hour.
    QTest::mouseClick(popover.startTimePicker()->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(2, 10));
    settle();
    QTest::keyClicks(popover.startTimePicker(), QStringLiteral("2"));
    // The 2 is still waiting for a possible second digit, and the clock is not advanced here.
    // Return has to count it first, as 2 PM since the field showed noon, and add afterwards; in
    // the other order the timing would start at 12:00.
    QTest::keyClick(popover.startTimePicker(), Qt::Key_Return);
    settle();
    ASSERT_EQ(timingsOf(a1).size(), 1);
    EXPECT_EQ(timingsOf(a1).first()->startDate(), utcDate(2017, 3, 5, 14));
    EXPECT_EQ(timingsOf(a1).first()->endDate(), utcDate(2017, 3, 5, 15));
    EXPECT_FALSE(popover.isShown());
}

// ---- The day field and its calendar -----------------------------------------------------

TEST_F(AddTimingPopoverTest, TheDayFieldsCalendarOpensOnlyWhenAllowed)
{
    open(a1);
    HVDatePickerWithExpander* day = popover.datePicker();
    // Two independent conditions guard the calendar, the permission and the enabled state of the
    // field. Each is switched off by itself while the other is on, and expand() then does nothing.
    popover.setAllowedToShowExpandedDatePicker(false);
    day->expand();
    EXPECT_FALSE(day->isExpanded()) << "not allowed while an opener places the popover";
    popover.setAllowedToShowExpandedDatePicker(true);
    popover.setDatePickerEnabled(false);
    day->expand();
    EXPECT_FALSE(day->isExpanded()) << "a disabled field keeps it shut";
    popover.setDatePickerEnabled(true);
    day->expand();
    ASSERT_TRUE(day->isExpanded());
    ASSERT_TRUE(day->expandedWindow());
    EXPECT_TRUE(day->expandedWindow()->isVisible());
    QCalendarWidget* visual = day->expandedWindow()->visualPicker();
    EXPECT_EQ(visual->objectName(), QStringLiteral("visual"));
    EXPECT_EQ(visual->selectedDate(), QDate(2017, 3, 5));
    // A day chosen in the calendar is the popover's day at once.
    setDuration(kHour);
    // Choosing a day goes by the same rule as a day change: the start keeps 12:00 and the end
    // stays one hour later, at 13:00, now on March 2.
    visual->setSelectedDate(QDate(2017, 3, 2));
    EXPECT_EQ(popover.startTimePicker()->dateValue(), utcDate(2017, 3, 2, 12));
    EXPECT_EQ(popover.endTimePicker()->dateValue(), utcDate(2017, 3, 2, 13));
    // Return closes it; Escape with it closed asks the popover to close.
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_FALSE(day->isExpanded());
    day->expand();
    // The first Escape is used up by the open calendar and must leave the popover alone; the
    // second finds the calendar closed and closes the popover.
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_FALSE(day->isExpanded());
    EXPECT_TRUE(popover.isShown());
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
}

// The typing rules of a time field on either clock, from a section and a shown time: what
// is proposed (once a waiting digit counted, where `finish` says so) and what is refused.
TEST(TimeFieldTypingTest, DigitsSeparatorsAndHalvesOfTheDay)
{
    using Section = TimeFieldTyping::Section;
    // On a 12-hour clock an hour keeps the half of the day already shown: "9" at 14:30 gives
    // 21:30, and an "a" after it gives 9:30. Twelve is special, noon in the afternoon and 0:30
    // with "a". An hour above 12 names its half itself, so "17" is 17:00 even from the morning.
    const struct
    {
        const char* name;
        bool clock24;
        QTime current;
        Section section;
        const char* typed;
        // Ends the wait for a second digit at once, in place of the delay the popover uses. The
        // two rows that type "2" differ in this alone: without it nothing is proposed, with it
        // 2:30 is.
        bool finish;
        QTime want; // invalid: nothing proposed
        bool refused;
    } cases[] = {
        {"two hour digits", true, QTime(10, 30), Section::Hour, "14", false, QTime(14, 30), false},
        {"hours and minutes", true, QTime(10, 30), Section::Hour, "1400", false, QTime(14, 0), false},
        {"a digit no second can follow", true, QTime(10, 30), Section::Hour, "7", false, QTime(7, 30), false},
        {"a waiting digit proposes nothing", true, QTime(10, 30), Section::Hour, "2", false, QTime(), false},
        {"until it counts", true, QTime(10, 30), Section::Hour, "2", true, QTime(2, 30), false},
        {"no hour 24", true, QTime(10, 30), Section::Hour, "24", false, QTime(), true},
        {"a dot separates", true, QTime(10, 30), Section::Hour, "9.15", false, QTime(9, 15), false},
        {"a colon first goes to the minutes", true, QTime(10, 30), Section::Hour, ":45", false, QTime(10, 45), false},
        {"minutes 6 to 9 alone", true, QTime(10, 30), Section::Minute, "7", false, QTime(10, 7), false},
        {"p on a 24-hour clock", true, QTime(10, 30), Section::Hour, "3p", false, QTime(15, 30), false},
        {"12-hour: an hour keeps the afternoon", false, QTime(14, 30), Section::Hour, "9", false, QTime(21, 30), false},
        {"12-hour: a for the morning", false, QTime(14, 30), Section::Hour, "9a", false, QTime(9, 30), false},
        {"12-hour: 12 in the afternoon is noon", false, QTime(14, 30), Section::Hour, "12", false, QTime(12, 30), false},
        {"12-hour: 12a is midnight", false, QTime(14, 30), Section::Hour, "12a", false, QTime(0, 30), false},
        {"12-hour: 2:15pm", false, QTime(9, 0), Section::Hour, "2:15pm", false, QTime(14, 15), false},
        {"12-hour: a colon after a complete hour", false, QTime(14, 30), Section::Hour, "9:05", false, QTime(21, 5), false},
        {"12-hour: 17 is 5 PM", false, QTime(9, 0), Section::Hour, "17", false, QTime(17, 0), false},
        {"12-hour: no digit in the AM/PM", false, QTime(9, 0), Section::AmPm, "1", false, QTime(), true},
        {"a letter", true, QTime(10, 30), Section::Hour, "x", false, QTime(), true},
    };
    for (const auto& c : cases) {
        // The locale is fixed, so the letters for the halves of the day do not depend on the
        // machine running the test.
        TimeFieldTyping typing(c.clock24, QLocale(QLocale::English, QLocale::UnitedStates));
        typing.begin(c.section);
        const TimeFieldTyping::Outcome outcome = typing.type(QString::fromLatin1(c.typed), c.current);
        std::optional<QTime> proposed = outcome.propose;
        // A waiting digit is finished against the time the field would be showing, or the current
        // one if typing changed nothing on display. If nothing was waiting, the earlier proposal
        // stands.
        if (c.finish)
            if (const std::optional<QTime> done = typing.finish(outcome.show.value_or(c.current)))
                proposed = done;
        // A missing proposal becomes the invalid QTime(), which equals the invalid time in the
        // table, so one comparison covers both kinds of row.
        EXPECT_EQ(proposed.value_or(QTime()), c.want) << c.name;
        EXPECT_EQ(outcome.refused, c.refused) << c.name;
    }
}

TEST(DatePickerTest, TimeFieldsStepTheHourAcrossMidnight)
{
    // A time field reports a step that crosses midnight through the signal of its own end of the
    // span, and no signal is expected for a step inside the day. An empty signal in a row means
    // that neither may fire.
    const struct
    {
        const char* name;
        const char* objectName;
        Date from;
        Qt::Key key;
        Date to;
        const char* signal;
    } cases[] = {
        {"23:xx up goes to the next day", "time end", utcDate(2017, 3, 5, 23, 40), Qt::Key_Up,
         utcDate(2017, 3, 6, 0, 40), "end"},
        {"0:xx down goes to the day before", "time start", utcDate(2017, 3, 5, 0, 10), Qt::Key_Down,
         utcDate(2017, 3, 4, 23, 10), "start"},
        {"inside the day the section steps", "time start", utcDate(2017, 3, 5, 10, 10), Qt::Key_Up,
         utcDate(2017, 3, 5, 11, 10), ""},
        {"a field that is no time field steps its section", "date", utcDate(2017, 3, 5, 23, 40), Qt::Key_Up,
         utcDate(2017, 3, 5, 23, 40), ""},
    };
    for (const auto& c : cases) {
        HVDatePicker picker;
        // The name has to be set before the key is sent, as it decides whether the picker acts as
        // a start field, an end field or a plain date field.
        picker.setObjectName(QString::fromLatin1(c.objectName));
        picker.setDisplayFormat(QStringLiteral("HH:mm"));
        picker.setDateValue(c.from);
        picker.setCurrentSection(QDateTimeEdit::HourSection);
        // The spies are created after the initial value is set, so they count just what the key
        // press causes.
        QSignalSpy starts(&picker, &HVDatePicker::startTimeChanged);
        QSignalSpy ends(&picker, &HVDatePicker::endTimeChanged);
        QTest::keyClick(&picker, c.key);
        // The resulting value is compared for the time fields; for the field named "date" the row
        // checks that no signal is sent.
        if (QByteArray(c.objectName).startsWith("time")) {
            EXPECT_EQ(picker.dateValue(), c.to) << c.name;
        }
        EXPECT_EQ(starts.count(), QByteArray(c.signal) == "start" ? 1 : 0) << c.name;
        EXPECT_EQ(ends.count(), QByteArray(c.signal) == "end" ? 1 : 0) << c.name;
    }
}

} // namespace

namespace {

// The window holds the whole content: the header at the top, nothing squeezed under its
// layout's minimum, also after a field of the content asks for more room while shown.
TEST_F(AddTimingPopoverTest, TheWindowHoldsTheWholeContentAlsoWhenItGrowsWhileShown)
{
    open(a1);
    ASSERT_TRUE(popover.isShown());
    HVPopoverView* view = popover.popover().view();
    // activate() makes the layout recompute at once; otherwise its sizes could still be those from
    // before a change. The lambda reads everything afresh, so the same check serves before and
    // after the growth.
    const auto holdsAll = [&] {
        view->layout()->activate();
        return view->height() >= view->layout()->minimumSize().height()
               && view->height() >= view->layout()->sizeHint().height()
               && popover.popover().taskName()->geometry().top() >= 0 && popover.popover().taskName()->height() > 0;
    };
    EXPECT_TRUE(holdsAll()) << "shown: " << view->height() << " for " << view->layout()->sizeHint().height();
    const int before = view->height();
    // A larger fixed height makes the content need more room while the popover is shown, so the
    // window has to grow by itself. The check asks for at least 30 pixels more, as the exact gain
    // depends on the field's earlier height.
    popover.datePicker()->setFixedHeight(60);
    settle();
    settle();
    EXPECT_GE(view->height(), before + 30);
    EXPECT_TRUE(holdsAll()) << "grown: " << view->height() << " for " << view->layout()->sizeHint().height();
}

} // namespace
