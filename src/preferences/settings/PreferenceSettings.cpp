/*
 * Turns stored settings into what the controls show, and control actions back into stored values.
 * load() reads the user defaults and, through the host, the preferences record; the static helpers
 * map between raw values and popup indexes. Actions store before they announce, so an observer
 * that reads a setting on a notification finds the new value. Settings kept in the record are
 * written only when the host has a managed object context. A rename touches both places: the
 * default is stored first, then the origins are renamed and the context is saved.
 */
#include "preferences/settings/PreferenceSettings.h"
#include "preferences/settings/PreferencesHost.h"

#include "app/interfaces/PreferencesNames.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVDeviceUDID.h"
#include "model/records/HVUserDefaults2.h"
#include "model/records/HVUserUID.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoRegistrationDisabler.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"
#include "model/store/HVManagedObjectContext.h"

#include <QLocale>
#include <QTime>

namespace {

using namespace PreferencesNames;

UserDefaults& defaults() { return UserDefaults::standard(); }

void storeBool(bool value, const QString& key)
{
    defaults().setBool(value, key);
    defaults().synchronize();
}

void storeInteger(qint64 value, const QString& key)
{
    defaults().setInteger(value, key);
    defaults().synchronize();
}

// The text of a name field: the stored name when there is one, else the system's.
QString storedOr(const QString& key, const QString& system)
{
    const QString stored = defaults().stringForKey(key);
    // An empty stored name counts as none, so the field does not come up blank while the system
    // has a name.
    return stored.isEmpty() ? system : stored;
}

// Stores a trimmed name (or removes it when blank); returns the name the origins get.
QString storeName(const QString& text, const QString& key, const QString& system)
{
    // "  Desk " is stored and returned as "Desk". A text of blanks removes the key and returns the
    // system's name, so a later change of the system's name shows through again.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        defaults().removeObjectForKey(key);
    else
        defaults().setString(trimmed, key);
    defaults().synchronize();
    return trimmed.isEmpty() ? system : trimmed;
}

// The renaming is no user-visible change of the data: it is not undoable. Pending changes
// are processed on both sides, so only the renaming runs unregistered.
template <typename Rename>
void renameOrigins(HVManagedObjectContext* context, Rename rename)
{
    context->processPendingChanges();
    UndoRegistrationDisabler noUndo(context->undoManager());
    rename();
    // This must run while noUndo is still in scope; otherwise the renames would be processed
    // later, with undo registration back on. The call before noUndo does the reverse for earlier
    // edits, which keep their undo.
    context->processPendingChanges();
}

} // namespace

const QList<int>& PreferenceSettings::showSecondsTags()
{
    static const QList<int> tags{0, 60, 120, 180, 300, 600};
    return tags;
}

const QList<int>& PreferenceSettings::idleTimes()
{
    static const QList<int> seconds{0, 300, 600, 900, 1200, 1800, 2700, 3600};
    return seconds;
}

int PreferenceSettings::idleSecondsForIndex(int index)
{
    // Index 3 gives 900 seconds, and idleIndexForSeconds(900) gives 3 again.
    return index >= 0 && index < idleTimes().size() ? idleTimes().at(index) : 0;
}

int PreferenceSettings::idleIndexForSeconds(qint64 seconds)
{
    // The clamp comes before the narrowing to int. Without it 4294967596 (2^32 + 300) could wrap
    // to 300 and select item 1; clamped to 2^30 it matches no item and gives 0.
    const qsizetype index = idleTimes().indexOf(int(std::clamp<qint64>(seconds, -1, 1 << 30)));
    return index < 0 ? 0 : int(index);
}

int PreferenceSettings::recentTasksForIndex(int index) { return index == 2 ? 20 : index == 1 ? 15 : 10; }

// The inverse of recentTasksForIndex() for 10, 15 and 20. Another stored number, such as 12, shows
// as item 0.
int PreferenceSettings::recentTasksIndexFor(qint64 stored) { return stored == 20 ? 2 : stored == 15 ? 1 : 0; }

int PreferenceSettings::customDurationIndexFor(qint64 stored)
{
    return stored >= 1 && stored <= 3 ? int(stored) : 0;
}

bool PreferenceSettings::secondsEnabledFor(int statusIconDurationIndex) { return statusIconDurationIndex >= 1; }

// Zero and negative values share the first label, positive ones the second.
QString PreferenceSettings::advToggleTimerLabelFor(qint64 showAddNote)
{
    return showAddNote <= 0 ? QStringLiteral("Toggle timer and show 'Add note':")
                            : QStringLiteral("Toggle timer, do not show 'Add note':");
}

QStringList PreferenceSettings::newDayTitles()
{
    // A title's position is its hour, so newDayChanged() can store the popup index as the hour
    // without a table.
    QStringList titles{QStringLiteral("Midnight")};
    const QLocale locale;
    for (int hour = 1; hour <= 9; ++hour)
        titles << locale.toString(QTime(hour, 0), QLocale::ShortFormat);
    return titles;
}

PreferenceSettings::PreferenceSettings(PreferencesHost& host, const void* sender) : m_host(host), m_sender(sender) {}

// Values outside a popup's range are mapped for display only; load() stores no correction, so the
// raw value stays until its control is used.
PreferenceValues PreferenceSettings::load() const
{
    const UserDefaults& d = defaults();
    PreferenceValues v;
    v.customDurationIndex = customDurationIndexFor(d.integerForKey(HVDefaultsKey::MenuBarCustomDuration));
    v.recentTasksIndex = recentTasksIndexFor(d.integerForKey(HVDefaultsKey::NumberOfRecentTasks));
    v.showTaskNameInStatusIcon = HVUserDefaults2::showTaskNameInStatusIcon();
    v.showTaskDescriptionUnderTaskName = d.boolForKey(kShowTaskDescriptionUnderTaskName);
    // What the add-note panel does with the stored value (outside 0 to 3: never).
    const int addNote = TimerNames::showAddNoteToTimingFor(d.integerForKey(kShowAddNoteToTiming));
    v.showAddNoteIndex = addNote;
    v.advToggleTimerLabel = advToggleTimerLabelFor(addNote);
    // The key holds the opposite of the checkbox: a stored true means the box is off.
    // toggleIncludeArchivedTimes() inverts in the same way when it writes.
    v.includeArchivedTimes = !d.boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    v.openMainWindowAtStart = HVUserDefaults2::openMainWindowAtStart();
    v.timingWhenSleeping = HVUserDefaults2::timingWhenSleeping();
    v.simpleStatusItemDesign = d.boolForKey(kSimpleStatusItemDesign);
    v.animateStatusItem = d.boolForKey(kAnimateStatusItem);
    v.statusItemStrip = d.boolForKey(kStatusItemStrip);
    v.allowSimultaneousTimers = allowSimultaneousTimers();
    // What the status item shows for the stored value (outside the items: no time).
    v.statusIconDurationIndex = int(HVUserDefaults2::statusIconDuration());
    const qint64 seconds = d.integerForKey(HVDefaultsKey::StatusIconShowSecondsDuration);
    // The clamp guards the lookup against wrap-around. The plain int(seconds) is exact, because it
    // is used only after the value was found among the tags, the largest of which is 600.
    v.showSecondsTag = showSecondsTags().contains(int(std::clamp<qint64>(seconds, -1, 1 << 30))) ? int(seconds) : 0;
    // Derived from the index set above, so it must stay after that assignment.
    v.secondsEnabled = secondsEnabledFor(v.statusIconDurationIndex);
    v.idleTimeIndex = idleIndexForSeconds(d.integerForKey(kIdleTime));
    v.newDayIndex = newDayIndex();
    v.devicePlaceholder = HVDeviceUDID::localizedHostName();
    v.deviceName = storedOr(HVDefaultsKey::DeviceName, v.devicePlaceholder);
    v.userPlaceholder = HVUserUID::fullUserName();
    v.userName = storedOr(HVDefaultsKey::UserName, v.userPlaceholder);
    return v;
}

void PreferenceSettings::post(const QString& name) const { NotificationCenter::defaultCenter().post(name, m_sender); }

// ---- Menu bar ---------------------------------------------------------------------------------

void PreferenceSettings::changeCustomDuration(int index)
{
    storeInteger(index, HVDefaultsKey::MenuBarCustomDuration);
    post(kMenuBarCustomDurationChanged);
}

void PreferenceSettings::toggleShowTaskDescriptionUnderTaskName(bool on)
{
    storeBool(on, kShowTaskDescriptionUnderTaskName);
    post(kShowTaskDescriptionUnderTaskNameChanged);
}

void PreferenceSettings::toggleShowTaskNameInStatusIcon(bool on) { HVUserDefaults2::setShowTaskNameInStatusIcon(on); }

bool PreferenceSettings::changeStatusItemDuration(int index)
{
    // The index itself is the stored value. Index 0 returns false and turns the seconds popup off;
    // index 1 returns true.
    storeInteger(index, HVDefaultsKey::StatusIconDuration);
    return secondsEnabledFor(index);
}

void PreferenceSettings::changeShowSecondsDuration(int tag)
{
    storeInteger(tag, HVDefaultsKey::StatusIconShowSecondsDuration);
}

void PreferenceSettings::toggleSimpleStatusItemDesign(bool on) { storeBool(on, kSimpleStatusItemDesign); }

void PreferenceSettings::toggleAnimateStatusItem(bool on) { storeBool(on, kAnimateStatusItem); }

void PreferenceSettings::toggleStatusItemStrip(bool on) { storeBool(on, kStatusItemStrip); }

// ---- General ----------------------------------------------------------------------------------

void PreferenceSettings::toggleOpenMainWindowAtStart(bool on) { HVUserDefaults2::setOpenMainWindowAtStart(on); }

void PreferenceSettings::toggleTimingWhenSleeping(bool on) { HVUserDefaults2::setTimingWhenSleeping(on); }

void PreferenceSettings::toggleAllowSimultaneousTimers(bool on)
{
    // Without a context nothing is stored; allowSimultaneousTimers() then tells the caller what
    // the record really holds.
    if (HVManagedObjectContext* context = m_host.managedObjectContext())
        HVCDPreferences::setAllowMultipleTimersTo(on, context);
}

QString PreferenceSettings::toggleShowAddNoteToTiming(int index)
{
    defaults().setInteger(index, kShowAddNoteToTiming);
    // Indexes 1, 2 and 3 all give the "do not show" label; index 0 gives the other one.
    const QString label = advToggleTimerLabelFor(index == 0 ? 0 : 1);
    defaults().synchronize();
    return label;
}

// The default holds seconds, not the index: item 4 stores 1200, and an index outside the list
// stores 0.
void PreferenceSettings::idleTimeChanged(int index) { storeInteger(idleSecondsForIndex(index), kIdleTime); }

void PreferenceSettings::toggleIncludeArchivedTimes(bool on)
{
    // Stored inverted, see load(). The panel's table, its total and the status item are then
    // refreshed, since the times they show may include archived ones.
    storeBool(!on, HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    post(kReloadMenuBarPanelTable);
    post(kMenuBarNeedsToReloadTotalTime);
    m_host.recalculateStatusItemTime();
}

void PreferenceSettings::changeNumberOfRecentTasks(int index)
{
    // Stores the number of tasks, not the index: item 2 stores 20, and an index other than 1 or 2
    // stores 10.
    storeInteger(recentTasksForIndex(index), HVDefaultsKey::NumberOfRecentTasks);
}

void PreferenceSettings::newDayChanged(int index)
{
    // Only the write depends on the context; the notifications and the recalculation below run in
    // either case. kNewDayChanged goes out last, after the status item was told to recalculate.
    if (HVManagedObjectContext* context = m_host.managedObjectContext())
        HVCDPreferences::setNewDayTo(qint32(index), context);
    post(kReloadMenuBarPanelTable);
    post(kMenuBarNeedsToReloadTotalTime);
    m_host.recalculateStatusItemTime();
    post(kNewDayChanged);
}

QString PreferenceSettings::deviceNameChanged(const QString& text)
{
    // The default is written even without a context, so the name is kept before the store is
    // loaded. The origins get the returned name, which is the system's when the field was left
    // blank, and so does the field.
    const QString name = storeName(text, HVDefaultsKey::DeviceName, HVDeviceUDID::localizedHostName());
    if (HVManagedObjectContext* context = m_host.managedObjectContext()) {
        renameOrigins(context, [&] { HVCDOrigin::writeDeviceName(name, context); });
        m_host.saveContext(context);
    }
    return name;
}

QString PreferenceSettings::userNameChanged(const QString& text)
{
    // Takes the same path as deviceNameChanged(), with the user's key, system name and origins.
    const QString name = storeName(text, HVDefaultsKey::UserName, HVUserUID::fullUserName());
    if (HVManagedObjectContext* context = m_host.managedObjectContext()) {
        renameOrigins(context, [&] { HVCDOrigin::writeUserName(name, context); });
        m_host.saveContext(context);
    }
    return name;
}

bool PreferenceSettings::allowSimultaneousTimers() const
{
    const HVCDPreferences* record = m_host.cdPreferences();
    // Before the store is loaded there is no record, and the setting reads as off.
    return record && record->allowMultipleTimers();
}

int PreferenceSettings::newDayIndex() const
{
    const HVCDPreferences* record = m_host.cdPreferences();
    // The popup has ten items, 0 to 9, so a record outside that range is shown at the nearest end:
    // 12 gives 9, -1 gives 0. The record itself is not changed.
    return record ? int(qBound(0, int(record->newDay()), 9)) : 0;
}
