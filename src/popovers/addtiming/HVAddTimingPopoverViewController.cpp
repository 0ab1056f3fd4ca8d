/*
 * Runs the popover in which a timing is entered by hand and stored. m_values holds the day, start
 * and end being edited, while the duration lives in the duration picker. Time edits arrive as
 * proposals or steps, go through TimeSpanEditRules and come back through takeValues; day edits go
 * through dateChanged, and the duration picker writes start and end through its host interface.
 * Each of these paths ends by showing the values and re-evaluating Add. addTiming first commits
 * half-typed input, then checks everything again, creates the timing from m_values and saves.
 */
#include "popovers/addtiming/HVAddTimingPopoverViewController.h"

#include "controls/dates/HVDatePickerWithExpander.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "popovers/addtiming/AddTimingRules.h"
#include "popovers/addtiming/HVAddTimingTimePicker.h"
#include "popovers/info/HVNotesPopover.h"
#include "util/dates/DateAdditions.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HVAddTimingPopoverViewController::HVAddTimingPopoverViewController(QObject* parent) : QObject(parent)
{
    // buildMiddle() runs as an argument, before m_popover is assigned: it must not use m_popover,
    // but the pickers and the button it creates are ready for the tab order below.
    m_popover = new HVNotesPopover(*this, HVPopoverNotesTextView::Kind::Timing, buildMiddle(), this);
    // Day, start, end, hours, minutes, Add, then the notes.
    const QList<QWidget*> order{m_datePicker, m_startPicker, m_endPicker, m_durationPicker->hours(),
                                m_durationPicker->minutes(), m_addButton, m_popover->notesView()};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Return in the fields is Add's key equivalent (the notes take it as a line break).
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        order[i]->installEventFilter(this);
}

HVAddTimingPopoverViewController::~HVAddTimingPopoverViewController()
{
    // The picker must not call back once the HVDurationPickerHost part of this object is
    // destroyed, so the host is cleared while it still exists.
    m_durationPicker->setHost(nullptr);
}

QWidget* HVAddTimingPopoverViewController::buildMiddle()
{
    // Created without a parent, because the result is handed to HVNotesPopover in the constructor.
    auto* middle = new QWidget;
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);

    auto* dayRow = new QHBoxLayout;
    m_datePicker = new HVDatePickerWithExpander(middle);
    m_datePicker->setObjectName(QStringLiteral("date"));
    m_datePicker->setAccessibleName(tr("Day"));
    m_datePicker->setFixedSize(150, 22);
    dayRow->addWidget(m_datePicker);
    dayRow->addStretch(1);
    m_addButton = new QPushButton(tr("Add"), middle);
    m_addButton->setObjectName(QStringLiteral("add timing"));
    // There is neither a task nor a duration yet; refreshAddButton enables it later.
    m_addButton->setEnabled(false);
    dayRow->addWidget(m_addButton);
    column->addLayout(dayRow);

    const bool clock24 = DateAdditions::timeIs24HourFormat();
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(4);
    m_startPicker = new HVAddTimingTimePicker(TimeSpanField::Start, clock24, middle);
    m_endPicker = new HVAddTimingTimePicker(TimeSpanField::End, clock24, middle);
    // The 12-hour format also has to fit AM or PM, hence 84 pixels instead of 62.
    for (HVAddTimingTimePicker* picker : {m_startPicker, m_endPicker})
        picker->setFixedSize(clock24 ? 62 : 84, 22);
    timeRow->addWidget(m_startPicker);
    timeRow->addWidget(HVNotesPopover::smallLabel(QStringLiteral("–"), middle));
    timeRow->addWidget(m_endPicker);
    timeRow->addSpacing(8);
    m_durationPicker = new HVDurationPickerWithBackground(HVDurationPicker::Placement::AddTimingPopover, middle);
    m_durationPicker->setHost(this);
    m_durationPicker->setFixedHeight(22);
    timeRow->addWidget(m_durationPicker);
    timeRow->addStretch(1);
    column->addLayout(timeRow);

    // A day typed in the field and one picked in the expanded calendar take the same path, so both
    // move the start and end alike.
    connect(m_datePicker, &HVDatePicker::dateValueEdited, this, &HVAddTimingPopoverViewController::dateChanged);
    connect(m_datePicker, &HVDatePickerWithExpander::visualDateChosen, this,
            &HVAddTimingPopoverViewController::dateChanged);
    connect(m_datePicker, &HVDatePickerWithExpander::closeRequested, this, [this] { close(); });
    for (HVAddTimingTimePicker* picker : {m_startPicker, m_endPicker}) {
        connect(picker, &HVAddTimingTimePicker::proposed, this, &HVAddTimingPopoverViewController::timeProposed);
        connect(picker, &HVAddTimingTimePicker::stepRequested, this, &HVAddTimingPopoverViewController::timeStepped);
    }
    connect(m_addButton, &QPushButton::clicked, this, [this] { addTiming(); });
    return middle;
}

// ---- AddTimingPopoverInterface ------------------------------------------------------------

bool HVAddTimingPopoverViewController::isShown() const
{
    return m_popover->isShown();
}

HVCDTask* HVAddTimingPopoverViewController::task() const
{
    // The static cast holds because setTask is the one place that fills m_task, and it accepts
    // only an HVCDTask.
    auto* task = static_cast<HVCDTask*>(m_task.get());
    return task && !task->isDeleted() ? task : nullptr;
}

void HVAddTimingPopoverViewController::close()
{
    // The calendar is folded here before the popover goes; popoverDidClose folds it as well, for
    // closings that do not come through this method.
    m_datePicker->unExpand();
    m_popover->close();
}

void HVAddTimingPopoverViewController::showRelativeToRect(const QRect& rect, QWidget* view)
{
    m_popover->showRelativeToRect(QRectF(rect), view);
    // Typing goes into the duration's hours first: the day and the times start as now (or
    // the opener's day), so the duration is what is usually typed.
    if (isShown())
        m_durationPicker->hours()->setFocus(Qt::PopupFocusReason);
}

void HVAddTimingPopoverViewController::setTask(HVCDTask* task)
{
    m_task = WeakObjectHandle<ManagedObject>(task);
    // Having a task is one of the conditions for Add, so a new or null task can switch the button.
    refreshAddButton();
}

void HVAddTimingPopoverViewController::setDatePickerEnabled(bool enabled)
{
    m_datePicker->setEnabled(enabled);
}

void HVAddTimingPopoverViewController::setAllowedToShowExpandedDatePicker(bool allowed)
{
    m_datePicker->setAllowedToShowExpandedDatePicker(allowed);
}

void HVAddTimingPopoverViewController::setCustomDay(Date day)
{
    // The flag makes updateView keep these values instead of resetting them to now. The end
    // follows by the duration in the picker: at 0 seconds it equals the start, and Add stays
    // disabled until a duration is entered.
    m_customDate = true;
    m_values.start = day;
    m_values.end = day.addingTimeInterval(m_durationPicker->durationInSeconds());
    m_values.day = day;
    m_dateIsValid = AddTimingRules::dateIsValid(day, Clock::shared().now());
    showValues();
    refreshAddButton();
}

void HVAddTimingPopoverViewController::makeDatePickerFirstResponder()
{
    if (!isShown())
        return;
    // The window is activated first, since a focused widget in an inactive window receives no
    // keys.
    if (QWidget* window = m_datePicker->window())
        window->activateWindow();
    m_datePicker->setFocus(Qt::OtherFocusReason);
}

// ---- NotesPopoverContent ------------------------------------------------------------------

QStringList HVAddTimingPopoverViewController::pathComponents() const
{
    HVCDTask* task = this->task();
    return task ? task->getTaskNameComponents() : QStringList();
}

void HVAddTimingPopoverViewController::updateView()
{
    if (!m_customDate) {
        const Date now = DateAdditions::setSecondsToZero(Clock::shared().now());
        // Start, end and day all take the current minute: opened at 14:37:52, the popover begins
        // with 14:37:00 for both times.
        m_values = TimeSpanValues{now, now, now, std::nullopt};
    }
    m_durationPicker->setDurationInSeconds(0);
    if (!m_customDate)
        m_values.end = m_values.start;
    m_dateIsValid = true;
    showValues();
    refreshAddButton();
}

void HVAddTimingPopoverViewController::popoverDidClose()
{
    // A day chosen by the opener holds for that showing only.
    m_customDate = false;
    m_datePicker->unExpand();
}

// ---- Values -------------------------------------------------------------------------------

TimeSpanEditSettings HVAddTimingPopoverViewController::settings(bool alt) const
{
    TimeSpanEditSettings s;
    s.alt = alt;
    s.clock24 = DateAdditions::timeIs24HourFormat();
    // The new-day hour becomes seconds after midnight, so hour 4 gives 14400.
    s.newDayOffset = qint32(hvNewDayHour(HVDelegate::applicationDelegate())) * 3600;
    s.now = Clock::shared().now();
    // The duration picker is the holder of the duration; m_values carries one only on its way
    // through takeValues.
    s.storedDuration = m_durationPicker->durationInSeconds();
    s.cutToMinute = true;
    return s;
}

void HVAddTimingPopoverViewController::timeProposed(TimeSpanField field, Date date)
{
    // The Alt state is asked of the picker that sent the proposal, as the other one may remember
    // an older key press.
    const bool alt = (field == TimeSpanField::Start ? m_startPicker : m_endPicker)->altKeyPressed();
    takeValues(TimeSpanEditRules::propose(field, date, m_values, settings(alt)));
}

void HVAddTimingPopoverViewController::timeStepped(TimeSpanField field, TimeSpanSection section, bool up)
{
    const bool alt = (field == TimeSpanField::Start ? m_startPicker : m_endPicker)->altKeyPressed();
    const std::optional<TimeSpanValues> stepped = TimeSpanEditRules::step(field, section, up, m_values, settings(alt));
    // No result means the step is refused: the sound plays and m_values stays exactly as it was.
    if (!stepped) {
        Feedback::shared().playRefusalSound();
        return;
    }
    takeValues(*stepped);
}

void HVAddTimingPopoverViewController::takeValues(const TimeSpanValues& values)
{
    m_values = values;
    // Set before refreshAddButton, which reads the duration back from the picker. If the rules
    // return 09:00 to 10:30 with 5400, the picker takes the 5400; without a duration it keeps what
    // it has.
    if (values.duration)
        m_durationPicker->setDurationInSeconds(*values.duration);
    // Cleared once handed over, so that a later edit does not start from an outdated duration.
    m_values.duration.reset();
    m_dateIsValid = AddTimingRules::dateIsValid(m_values.start, Clock::shared().now());
    showValues();
    refreshAddButton();
}

void HVAddTimingPopoverViewController::dateChanged(Date day)
{
    // The time of day and the duration survive the move: 22:00 with 10800 seconds ends at 01:00 on
    // the following day, while m_values.day remains the day picked.
    const AddTimingRules::Times times =
        AddTimingRules::timesOnDay(day, m_values.start, m_durationPicker->durationInSeconds());
    m_values.start = times.start;
    m_values.end = times.end;
    m_values.day = day;
    m_dateIsValid = AddTimingRules::dateIsValid(m_values.start, Clock::shared().now());
    showValues();
    m_datePicker->propagateDateValue();
    // Every day change counts for Add, not only a duration change.
    refreshAddButton();
}

void HVAddTimingPopoverViewController::setStartPickerDate(Date date)
{
    // Called by the duration picker as its host. Only the start changes here; the end has its own
    // setter, and neither writes a duration back.
    m_values.start = date;
    showValues();
    refreshAddButton();
}

void HVAddTimingPopoverViewController::setEndPickerDate(Date date)
{
    m_values.end = date;
    showValues();
    refreshAddButton();
}

void HVAddTimingPopoverViewController::showValues()
{
    // A day that came from this field already matches and is not written back to it.
    if (m_datePicker->dateValue() != m_values.day)
        m_datePicker->setDateValue(m_values.day);
    m_startPicker->setDateValue(m_values.start);
    m_endPicker->setDateValue(m_values.end);
}

void HVAddTimingPopoverViewController::refreshAddButton()
{
    // Uses the validity stored by the last evaluation, but asks for the task and the duration
    // anew, so a task deleted meanwhile disables Add.
    m_addButton->setEnabled(
        AddTimingRules::addEnabled(task() != nullptr, m_durationPicker->durationInSeconds(), m_dateIsValid));
}

// ---- Adding -------------------------------------------------------------------------------

bool HVAddTimingPopoverViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries the keypad modifier, which is therefore ignored. Return with
    // Shift, Ctrl or Alt is not plain and goes on to the field.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !plain || !isShown())
        return QObject::eventFilter(watched, event);
    // The day's open calendar takes Return for its day.
    if (watched == m_datePicker && m_datePicker->isExpanded())
        return QObject::eventFilter(watched, event);
    // Add refuses with the sound while it is disabled.
    addTiming();
    return true;
}

bool HVAddTimingPopoverViewController::addTiming()
{
    // A time or a duration typed but not yet committed by its field counts.
    m_startPicker->commitTyping();
    // Each commit emits its proposal synchronously, so timeProposed has updated m_values before
    // the next line runs and the end is judged against the new start.
    m_endPicker->commitTyping();
    m_durationPicker->endEditing();
    // Calendar lock, a deleted task, a day out of bounds or no duration: nothing is added
    // and the popover keeps its values.
    HVCDTask* task = this->task();
    // The button's state is not enough here: Return calls this method directly, and the task may
    // have been deleted since the last refresh. addEnabled gets true because the missing task is
    // tested just before it.
    if ((m_locked && m_locked()) || !task
        || !AddTimingRules::addEnabled(true, m_durationPicker->durationInSeconds(), m_dateIsValid)) {
        Feedback::shared().playRefusalSound();
        refreshAddButton();
        return false;
    }
    // The timing is created in the task's own context, so that the two can be linked.
    HVManagedObjectContext* context = hvContextOf(task);
    const QString note = AddTimingRules::noteToStore(m_popover->notesView()->string());
    HVCDTiming* timing = nullptr;
    {
        // The inner scope destroys the group as soon as the timing is created, before saveContext
        // runs.
        HVNamedUndoGroup group(context, kAddTiming);
        timing = HVCDTiming::createCoreDataTimingWithStartDate(m_values.start, m_values.end, task, note, 0, QString(),
                                                               context);
    }
    // A failed creation leaves the popover open with its values, so the user can try again.
    if (!timing) {
        Feedback::shared().playRefusalSound();
        return false;
    }
    // Without a context or delegate the save is skipped, yet the popover still closes and true is
    // returned.
    if (HVDelegate* app = context ? context->delegate() : nullptr)
        app->saveContext(context);
    close();
    return true;
}
