/*
 * A time field whose typing is interpreted by TimeFieldTyping instead of the base date editor.
 * Keys go to m_typing together with the time shown, and apply() turns the outcome into a preview,
 * a proposal or a refusal sound. Finished times and arrow steps are emitted to the owner, which
 * works out consistent values and writes them back with setDateValue. An unfinished entry is
 * committed by a delayed call or earlier, when the user steps, moves the cursor or leaves the
 * field.
 */
#include "popovers/addtiming/HVAddTimingTimePicker.h"

#include "platform/Feedback.h"
#include "platform/Scheduler.h"

#include <QKeyEvent>

namespace {

const QString kPendingKey = QStringLiteral("pendingDigit");

} // namespace

HVAddTimingTimePicker::HVAddTimingTimePicker(TimeSpanField field, bool clock24, QWidget* parent)
    : HVDatePicker(parent), m_field(field), m_typing(clock24)
{
    setObjectName(field == TimeSpanField::End ? QStringLiteral("time end") : QStringLiteral("time start"));
    setAccessibleName(field == TimeSpanField::End ? tr("End time") : tr("Start time"));
    setClock24(clock24);
    // Edits made by the base class are passed on as proposals too, so the owner has one path for
    // both.
    connect(this, &HVDatePicker::dateValueEdited, this, [this](Date date) { emit proposed(m_field, date); });
    // Clicks land on the edit inside: where one puts the cursor, typing begins.
    lineEdit()->installEventFilter(this);
}

HVAddTimingTimePicker::~HVAddTimingTimePicker()
{
    // The delayed commit captures this and must not run after destruction.
    Scheduler::shared().cancelAll(this);
}

void HVAddTimingTimePicker::setClock24(bool clock24)
{
    setDisplayFormat(clock24 ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    m_typing.setClock24(clock24);
}

QTime HVAddTimingTimePicker::shownTime() const
{
    return toEditor(dateValue()).time();
}

Date HVAddTimingTimePicker::dateAt(QTime time) const
{
    QDateTime shown = toEditor(dateValue());
    // Keeps the day shown and drops the seconds: 09:20 typed over 14:05:30 gives 09:20:00 on the
    // same day.
    shown.setTime(QTime(time.hour(), time.minute()));
    return fromEditor(shown);
}

void HVAddTimingTimePicker::selectTypingSection()
{
    switch (m_typing.section()) {
    case TimeFieldTyping::Section::Hour: setSelectedSection(HourSection); break;
    case TimeFieldTyping::Section::Minute: setSelectedSection(MinuteSection); break;
    case TimeFieldTyping::Section::AmPm: setSelectedSection(AmPmSection); break;
    }
}

void HVAddTimingTimePicker::beginAtCursor()
{
    const Section current = currentSection();
    // Any section other than minute or AM/PM, including none, starts typing at the hour.
    m_typing.begin(current == MinuteSection ? TimeFieldTyping::Section::Minute
                   : current == AmPmSection ? TimeFieldTyping::Section::AmPm
                                            : TimeFieldTyping::Section::Hour);
    selectTypingSection();
}

void HVAddTimingTimePicker::commitTyping()
{
    Scheduler::shared().cancel(this, kPendingKey);
    // When there is nothing to finish, nothing is emitted, so callers can commit without checking
    // first.
    if (const std::optional<QTime> done = m_typing.finish(shownTime())) {
        emit proposed(m_field, dateAt(*done));
        if (hasFocus())
            selectTypingSection();
    }
}

void HVAddTimingTimePicker::apply(const TimeFieldTyping::Outcome& outcome)
{
    // Each key cancels the earlier delay, so the time allowed for a pending entry counts from the
    // latest key.
    Scheduler::shared().cancel(this, kPendingKey);
    // A preview is set on the field alone and not proposed; the owner's values change only with a
    // proposal.
    if (outcome.show && !outcome.propose)
        setDateValue(dateAt(*outcome.show));
    if (outcome.propose)
        emit proposed(m_field, dateAt(*outcome.propose)); // the owner shows the corrected values
    if (outcome.refused)
        Feedback::shared().playRefusalSound();
    if (m_typing.hasPending())
        Scheduler::shared().scheduleAfter(this, kPendingKey, TimeFieldTyping::kPendingDelay, [this] { commitTyping(); });
    selectTypingSection();
}

void HVAddTimingTimePicker::keyPressEvent(QKeyEvent* event)
{
    // Recorded before any signal goes out, because the owner asks for the Alt state while handling
    // it.
    m_alt = event->modifiers().testFlag(Qt::AltModifier);
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Committed first, so the step starts from the time just typed and not from the one before
        // it.
        commitTyping();
        const Section current = currentSection();
        const TimeSpanSection section = current == HourSection   ? TimeSpanSection::Hour
                                        : current == AmPmSection ? TimeSpanSection::AmPm
                                                                 : TimeSpanSection::Minute;
        emit stepRequested(m_field, section, event->key() == Qt::Key_Up);
        beginAtCursor();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitTyping();
        event->ignore(); // the popover's Add
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        commitTyping();
        HVDatePicker::keyPressEvent(event);
        beginAtCursor();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // With Ctrl or Meta held, the key ends up in the base class instead.
        if (!command) {
            apply(m_typing.backspace(shownTime()));
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    // Control characters such as Escape's are not printable and go on to the base class; letters
    // do reach m_typing.
    if (!command && !text.isEmpty() && text.at(0).isPrint()) {
        apply(m_typing.type(text, shownTime()));
        return;
    }
    HVDatePicker::keyPressEvent(event);
}

bool HVAddTimingTimePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The press commits before the click can move the cursor. The filter sees the release before
    // the edit does, so beginAtCursor is queued to run after the edit has handled it.
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress)
            commitTyping();
        else if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(this, [this] { beginAtCursor(); }, Qt::QueuedConnection);
    }
    return HVDatePicker::eventFilter(watched, event);
}

void HVAddTimingTimePicker::focusInEvent(QFocusEvent* event)
{
    HVDatePicker::focusInEvent(event);
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return; // the window coming back (or a pop-up closing) goes on with the typing
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        // Reached by the keyboard, the field is typed from its hour.
        setSelectedSection(HourSection);
        break;
    default:
        break;
    }
    // Also reached after a mouse click or a focus set by code, where typing starts at the section
    // the cursor is in.
    beginAtCursor();
}

bool HVAddTimingTimePicker::focusNextPrevChild(bool next)
{
    // Committed while the field still has focus, so the owner has the typed time before the next
    // field is entered.
    commitTyping();
    // Tab and Shift+Tab go from field to field (the sections are typed through, or reached
    // with Left and Right), not from section to section.
    return QWidget::focusNextPrevChild(next);
}

void HVAddTimingTimePicker::focusOutEvent(QFocusEvent* event)
{
    // Covers every other way of losing focus; a pending entry is proposed at once instead of
    // waiting for its delay.
    commitTyping();
    HVDatePicker::focusOutEvent(event);
}
