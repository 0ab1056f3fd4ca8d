// The settings of the preferences window: what each action stores (and that it reached the
// file), what it announces and in which order, the mappings between items and stored
// values, the values shown at load, the preferences record, and the renaming of this
// device's and this user's origins.
#include "PreferencesTestSupport.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVUserDefaults2.h"
#include "model/records/HVUserUID.h"
#include "preferences/settings/PreferenceSettings.h"
#include "timer/TimerNames.h"

#include <QLocale>

namespace {

using namespace PreferencesNames;

// Runs PreferenceSettings against a fake host and real defaults. Each action writes its value, has
// it synchronised to the file and then announces it; the fixture's log and senders keep the
// announcements in order, and load() turns stored values back into what the window shows. Static
// mapping functions translate between popup items and stored values and are tested alone as well
// as through load(). New day and simultaneous timers live in the store's preferences record
// instead of the defaults. The derived fixture adds origins to the store, to see which of them a
// changed device or user name reaches.
class PreferenceSettingsTest : public PreferencesFixture
{
protected:
    // Declared before settings, whose initialiser dereferences it; members are built in this order
    // and destroyed in reverse.
    std::unique_ptr<FakePreferencesHost> host = makeHost();
    // Only its address matters: it is the object the announcements have to name as their sender,
    // and its value is never read.
    int sender = 0;
    PreferenceSettings settings{*host, &sender};
};

TEST_F(PreferenceSettingsTest, EachActionStoresAtOnceAndAnnouncesInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(PreferenceSettings&)> act;
        QString key;
        QVariant stored;
        // The exact list in order; an empty one means that the action must announce nothing.
        QStringList announced;
    };
    const QString recalc = QStringLiteral("recalculateTime");
    // Most actions store their argument as it is, but some translate it. Idle item 5 is stored as
    // 1800 seconds and item 8, one past the last, as 0. An unknown recent-tasks item becomes 10.
    // The archived switch is stored inverted: including archived times writes false under the
    // "exclude" key.
    const Case cases[] = {
        {"period", [](auto& s) { s.changeCustomDuration(2); }, HVDefaultsKey::MenuBarCustomDuration, 2,
         {kMenuBarCustomDurationChanged}},
        {"description", [](auto& s) { s.toggleShowTaskDescriptionUnderTaskName(true); },
         kShowTaskDescriptionUnderTaskName, true, {kShowTaskDescriptionUnderTaskNameChanged}},
        {"task name", [](auto& s) { s.toggleShowTaskNameInStatusIcon(false); },
         HVDefaultsKey::ShowTaskNameInStatusIcon, false, {}},
        {"status time", [](auto& s) { s.changeStatusItemDuration(8); }, HVDefaultsKey::StatusIconDuration, 8, {}},
        {"seconds", [](auto& s) { s.changeShowSecondsDuration(180); }, HVDefaultsKey::StatusIconShowSecondsDuration,
         180, {}},
        {"simple design", [](auto& s) { s.toggleSimpleStatusItemDesign(true); }, kSimpleStatusItemDesign, true, {}},
        {"animate", [](auto& s) { s.toggleAnimateStatusItem(true); }, kAnimateStatusItem, true, {}},
        {"strip", [](auto& s) { s.toggleStatusItemStrip(true); }, kStatusItemStrip, true, {}},
        {"main window", [](auto& s) { s.toggleOpenMainWindowAtStart(true); }, HVDefaultsKey::OpenMainWindowAtStart,
         true, {}},
        {"sleeping", [](auto& s) { s.toggleTimingWhenSleeping(false); }, HVDefaultsKey::TimingWhenSleeping, false, {}},
        {"add note", [](auto& s) { s.toggleShowAddNoteToTiming(3); }, kShowAddNoteToTiming, 3, {}},
        {"idle 30 min", [](auto& s) { s.idleTimeChanged(5); }, kIdleTime, 1800, {}},
        {"idle outside", [](auto& s) { s.idleTimeChanged(8); }, kIdleTime, 0, {}},
        {"archived off", [](auto& s) { s.toggleIncludeArchivedTimes(false); },
         HVDefaultsKey::ExcludeArchivedTimesInMenuBar, true,
         {kReloadMenuBarPanelTable, kMenuBarNeedsToReloadTotalTime, recalc}},
        {"archived on", [](auto& s) { s.toggleIncludeArchivedTimes(true); },
         HVDefaultsKey::ExcludeArchivedTimesInMenuBar, false,
         {kReloadMenuBarPanelTable, kMenuBarNeedsToReloadTotalTime, recalc}},
        {"recent 15", [](auto& s) { s.changeNumberOfRecentTasks(1); }, HVDefaultsKey::NumberOfRecentTasks, 15, {}},
        {"recent 20", [](auto& s) { s.changeNumberOfRecentTasks(2); }, HVDefaultsKey::NumberOfRecentTasks, 20, {}},
        {"recent outside", [](auto& s) { s.changeNumberOfRecentTasks(5); }, HVDefaultsKey::NumberOfRecentTasks, 10,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so the comparison sees only this action's announcements.
        log.clear();
        senders.clear();
        c.act(settings);
        // Compared as text, so the integer type that the defaults hand back does not matter.
        EXPECT_EQ(defaults().objectForKey(c.key).toString(), c.stored.toString());
        EXPECT_TRUE(onDisk(c.key)) << "synchronised";
        EXPECT_EQ(log, c.announced);
        // Has nothing to check in rows without announcements; the log comparison above covers
        // those.
        for (const void* object : senders)
            EXPECT_EQ(object, &sender);
    }
}

TEST_F(PreferenceSettingsTest, ItemsMapToStoredValuesAndBack)
{
    // The position is the popup item and the value its seconds, so the loop checks both
    // directions: 5 gives 1800 and 1800 gives 5.
    const QList<int> idle{0, 300, 600, 900, 1200, 1800, 2700, 3600};
    for (int i = 0; i < idle.size(); ++i) {
        EXPECT_EQ(PreferenceSettings::idleSecondsForIndex(i), idle[i]);
        EXPECT_EQ(PreferenceSettings::idleIndexForSeconds(idle[i]), i);
    }
    // No rounding to the nearest item: 1000 lies between 900 and 1200 and still gives item 0.
    for (qint64 odd : {-1LL, 1000LL, 7200LL, qint64(1) << 40})
        EXPECT_EQ(PreferenceSettings::idleIndexForSeconds(odd), 0) << odd;
    EXPECT_EQ(PreferenceSettings::idleSecondsForIndex(-1), 0);

    struct Recent
    {
        qint64 stored;
        int index;
    };
    // 12 is not a choice and falls to item 0, the one for 10, just as 0 does.
    for (const Recent& r : {Recent{10, 0}, Recent{15, 1}, Recent{20, 2}, Recent{0, 0}, Recent{12, 0}})
        EXPECT_EQ(PreferenceSettings::recentTasksIndexFor(r.stored), r.index) << r.stored;
    // The stored values 1 to 3 are their own index; anything outside becomes 0.
    for (qint64 stored : {-1LL, 0LL, 1LL, 2LL, 3LL, 4LL})
        EXPECT_EQ(PreferenceSettings::customDurationIndexFor(stored), stored >= 1 && stored <= 3 ? stored : 0);

    EXPECT_FALSE(PreferenceSettings::secondsEnabledFor(0));
    EXPECT_FALSE(PreferenceSettings::secondsEnabledFor(-1));
    EXPECT_TRUE(PreferenceSettings::secondsEnabledFor(1));
    EXPECT_TRUE(PreferenceSettings::secondsEnabledFor(11));

    EXPECT_EQ(PreferenceSettings::advToggleTimerLabelFor(0), QStringLiteral("Toggle timer and show 'Add note':"));
    EXPECT_EQ(PreferenceSettings::advToggleTimerLabelFor(-3), QStringLiteral("Toggle timer and show 'Add note':"));
    // Takes the raw value, so even 9 gets the "do not show" text. Limiting it to the known items
    // is left to the caller.
    for (qint64 value : {1, 2, 3, 9})
        EXPECT_EQ(PreferenceSettings::advToggleTimerLabelFor(value),
                  QStringLiteral("Toggle timer, do not show 'Add note':"));
    // Changing the add-note choice answers the label for any item but the first.
    EXPECT_EQ(settings.toggleShowAddNoteToTiming(2), QStringLiteral("Toggle timer, do not show 'Add note':"));
    EXPECT_EQ(settings.toggleShowAddNoteToTiming(0), QStringLiteral("Toggle timer and show 'Add note':"));
}

TEST_F(PreferenceSettingsTest, NewDayTitlesAreTheLocalesShortTimes)
{
    // newDayTitles() takes no locale, so the test sets the default one for the whole process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList titles = PreferenceSettings::newDayTitles();
    // Put back before the first assertion, since a failing ASSERT leaves the test at once and
    // would pass the U.S. locale on to later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(titles.size(), 10);
    EXPECT_EQ(titles[0], QStringLiteral("Midnight"));
    // Only hour and minutes are compared; what the locale writes after them is left open. The
    // index is the hour, with "Midnight" in place of 0.
    EXPECT_EQ(titles[1].left(4), QStringLiteral("1:00"));
    EXPECT_TRUE(titles[9].startsWith(QStringLiteral("9:00"))) << titles[9].toStdString();
}

TEST_F(PreferenceSettingsTest, LoadShowsDefaultsForAbsentAndForeignValues)
{
    // Nothing has been stored yet, so these are the built-in defaults. Including archived times is
    // on because the "exclude" key is absent.
    PreferenceValues v = settings.load();
    EXPECT_TRUE(v.showTaskNameInStatusIcon);
    EXPECT_TRUE(v.timingWhenSleeping);
    EXPECT_TRUE(v.includeArchivedTimes);
    EXPECT_FALSE(v.openMainWindowAtStart);
    EXPECT_EQ(v.recentTasksIndex, 0);
    EXPECT_EQ(v.customDurationIndex, 0);
    EXPECT_FALSE(v.secondsEnabled);
    EXPECT_EQ(v.advToggleTimerLabel, QStringLiteral("Toggle timer and show 'Add note':"));

    // Next come stored values that match no item: 1000 seconds, period 7 and 45 for the seconds
    // popup all have to show as 0. The values after them are valid and must come through.
    defaults().setInteger(1000, kIdleTime);
    defaults().setInteger(7, HVDefaultsKey::MenuBarCustomDuration);
    defaults().setInteger(45, HVDefaultsKey::StatusIconShowSecondsDuration);
    defaults().setInteger(20, HVDefaultsKey::NumberOfRecentTasks);
    defaults().setInteger(3, HVDefaultsKey::StatusIconDuration);
    defaults().setInteger(2, kShowAddNoteToTiming);
    defaults().setBool(true, HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    v = settings.load();
    EXPECT_EQ(v.idleTimeIndex, 0);
    EXPECT_EQ(v.customDurationIndex, 0);
    EXPECT_EQ(v.showSecondsTag, 0);
    EXPECT_EQ(v.recentTasksIndex, 2);
    EXPECT_TRUE(v.secondsEnabled);
    EXPECT_EQ(v.showAddNoteIndex, 2);
    EXPECT_EQ(v.advToggleTimerLabel, QStringLiteral("Toggle timer, do not show 'Add note':"));
    EXPECT_FALSE(v.includeArchivedTimes);
}

// A stored value outside a popup's items shows what the program does with it: the status
// item shows no time for a time index it does not know (so the seconds popup is off), and
// the add-note panel takes an add-note value outside 0 to 3 as "never".
TEST_F(PreferenceSettingsTest, OutOfRangeValuesShowTheItemTheProgramActsOn)
{
    const struct
    {
        // 64 bits wide, so the rows can hold values beyond the int range.
        qint64 statusTime;
        int statusIndex;
        qint64 addNote;
        int addNoteIndex;
        bool noteLabel; // "Toggle timer and show 'Add note':"
    } cases[] = {
        {99, 0, 7, 0, true},
        {12, 0, 4, 0, true},
        {-1, 0, -1, 0, true},
        {qint64(1) << 32, 0, (qint64(1) << 32) + 1, 0, true},
        {11, 11, 3, 3, false},
        {1, 1, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.statusTime << ", add note " << c.addNote);
        defaults().setInteger(c.statusTime, HVDefaultsKey::StatusIconDuration);
        defaults().setInteger(c.addNote, kShowAddNoteToTiming);
        const PreferenceValues v = settings.load();
        EXPECT_EQ(v.statusIconDurationIndex, c.statusIndex);
        EXPECT_EQ(v.secondsEnabled, c.statusIndex >= 1);
        EXPECT_EQ(v.showAddNoteIndex, c.addNoteIndex);
        // The label follows the corrected index, not the stored number: 7 shows "Add note" here,
        // although advToggleTimerLabelFor(7) alone would give the other text.
        EXPECT_EQ(v.advToggleTimerLabel, c.noteLabel ? QStringLiteral("Toggle timer and show 'Add note':")
                                                     : QStringLiteral("Toggle timer, do not show 'Add note':"));
        // Compares the window with the functions the rest of the program reads these settings
        // through, so the popup cannot show one choice while another is in effect.
        EXPECT_EQ(TimerNames::showAddNoteToTimingFor(c.addNote), c.addNoteIndex) << "the add-note panel's reading";
        EXPECT_EQ(qint64(HVUserDefaults2::statusIconDuration()), c.statusIndex) << "the status item's reading";
    }
}

TEST_F(PreferenceSettingsTest, TheRecordsSettingsAreWrittenWithoutUndoAndAnnounced)
{
    settings.newDayChanged(4);
    // The new-day announcement comes last, after the reloads and the recalculation.
    EXPECT_EQ(log, (QStringList{kReloadMenuBarPanelTable, kMenuBarNeedsToReloadTotalTime,
                                QStringLiteral("recalculateTime"), kNewDayChanged}));
    settings.toggleAllowSimultaneousTimers(true);
    EXPECT_EQ(settings.newDayIndex(), 4);
    EXPECT_TRUE(settings.allowSimultaneousTimers());
    EXPECT_FALSE(undo.canUndo()) << "settings are not undoable";
    // Saved: another connection reads them.
    auto other = freshContext();
    HVCDPreferences* stored = HVCDPreferences::getPreferences_inContext(other.get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->newDay(), 4);
    EXPECT_TRUE(stored->allowMultipleTimers());
}

// Four origins that differ from the first in one respect each: the type, the user or the device.
// This shows which fields a renaming goes by.
class OriginRenamingTest : public PreferenceSettingsTest
{
protected:
    void SetUp() override
    {
        const qint32 me = qint32(HVUserUID::getUserUID());
        // The creation time, also given as the date of both names, so a later renaming is visible
        // as a newer stamp.
        const Date old = clock().now();
        auto origin = [&](const char* device, const char* udid, const char* user, qint32 uid, qint16 type) {
            return HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
                QString::fromUtf8(device), old, QString::fromUtf8(udid), QString::fromUtf8(user), old, uid, type,
                context());
        };
        mine = origin("Old desk", "0123456789ab", "Old me", me, 1);
        mineScript = origin("Old desk", "0123456789ab", "Old me", me, 2);
        // Same device but a different uid: a new device name has to reach it, a new user name must
        // not.
        otherUser = origin("Old desk", "0123456789ab", "Someone", me + 1, 1);
        // Same user on a device with another identifier; neither renaming may touch it.
        otherDevice = origin("Laptop", "ffffffffffff", "Old me", me, 1);
        context()->processPendingChanges();
        StoreError error;
        // Saves the origins first, so that the tests' own saves contain nothing but the renaming.
        ASSERT_TRUE(context()->save(&error));
        // Moves on from the creation time; otherwise a fresh stamp would equal the old one and
        // prove nothing.
        clock().advance(60);
        // Setting up has already saved, so the tests count from here.
        saves = delegate.saves;
    }

    HVCDOrigin* mine = nullptr;
    HVCDOrigin* mineScript = nullptr;
    HVCDOrigin* otherUser = nullptr;
    HVCDOrigin* otherDevice = nullptr;
    int saves = 0;
};

TEST_F(OriginRenamingTest, TheDeviceNameRenamesEveryOriginOfThisDeviceOnceAndSaves)
{
    // Spaces and line breaks around the name are trimmed, and the result is returned as well as
    // stored.
    EXPECT_EQ(settings.deviceNameChanged(QStringLiteral("  Desk\n")), QStringLiteral("Desk"));
    EXPECT_EQ(defaults().stringForKey(HVDefaultsKey::DeviceName), QStringLiteral("Desk"));
    for (HVCDOrigin* o : {mine, mineScript, otherUser}) {
        EXPECT_EQ(o->device(), QStringLiteral("Desk"));
        EXPECT_EQ(o->deviceNameChanged(), clock().now());
    }
    EXPECT_EQ(otherDevice->device(), QStringLiteral("Laptop"));
    // One save for all three origins together, not one for each.
    EXPECT_EQ(delegate.saves, saves + 1);
    EXPECT_FALSE(undo.canUndo()) << "the renaming is not undoable";

    // The same name again: nothing is stamped, the context is saved all the same.
    const Date stamped = clock().now();
    // Time has to pass, or stamping the unchanged name again would go unnoticed.
    clock().advance(60);
    settings.deviceNameChanged(QStringLiteral("Desk"));
    EXPECT_EQ(mine->deviceNameChanged(), stamped);
    EXPECT_EQ(delegate.saves, saves + 2);

    // Blank: the stored name goes and the origins take the computer's name.
    const QString system = settings.deviceNameChanged(QStringLiteral("   "));
    EXPECT_EQ(system, HVDeviceUDID::localizedHostName());
    // The key is removed instead of holding an empty text, so load() falls back to the computer's
    // name below.
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::DeviceName));
    EXPECT_EQ(mine->device(), system);
    EXPECT_EQ(settings.load().deviceName, system);
}

TEST_F(OriginRenamingTest, TheUserNameRenamesOnlyThisUsersOriginsOfThisDevice)
{
    EXPECT_EQ(settings.userNameChanged(QStringLiteral(" Ada ")), QStringLiteral("Ada"));
    EXPECT_EQ(mine->user(), QStringLiteral("Ada"));
    // The type plays no part: both of this user's origins on this device are renamed.
    EXPECT_EQ(mineScript->user(), QStringLiteral("Ada"));
    EXPECT_EQ(mine->userNameChanged(), clock().now());
    EXPECT_EQ(otherUser->user(), QStringLiteral("Someone"));
    EXPECT_EQ(otherDevice->user(), QStringLiteral("Old me"));
    EXPECT_EQ(settings.load().userName, QStringLiteral("Ada"));
    // The placeholder stays the account's full name even while a name of the user's own is stored.
    EXPECT_EQ(settings.load().userPlaceholder, HVUserUID::fullUserName());
    // A null string counts as blank, like the spaces in the device test: the stored name goes and
    // the full name is returned.
    EXPECT_EQ(settings.userNameChanged(QString()), HVUserUID::fullUserName());
    EXPECT_FALSE(defaults().hasKey(HVDefaultsKey::UserName));
}

} // namespace
