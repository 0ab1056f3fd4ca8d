/*
 * Reads and writes shared settings as typed values in the standard store. A read first checks that
 * the key is present with a value of a usable kind, and otherwise takes the getter's own default;
 * some getters then narrow the number to known values. The simple setters synchronize at once,
 * while the general range setters and the repair leave that to the caller. The interval mode, the
 * general range and the custom range are linked: changing the mode may rewrite both ranges and
 * inform the date picker.
 */
#include "model/records/HVUserDefaults2.h"

#include "model/services/HVDelegate.h"
#include "util/dates/DateAdditions.h"

#include "platform/UserDefaults.h"

namespace {

UserDefaults& defaults() { return UserDefaults::standard(); }

// The kinds of stored value a typed reader takes. A value of another kind (a list, an object,
// data or a date where a number, a switch or a text belongs; a text where a switch belongs)
// is not read as 0 or off: the key's default counts, and the log says so once.
enum class Kind { Integer, Bool, String };

// Numbers pass for a switch, and switches and texts pass for a number; the store's getters convert
// them. Just these four types are accepted, so a variant holding a plain int would count as
// unusable.
bool readable(const QVariant& value, Kind kind)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    case QMetaType::QString:
        return kind != Kind::Bool;
    default:
        return false;
    }
}

bool stored(const QString& key, Kind kind)
{
    // An absent key is normal and falls back silently; only a present value of the wrong kind is
    // reported below.
    if (!defaults().hasKey(key))
        return false;
    const QVariant value = defaults().objectForKey(key);
    if (readable(value, kind))
        return true;
    defaults().reportUnusableValue(key, QStringLiteral("a %1 where %2 belongs")
                                            .arg(QString::fromLatin1(value.typeName()),
                                                 kind == Kind::Bool      ? QStringLiteral("yes or no")
                                                 : kind == Kind::Integer ? QStringLiteral("a number")
                                                                         : QStringLiteral("a text")));
    return false;
}

qint64 integerOr(const QString& key, qint64 fallback)
{
    return stored(key, Kind::Integer) ? defaults().integerForKey(key) : fallback;
}

bool boolOr(const QString& key, bool fallback)
{
    return stored(key, Kind::Bool) ? defaults().boolForKey(key) : fallback;
}

QString stringOr(const QString& key, const QString& fallback)
{
    return stored(key, Kind::String) ? defaults().stringForKey(key) : fallback;
}

// Synchronizes on each write. Code that changes several keys together calls the store directly and
// synchronizes once or not at all.
void writeInteger(const QString& key, qint64 value)
{
    defaults().setInteger(value, key);
    defaults().synchronize();
}

void writeBool(const QString& key, bool value)
{
    defaults().setBool(value, key);
    defaults().synchronize();
}

void writeString(const QString& key, const QString& value)
{
    defaults().setString(value, key);
    defaults().synchronize();
}

qint64 todayByNewDayHour()
{
    return DateAdditions::hvDateTodayWithHourCutoff(hvNewDayHour(HVDelegate::applicationDelegate()));
}

// Clamps a stored range into the all-time range and resets an inverted one; true on a reset.
bool fixRange(const QString& startKey, const QString& endKey)
{
    const qint64 start = integerOr(startKey, HVUserDefaults2::kAllTimeStart);
    const qint64 end = integerOr(endKey, HVUserDefaults2::kAllTimeEnd);
    // The checks use the values as read, not as just clamped. A stored -5 to 20 becomes 0 to 20
    // and gives false, since -5 is not above 20; 50 to 30 becomes the whole all-time range and
    // gives true.
    if (start < 0)
        defaults().setInteger(HVUserDefaults2::kAllTimeStart, startKey);
    if (end > HVUserDefaults2::kAllTimeEnd)
        defaults().setInteger(HVUserDefaults2::kAllTimeEnd, endKey);
    if (start > end) {
        defaults().setInteger(HVUserDefaults2::kAllTimeStart, startKey);
        defaults().setInteger(HVUserDefaults2::kAllTimeEnd, endKey);
        return true;
    }
    return false;
}

} // namespace

qint64 HVUserDefaults2::versionNumber() { return integerOr(HVDefaultsKey::Version, -1); }
void HVUserDefaults2::setVersionNumber(qint64 value) { writeInteger(HVDefaultsKey::Version, value); }
// The modes are stored as their integers; a stored value outside the named ones is kept.
HVSelectionState HVUserDefaults2::selectionState()
{
    return HVSelectionState(integerOr(HVDefaultsKey::SelectionState, qint64(HVSelectionState::AllTasks)));
}

void HVUserDefaults2::setSelectionState(HVSelectionState value)
{
    writeInteger(HVDefaultsKey::SelectionState, qint64(value));
}

HVShowTasks HVUserDefaults2::showTasks()
{
    return HVShowTasks(integerOr(HVDefaultsKey::ShowTasks, qint64(HVShowTasks::Current)));
}

void HVUserDefaults2::setShowTasks(HVShowTasks value) { writeInteger(HVDefaultsKey::ShowTasks, qint64(value)); }

HVStatusIconDuration HVUserDefaults2::statusIconDuration()
{
    // A code outside the named values is replaced on reading, for instance -1 by None, while the
    // stored number stays. The check takes None and AllTasksAllTime as the lowest and highest
    // values, so a new value must lie between them or move the bound.
    const qint64 code = integerOr(HVDefaultsKey::StatusIconDuration, qint64(HVStatusIconDuration::None));
    return code >= qint64(HVStatusIconDuration::None) && code <= qint64(HVStatusIconDuration::AllTasksAllTime)
               ? HVStatusIconDuration(code)
               : HVStatusIconDuration::None;
}

void HVUserDefaults2::setStatusIconDuration(HVStatusIconDuration value)
{
    writeInteger(HVDefaultsKey::StatusIconDuration, qint64(value));
}

HVPeriod HVUserDefaults2::menuBarCustomDuration()
{
    return HVPeriod(integerOr(HVDefaultsKey::MenuBarCustomDuration, qint64(HVPeriod::Today)));
}

void HVUserDefaults2::setMenuBarCustomDuration(HVPeriod value)
{
    writeInteger(HVDefaultsKey::MenuBarCustomDuration, qint64(value));
}

qint64 HVUserDefaults2::customStartDate() { return integerOr(HVDefaultsKey::CustomStartDate, kAllTimeStart); }
void HVUserDefaults2::setCustomStartDate(qint64 value) { writeInteger(HVDefaultsKey::CustomStartDate, value); }
qint64 HVUserDefaults2::customEndDate() { return integerOr(HVDefaultsKey::CustomEndDate, kAllTimeEnd); }
void HVUserDefaults2::setCustomEndDate(qint64 value) { writeInteger(HVDefaultsKey::CustomEndDate, value); }
bool HVUserDefaults2::autoBackupEnabled() { return boolOr(HVDefaultsKey::AutoBackupEnabled, true); }
void HVUserDefaults2::setAutoBackupEnabled(bool value) { writeBool(HVDefaultsKey::AutoBackupEnabled, value); }

qint64 HVUserDefaults2::autoBackupCount()
{
    const qint64 count = integerOr(HVDefaultsKey::AutoBackupCount, 4);
    switch (count) {
    case 2: case 4: case 6: case 8: case 16: case 32:
        return count;
    default:
        return 4;
    }
}

void HVUserDefaults2::setAutoBackupCount(qint64 value) { writeInteger(HVDefaultsKey::AutoBackupCount, value); }

qint64 HVUserDefaults2::generalStartDate() { return integerOr(HVDefaultsKey::GeneralStartDate, kAllTimeStart); }
qint64 HVUserDefaults2::generalEndDate() { return integerOr(HVDefaultsKey::GeneralEndDate, kAllTimeEnd); }

void HVUserDefaults2::setGeneralStartDate(qint64 day)
{
    // The end moves first, so the range is not inverted between the two writes. With 10 to 20
    // stored, a start of 25 gives 25 to 25.
    if (generalEndDate() < day)
        defaults().setInteger(day, HVDefaultsKey::GeneralEndDate);
    defaults().setInteger(day, HVDefaultsKey::GeneralStartDate);
}

void HVUserDefaults2::setGeneralEndDate(qint64 day)
{
    if (generalStartDate() > day)
        defaults().setInteger(day, HVDefaultsKey::GeneralStartDate);
    defaults().setInteger(day, HVDefaultsKey::GeneralEndDate);
}

void HVUserDefaults2::setGeneralStartAndEndDate(qint64 start, qint64 andGeneralEndDate)
{
    qint64 end = andGeneralEndDate;
    // Both ends take one reading of today, so they cannot fall on different days if the cutoff
    // passes meanwhile. A range of 30 to 20 is replaced by today, not swapped.
    if (start > end)
        start = end = todayByNewDayHour();
    defaults().setInteger(start, HVDefaultsKey::GeneralStartDate);
    defaults().setInteger(end, HVDefaultsKey::GeneralEndDate);
}

bool HVUserDefaults2::openMainWindowAtStart() { return boolOr(HVDefaultsKey::OpenMainWindowAtStart, false); }
void HVUserDefaults2::setOpenMainWindowAtStart(bool value) { writeBool(HVDefaultsKey::OpenMainWindowAtStart, value); }
bool HVUserDefaults2::timingWhenSleeping() { return boolOr(HVDefaultsKey::TimingWhenSleeping, true); }
void HVUserDefaults2::setTimingWhenSleeping(bool value) { writeBool(HVDefaultsKey::TimingWhenSleeping, value); }

QString HVUserDefaults2::verticalBarChartMeasuringPeriod()
{
    return stringOr(HVDefaultsKey::VerticalBarChartMeasuringPeriod, QStringLiteral("daily"));
}

void HVUserDefaults2::setVerticalBarChartMeasuringPeriod(const QString& value)
{
    writeString(HVDefaultsKey::VerticalBarChartMeasuringPeriod, value);
}

bool HVUserDefaults2::showTaskNameInStatusIcon() { return boolOr(HVDefaultsKey::ShowTaskNameInStatusIcon, true); }
void HVUserDefaults2::setShowTaskNameInStatusIcon(bool value) { writeBool(HVDefaultsKey::ShowTaskNameInStatusIcon, value); }
bool HVUserDefaults2::didQuitProperly() { return boolOr(HVDefaultsKey::DidQuit, false); }
void HVUserDefaults2::setDidQuitProperly(bool value) { writeBool(HVDefaultsKey::DidQuit, value); }

QString HVUserDefaults2::selectedTaskInDataSelection()
{
    return stringOr(HVDefaultsKey::SelectedTaskInDataSelection, QStringLiteral(""));
}

void HVUserDefaults2::setSelectedTaskInDataSelection(const QString& value)
{
    writeString(HVDefaultsKey::SelectedTaskInDataSelection, value);
}

qint64 HVUserDefaults2::timeIntervalDuration() { return integerOr(HVDefaultsKey::TimeIntervalDuration, 2); }

void HVUserDefaults2::setTimeIntervalDuration(qint64 mode)
{
    const qint64 current = timeIntervalDuration();
    // Leaving the custom mode keeps its range under the custom keys. This must come first, since
    // mode 2 and a day number overwrite the general range below. Going from 1 to 1 saves nothing.
    if (current == 1 && mode != 1) {
        defaults().setInteger(generalStartDate(), HVDefaultsKey::CustomStartDate);
        defaults().setInteger(generalEndDate(), HVDefaultsKey::CustomEndDate);
    }
    HVDelegate* delegate = HVDelegate::applicationDelegate();
    HVDatePickerManagerService* picker = delegate ? delegate->datePickerManager() : nullptr;
    if (mode == 2) {
        defaults().setInteger(kAllTimeStart, HVDefaultsKey::GeneralStartDate);
        defaults().setInteger(kAllTimeEnd, HVDefaultsKey::GeneralEndDate);
        if (picker)
            picker->setAllSelectedInDatePicker(true);
        // The mode is stored after the picker call, so a read of it during that call still gives
        // the previous mode, though the range is already the all-time one.
        defaults().setInteger(2, HVDefaultsKey::TimeIntervalDuration);
    } else {
        if (picker)
            picker->setAllSelectedInDatePicker(false);
        if (mode < 3) {
            // Modes 0 and 1 leave the general range as it stands. Negative numbers take this path
            // too and are stored unchanged.
            defaults().setInteger(mode, HVDefaultsKey::TimeIntervalDuration);
        } else {
            // Here the argument is a day: 500 selects 500 to 500 and stores mode 0. As both ends
            // are equal, the fallback to today does not apply.
            setGeneralStartAndEndDate(mode, mode);
            defaults().setInteger(0, HVDefaultsKey::TimeIntervalDuration);
        }
    }
    // One synchronize covers the direct writes above, including those of
    // setGeneralStartAndEndDate, which does none itself.
    defaults().synchronize();
}

QString HVUserDefaults2::menuBarSearchTerm()
{
    return stringOr(HVDefaultsKey::MenuBarSearchTerm, QString());
}

void HVUserDefaults2::setMenuBarSearchTerm(const QString& term)
{
    // The test is for null, not for empty: an empty term is stored as a value and keeps the key
    // present.
    if (term.isNull())
        defaults().removeObjectForKey(HVDefaultsKey::MenuBarSearchTerm);
    else
        writeString(HVDefaultsKey::MenuBarSearchTerm, term);
}

bool HVUserDefaults2::exists() { return defaults().hasKey(HVDefaultsKey::ShowTasks); }

bool HVUserDefaults2::todayIsWithinSelectedTimeInterval()
{
    switch (timeIntervalDuration()) {
    // These modes count as containing today without a look at the stored range; only mode 1
    // compares it, both ends included. Other stored numbers give false.
    case 0:
    case 2:
        return true;
    case 1: {
        const qint64 today = todayByNewDayHour();
        return generalStartDate() <= today && today <= generalEndDate();
    }
    default:
        return false;
    }
}

bool HVUserDefaults2::fixUserDefaults()
{
    bool reset = fixRange(HVDefaultsKey::GeneralStartDate, HVDefaultsKey::GeneralEndDate);
    // The call stands left of the || so that the custom range is checked even when the general one
    // was already reset.
    reset = fixRange(HVDefaultsKey::CustomStartDate, HVDefaultsKey::CustomEndDate) || reset;
    const qint64 seconds = integerOr(HVDefaultsKey::StatusIconShowSecondsDuration, 0);
    switch (seconds) {
    case 0: case 60: case 120: case 180: case 300: case 600:
        break;
    default:
        // A number not on the list, such as 90, becomes 0. Neither this repair nor a mere clamping
        // of a range counts in the result, and nothing here synchronizes.
        defaults().setInteger(0, HVDefaultsKey::StatusIconShowSecondsDuration);
    }
    return reset;
}
