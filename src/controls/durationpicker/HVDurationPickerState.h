// The rules of the duration picker, apart from any widget: the duration and the texts of
// its hours and minutes fields, typing (digits shifted in, the 1.6-s and 1.5-s typing
// timers), arrow stepping, deleting the last digit, the 96-hour cap, what is carried to
// the start and end time pickers beside it, and the commit into the row's timing when an
// edited field gives up the focus. The widgets (HVDurationPicker and its fields) only
// turn events into these calls and show the texts.
//
// Typing: a first digit shows alone and takes effect 1.6 s later unless a second digit
// comes first. In the minutes field a second digit after a first digit of 0 to 5
// completes a two-digit number at once; after 6 to 9 it is refused and the first digit is
// completed with a leading zero 1.5 s later. In the hours field a digit typed over two
// digits shows alone, and a digit typed within 1.6 s after it becomes its units digit; a
// digit typed into a one-digit field replaces that digit unless the second-digit flag is
// set. Any proposal above 345600 s (96 hours), any character that is not an ASCII digit,
// and a committed value above 96 hours play the refusal sound and change nothing.
//
// Timers run on Scheduler::shared(), one per field at most; the destructor cancels them.
// Main thread only.
#pragma once

#include <QString>

#include <array>
#include <functional>

class HVDurationPickerHost;

class HVDurationPickerState
{
public:
    enum class Field { Hours = 0, Minutes = 1 };
    // Where the picker stands: a row of the timings table, or the add-timing popover
    // (whose fields carry the identifiers "hours menubar" and "minutes menubar").
    enum class Placement { TimingsTable, AddTimingPopover };
    enum class Key { Up, Down, Left, Right, Backspace, Delete, Escape, Tab, Text, Other };
    enum class KeyResult {
        Handled,        // the key is used up
        Escape,         // the enclosing table takes the focus on the next turn (else as usual)
        NormalHandling, // the field handles the key as any field would (Tab: the next field)
    };

    static constexpr double kMaximumDuration = 345600; // 96 hours
    static constexpr double kTypingDelay = 1.6;
    static constexpr double kCompletionDelay = 1.5;

    explicit HVDurationPickerState(Placement placement = Placement::TimingsTable);
    ~HVDurationPickerState();
    HVDurationPickerState(const HVDurationPickerState&) = delete;
    HVDurationPickerState& operator=(const HVDurationPickerState&) = delete;

    Placement placement() const { return m_placement; }
    // "hours main", "minutes main", "hours menubar", "minutes menubar".
    QString identifier(Field field) const;
    // Not owned; nullptr: nothing beside the picker.
    void setHost(HVDurationPickerHost* host) { m_host = host; }
    HVDurationPickerHost* host() const { return m_host; }
    // Called after every change of the duration or of a field's text.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    double durationInSeconds() const { return m_duration; }
    quint64 hoursValue() const { return m_hours; }
    quint64 minutesValue() const { return m_minutes; }
    QString text(Field field) const { return slot(field).text; }
    // True from the moment a field's editor takes the focus until it gives it up.
    bool isEditing() const { return m_isEditing; }
    // A key changed or tried to change the value since the field took the focus.
    bool isEdited(Field field) const { return slot(field).edited; }
    bool secondDigitInHoursTextField() const { return m_secondDigit; }
    quint64 proposedFinalValue(Field field) const { return slot(field).proposed; }
    bool hasPendingTimer(Field field) const;

    // ---- The duration ------------------------------------------------------------------
    // Stores the duration (nothing when equal) and rewrites both fields: the whole minutes
    // (rounded half away from zero) as hours and "%02" minutes. Nothing is carried over.
    void setDurationInSeconds(double seconds);
    // As setDurationInSeconds, then, when the value changed, moves the time pickers beside
    // it: in the popover the end to start + duration; in a row the start to now - duration
    // while the end shows "now", else the end to start + duration.
    void setDurationInSecondsAndPropagateToTimePickers(double seconds);
    // Steps by a minute or an hour within 0 to 96 hours, wrapping at both ends.
    void increaseOneMinute() { stepUp(60); }
    void increaseOneHour() { stepUp(3600); }
    void decreaseOneMinute() { stepDown(60); }
    void decreaseOneHour() { stepDown(3600); }
    void setToMaxAndPropagateToEndTimePicker() { setDurationInSecondsAndPropagateToTimePickers(kMaximumDuration); }

    // ---- Editing -----------------------------------------------------------------------
    // Whether a field may take the focus: a row of the daily sums (its record a timing
    // set) refuses it.
    bool fieldAcceptsFocus(Field field) const;
    // The field's editor took the focus: not edited yet, editing, the duration remembered.
    void editorDidBecomeFirstResponder(Field field);
    // A key in the field's editor; `text` is what the key types (Key::Text).
    KeyResult keyDown(Field field, Key key, const QString& text = {});
    // The typing rules for inserting `replacement` into the field (the text never enters
    // the field by itself).
    void shouldChangeText(Field field, const QString& replacement);
    // The field's editor gives up the focus: an edited field commits what it shows (and a
    // row tells its table), then the field's text is padded ("5" minutes show "05").
    void editorDidResignFirstResponder(Field field);

    // The leading integer of a text, as the fields read their digits (0 without digits,
    // saturating at 2^31 - 1).
    static qint64 intValue(const QString& text);

private:
    enum class TimerAction { RegisterSecondsValue, CompleteString, ResetSetSecondDigitInHoursTextField };
    struct FieldSlot
    {
        QString text;
        quint64 proposed = 0;
        bool edited = false;
        double durationWhenBecameFirstResponder = 0;
    };
    FieldSlot& slot(Field field) { return m_fields[size_t(field)]; }
    const FieldSlot& slot(Field field) const { return m_fields[size_t(field)]; }

    void setText(Field field, const QString& text);
    void stepUp(double step);
    void stepDown(double step);
    void carryToTimePickers();
    void commit(Field field);
    void pad(Field field);
    // Refuses a proposal above 96 hours (sound, no pending timer); true when accepted.
    bool accept(Field field, qint64 proposal);
    void schedule(Field field, TimerAction action, double delay);
    void cancelTimer(Field field);
    void fire(Field field, TimerAction action);
    static QString timerKey(Field field);
    void changed();

    Placement m_placement;
    HVDurationPickerHost* m_host = nullptr;
    std::function<void()> m_changed;
    double m_duration = 0;
    quint64 m_hours = 0;
    quint64 m_minutes = 0;
    bool m_isEditing = false;
    bool m_secondDigit = false;
    std::array<FieldSlot, 2> m_fields;
};
