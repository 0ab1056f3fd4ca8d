// The add-timing popover offscreen: what a showing starts from, when Add is enabled (the
// day's bounds, every day change), the timing Add stores as one "Add Timing" step, the
// note, the refusals that keep the popover open, the day an opener chose, and the time
// fields keeping start, end, duration and day consistent.
#include "PopoversFixture.h"

#include "controls/dates/ExpandedDatePickerWindow.h"
#include "controls/dates/HVDatePickerWithExpander.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "model/HVCDOrigin.h"
#include "popovers/addtiming/AddTimingRules.h"
#include "popovers/addtiming/HVAddTimingPopoverViewController.h"
#include "popovers/addtiming/HVAddTimingTimePicker.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/HVPopoverView.h"
#include "popovers/notes/HVPopoverTaskNameTextField.h"
#include "util/DateAdditions.h"

#include <QCalendarWidget>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr double kHour = 3600;

class AddTimingPopoverTest : public PopoversFixture
{
protected:
    void SetUp() override
    {
        PopoversFixture::SetUp();
        // Now is 2017-03-05 12:00 UTC; seconds are cut when the popover shows.
        clock().setNow(utcDate(2017, 3, 5, 12).addingTimeInterval(37));
    }
    void open(HVCDTask* task)
    {
        popover.setTask(task);
        popover.showRelativeToRect(QRect(0, 0, 200, 36), &anchor);
        settle();
    }
    void setDuration(double seconds)
    {
        popover.durationPicker()->setDurationInSecondsAndPropagateToTimePickers(seconds);
    }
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
    EXPECT_TRUE(popover.dateIsValid());
    EXPECT_EQ(popover.popover().taskName()->components(), (QStringList{"P", "A", "A1"}));
    EXPECT_TRUE(popover.popover().notesView()->string().isEmpty());
    EXPECT_EQ(popover.startTimePicker()->objectName(), QStringLiteral("time start"));
    EXPECT_EQ(popover.endTimePicker()->objectName(), QStringLiteral("time end"));
}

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
    EXPECT_EQ(popover.endTimePicker()->dateValue(), start.addingTimeInterval(90 * 60));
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
    EXPECT_EQ(undo.numberOfUndoActions(), 1u);
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_GE(app.saves, 1);
    EXPECT_FALSE(popover.isShown());
    undo.undo();
    context()->processPendingChanges();
    EXPECT_TRUE(timingsOf(a1).isEmpty()) << "one step takes it back";
}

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
    ASSERT_TRUE(popover.addTiming());
    ASSERT_EQ(timingsOf(a1).size(), 1);
    EXPECT_EQ(timingsOf(a1).first()->note(), QStringLiteral(" met the team "));
}

TEST_F(AddTimingPopoverTest, ADayChangeKeepsTheTimeAndTheDuration)
{
    open(a1);
    setDuration(2 * kHour);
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
        feedback.reset();
        EXPECT_FALSE(popover.addTiming()) << c.name;
        EXPECT_EQ(feedback.refusalCount(), 1) << c.name;
        EXPECT_TRUE(timingsOf(a1).isEmpty()) << c.name;
        EXPECT_TRUE(popover.isShown()) << c.name;
        // Back in bounds, Add works again.
        popover.dateChanged(utcDate(2017, 3, 1, 0));
        EXPECT_TRUE(addEnabled()) << c.name;
        popover.close();
    }
}

TEST_F(AddTimingPopoverTest, RefusalsKeepThePopoverOpenWithItsValues)
{
    bool locked = false;
    popover.setCalendarLocked([&locked] { return locked; });
    open(a1);
    setDuration(kHour);
    popover.popover().notesView()->setString(QStringLiteral("kept"), false);

    locked = true;
    EXPECT_FALSE(popover.addTiming()) << "the calendar lock";
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.durationPicker()->durationInSeconds(), kHour);
    EXPECT_EQ(popover.popover().notesView()->string(), QStringLiteral("kept"));
    EXPECT_EQ(undo.numberOfUndoActions(), 0u);
    locked = false;

    // The task deleted while the popover is up: it closes, and Add is refused.
    HVCDTask* gone = a2;
    popover.setTask(gone);
    context()->deleteObject(gone);
    context()->processPendingChanges();
    EXPECT_EQ(popover.task(), nullptr);
    EXPECT_FALSE(popover.isShown()) << "a deleted task closes it";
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
    popover.setCustomDay(noon);
    popover.setDatePickerEnabled(false);
    EXPECT_TRUE(popover.customDate());
    EXPECT_EQ(popover.datePicker()->dateValue(), noon);
    EXPECT_EQ(popover.startTimePicker()->dateValue(), noon);
    EXPECT_EQ(popover.endTimePicker()->dateValue(), noon);
    // Showing again keeps the day and resets only the duration.
    setDuration(kHour);
    popover.updateView();
    EXPECT_EQ(popover.startTimePicker()->dateValue(), noon);
    EXPECT_EQ(popover.durationPicker()->durationInSeconds(), 0);
    setDuration(135 * 60);
    ASSERT_TRUE(popover.addTiming());
    EXPECT_EQ(timingsOf(a1).first()->startDate(), noon);
    EXPECT_EQ(timingsOf(a1).first()->endDate(), noon.addingTimeInterval(135 * 60));
    // Closed: the next showing starts from now.
    EXPECT_FALSE(popover.customDate());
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
        popover.durationPicker()->setDurationInSeconds(0);
        popover.startTimePicker()->setDateValue(start);
        // Through the start field (moves the end by the duration 0), then the end field.
        emit popover.startTimePicker()->proposed(TimeSpanField::Start, start);
        emit popover.endTimePicker()->proposed(TimeSpanField::End, utcDate(2017, 3, 5, endHour, endMinute));
    }
    void key(HVAddTimingTimePicker* picker, QDateTimeEdit::Section section, Qt::Key key,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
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
    emit popover.endTimePicker()->proposed(TimeSpanField::End, utcDate(2017, 3, 5, 5));
    EXPECT_EQ(start(), utcDate(2017, 3, 5, 5));
    EXPECT_EQ(duration(), 0);
    times(9, 0, 10, 0);
    emit popover.endTimePicker()->proposed(TimeSpanField::End, utcDate(2017, 3, 10, 9));
    EXPECT_EQ(start(), utcDate(2017, 3, 6, 9));
    EXPECT_EQ(duration(), 96 * kHour);
    EXPECT_EQ(popover.datePicker()->dateValue(), utcDate(2017, 3, 6, 0));
    EXPECT_TRUE(addEnabled());
}

// ---- The whole popover with keys and clicks ---------------------------------------------

// The keyboard path of a user: typing starts in the hours, Tab leads to the minutes and to
// Add, Space adds.
TEST_F(AddTimingPopoverTest, TypingADurationAndAddingWithTheKeyboard)
{
    open(a1);
    HVDurationPicker* duration = popover.durationPicker();
    QWidget* window = popover.popover().view()->window();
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
    QTest::keyClick(popover.addTimingButton(), Qt::Key_Space);
    settle();
    ASSERT_EQ(timingsOf(a1).size(), 1);
    HVCDTiming* timing = timingsOf(a1).first();
    EXPECT_EQ(timing->endDate()->timeIntervalSinceDate(*timing->startDate()), 135 * 60);
    EXPECT_FALSE(popover.isShown());
}

// ---- The day field and its calendar -----------------------------------------------------

TEST_F(AddTimingPopoverTest, TheDayFieldsCalendarOpensOnlyWhenAllowed)
{
    open(a1);
    HVDatePickerWithExpander* day = popover.datePicker();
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
    visual->setSelectedDate(QDate(2017, 3, 2));
    EXPECT_EQ(popover.startTimePicker()->dateValue(), utcDate(2017, 3, 2, 12));
    EXPECT_EQ(popover.endTimePicker()->dateValue(), utcDate(2017, 3, 2, 13));
    // Return closes it; Escape with it closed asks the popover to close.
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_FALSE(day->isExpanded());
    day->expand();
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_FALSE(day->isExpanded());
    EXPECT_TRUE(popover.isShown());
    QTest::keyClick(day, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
}

TEST(DatePickerTest, TimeFieldsStepTheHourAcrossMidnight)
{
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
        picker.setObjectName(QString::fromLatin1(c.objectName));
        picker.setDisplayFormat(QStringLiteral("HH:mm"));
        picker.setDateValue(c.from);
        picker.setCurrentSection(QDateTimeEdit::HourSection);
        QSignalSpy starts(&picker, &HVDatePicker::startTimeChanged);
        QSignalSpy ends(&picker, &HVDatePicker::endTimeChanged);
        QTest::keyClick(&picker, c.key);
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
    const auto holdsAll = [&] {
        view->layout()->activate();
        return view->height() >= view->layout()->minimumSize().height()
               && view->height() >= view->layout()->sizeHint().height()
               && popover.popover().taskName()->geometry().top() >= 0 && popover.popover().taskName()->height() > 0;
    };
    EXPECT_TRUE(holdsAll()) << "shown: " << view->height() << " for " << view->layout()->sizeHint().height();
    const int before = view->height();
    popover.datePicker()->setFixedHeight(60);
    settle();
    settle();
    EXPECT_GE(view->height(), before + 30);
    EXPECT_TRUE(holdsAll()) << "grown: " << view->height() << " for " << view->layout()->sizeHint().height();
}

} // namespace
