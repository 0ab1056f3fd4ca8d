/*
 * Edits one of a timing's day, start or end while keeping all three in m_values, so that a change
 * to one can correct the others. Changes made by the base edit arrive through proposed, arrow
 * steps in a time field through keyPressEvent; both run TimeSpanEditRules, show the corrected
 * value and emit valuesChanged. Nothing is written to the timing until commit, which runs after
 * the focus leaves or when called directly. m_ended lets it store once and stops later proposals.
 */
#include "timings/row/HVTimedEntriesDatePicker.h"

#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "util/dates/Calendar.h"

#include <QKeyEvent>

namespace {
const QString kCommitKey = QStringLiteral("continueResignFirstResponder");
}

HVTimedEntriesDatePicker::HVTimedEntriesDatePicker(TimeSpanField field, HVCDTiming* timing,
                                                   const TimeSpanEditSettings& settings, QWidget* parent)
    : QDateTimeEdit(parent), m_field(field), m_timing(timing), m_settings(settings)
{
    m_zone = QTimeZone(settings.zoneName.toUtf8());
    if (!m_zone.isValid())
        m_zone = QTimeZone::utc();
    // The edit holds wall time merely labelled UTC, so the machine's own zone and clock changes
    // can't shift or reject what is typed. toEditor and fromEditor translate to and from m_zone.
    setTimeSpec(Qt::UTC);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFrame(false);
    setDisplayFormat(field == TimeSpanField::Day ? QStringLiteral("ddd, MMM d, yyyy")
                     : settings.clock24            ? QStringLiteral("HH:mm")
                                                   : QStringLiteral("h:mm AP"));
    setAccessibleName(field == TimeSpanField::Day ? tr("Day") : field == TimeSpanField::Start ? tr("Start time")
                                                                                              : tr("End time"));
    // The running state is taken once, at opening, and handed to the commit, which can then tell
    // that the timing was stopped meanwhile. A running timing has no end yet, so its start stands
    // in for it and no stored duration is set.
    m_wasRunning = timing && timing->running();
    m_settings.running = m_wasRunning;
    const Date start = timing && timing->startDate() ? *timing->startDate() : Date();
    m_values.start = start;
    m_values.end = timing && !m_wasRunning ? timing->endDate().value_or(start) : start;
    m_values.day = start;
    if (timing && !m_wasRunning)
        m_settings.storedDuration = m_values.end.timeIntervalSinceDate(start);
    showValue();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &HVTimedEntriesDatePicker::proposed);
}

HVTimedEntriesDatePicker::~HVTimedEntriesDatePicker()
{
    // A pending commit captures this, so it must not outlive the editor.
    Scheduler::shared().cancelAll(this);
}

QDateTime HVTimedEntriesDatePicker::toEditor(Date date) const
{
    const QDateTime wall = date.toQDateTime(m_zone);
    // Rebuilding the time from hour, minute and second drops the milliseconds and swaps the zone
    // for UTC: 07:30 UTC in a zone two hours ahead is shown as 09:30 labelled UTC.
    return QDateTime(wall.date(), QTime(wall.time().hour(), wall.time().minute(), wall.time().second()), Qt::UTC);
}

Date HVTimedEntriesDatePicker::fromEditor(const QDateTime& shown) const
{
    return Calendar(m_zone).dateFromComponents(shown.date().year(), shown.date().month(), shown.date().day(),
                                               shown.time().hour(), shown.time().minute(), shown.time().second());
}

void HVTimedEntriesDatePicker::showValue()
{
    // setDateTime emits dateTimeChanged, which would bring the value straight back into proposed;
    // the flag marks it as the editor's own change.
    m_showing = true;
    const Date value = m_field == TimeSpanField::Start ? m_values.start
                       : m_field == TimeSpanField::End ? m_values.end
                                                       : m_values.day;
    setDateTime(toEditor(value));
    m_showing = false;
}

void HVTimedEntriesDatePicker::proposed(const QDateTime& shown)
{
    if (m_showing || m_ended)
        return;
    m_settings.now = Clock::shared().now();
    m_values = TimeSpanEditRules::propose(m_field, fromEditor(shown), m_values, m_settings);
    showValue();
    emit valuesChanged();
}

bool HVTimedEntriesDatePicker::isTypable(const QString& typed) const
{
    static const QString daySeparators = QStringLiteral(" ,./-");
    static const QString timeCharacters = QStringLiteral(" :.aApPmM");
    for (const QChar c : typed) {
        // A day takes letters for the names of days and months; a time takes only those of AM and
        // PM, so "p" passes in a time field and "x" is refused.
        const bool ok = c.isDigit() || (m_field == TimeSpanField::Day ? c.isLetter() || daySeparators.contains(c)
                                                                      : timeCharacters.contains(c));
        if (!ok)
            return false;
    }
    return true;
}

void HVTimedEntriesDatePicker::keyPressEvent(QKeyEvent* event)
{
    // Read before the base class handles the key, because a resulting change calls proposed at
    // once and the rules need the current Alt state.
    m_settings.alt = event->modifiers().testFlag(Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        emit finishRequested();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Stays set for the rest of the edit, as nothing here clears it. In a day field the base
        // class does the stepping and the new date comes back through proposed.
        m_settings.cutToMinute = true;
        if (m_field == TimeSpanField::Day)
            break;
        const Section current = currentSection();
        // A section other than hour or AM/PM steps as minutes.
        const TimeSpanSection section = current == HourSection ? TimeSpanSection::Hour
                                        : current == AmPmSection ? TimeSpanSection::AmPm
                                                                 : TimeSpanSection::Minute;
        m_settings.now = Clock::shared().now();
        const auto stepped =
            TimeSpanEditRules::step(m_field, section, event->key() == Qt::Key_Up, m_values, m_settings);
        // An empty result means the step is refused; m_values and the shown text stay as they
        // were.
        if (!stepped) {
            Feedback::shared().playRefusalSound();
            return;
        }
        m_values = *stepped;
        showValue();
        emit valuesChanged();
        return;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        break;
    default: {
        m_settings.cutToMinute = true;
        // A character no day or time is written with is refused (the edit itself would drop
        // it without a word); the field keeps its value.
        const QString typed = event->text();
        const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // Shortcuts with Ctrl or Meta pass through, and so do keys such as Backspace, whose text
        // is empty or not printable.
        if (!command && !typed.isEmpty() && typed.at(0).isPrint() && !isTypable(typed)) {
            Feedback::shared().playRefusalSound();
            return;
        }
        break;
    }
    }
    QDateTimeEdit::keyPressEvent(event);
}

void HVTimedEntriesDatePicker::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    // The arrows of a day field step the day of the month, wherever the focus put the
    // cursor (at the end it would step the year).
    if (m_field == TimeSpanField::Day)
        setCurrentSection(DaySection);
}

void HVTimedEntriesDatePicker::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
    if (m_ended)
        return;
    // The action that took the focus (a stop of the timer, a delete) completes first.
    Scheduler::shared().scheduleAfter(this, kCommitKey, 0.0, [this] { commit(); });
}

void HVTimedEntriesDatePicker::commit()
{
    if (m_ended)
        return;
    // A direct call may come while the delayed one is pending. Setting m_ended before storing also
    // keeps a focus loss caused by the store or by editEnded from scheduling another commit.
    Scheduler::shared().cancel(this, kCommitKey);
    m_ended = true;
    m_settings.now = Clock::shared().now();
    const TimeSpanCommit::Result result = TimeSpanCommit::store(m_timing.get(), m_field, m_values, m_wasRunning, m_settings);
    emit editEnded(result);
}
