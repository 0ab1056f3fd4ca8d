// The five hot keys (registration from the user defaults, their actions) and the calendar
// lock, with a fake hot-key centre; the key mapping and the action registry as tables.
#include "HotKeyFakes.h"
#include "ScriptingTestSupport.h"

#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/AppController.h"
#include "app/hotkeys/XcbKeyMapping.h"

namespace {

// Two plain table tests check the key mapping and the action registry on their own; the others use
// this fixture, which wires an AppController to the fakes. Those tests store combinations or
// choose a calendar, let the controller read them through awakeFromNib() or a calendar call, then
// act by pressing a combination, triggering an action by name or changing the locale. The results
// are read from the fakes and from the delegate. Delays are stepped with clock().advance(), which
// lets a test look just before and at the moment something is due.
class HotKeys : public ScriptingFixture
{
public:
    HotKeys()
    {
        delegate->setMenubarController(&menubarWithTask);
        delegate->setPanelController(&panel);
        panel.addNote = &addNote;
        // Built in the constructor body, after the delegate has its menubar and panel; a plain
        // member would be built before them.
        controller = std::make_unique<AppController>(*delegate, &center, &calendar, &alert, &registry);
    }
    // The controller was given the delegate and pointers to the fakes, so it goes while they all
    // still exist.
    ~HotKeys() override { controller.reset(); }
    // Maps a defaults key to the identifier used at the centre: HVToggleTimerHotKey becomes
    // values.HVToggleTimerHotKey.
    QString id(const char* key) { return AppController::identifierForKey(QString::fromLatin1(key)); }

    FakeHotKeyCenter center;
    FakeCalendar calendar;
    FakeCalendarLockAlert alert;
    ActionRegistry registry;
    ShowingMenubarController menubarWithTask;
    RecordingAddNoteRequests addNote;
    std::unique_ptr<AppController> controller;
};

} // namespace

TEST(XcbKeyMappingTable, NamesQtCombinationsAsXKeysymsAndModifiers)
{
    using namespace XcbKeyMapping;
    struct Case
    {
        const char* text;
        // Empty when the key has no X counterpart and so cannot be grabbed.
        std::optional<GrabKey> key;
    };
    // Letters map to the lower-case keysym and Shift goes into the mask only: Shift+A is 0x61 with
    // kShift, not 0x41. Alt becomes kMod1 and Meta kMod4, so Ctrl+Alt+T is 0x74 with kControl |
    // kMod1. Function keys are consecutive: F5 is 0xffc2, and seven further F12 is 0xffc9.
    const QList<Case> cases = {
        {"Ctrl+Alt+T", GrabKey{0x74, kControl | kMod1}},
        {"Shift+A", GrabKey{0x61, kShift}},
        {"Meta+F5", GrabKey{0xffc2, kMod4}},
        {"Ctrl+Space", GrabKey{0x20, kControl}},
        {"Alt+Left", GrabKey{0xff51, kMod1}},
        {"Ctrl+Backspace", GrabKey{0xff08, kControl}},
        {"Ctrl+Del", GrabKey{0xffff, kControl}},
        {"Ctrl+1", GrabKey{0x31, kControl}},
        {"Ctrl+,", GrabKey{0x2c, kControl}},
        {"F12", GrabKey{0xffc9, 0}},
        {"Ctrl+Shift+Alt+Meta+Home", GrabKey{0xff50, kShift | kControl | kMod1 | kMod4}},
        {"Ctrl+Volume Up", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The portable format reads names such as Ctrl and Meta the same way whatever the language
        // of the desktop.
        const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(c.text), QKeySequence::PortableText);
        // Stops here on a name Qt cannot parse, because sequence[0] below needs a first
        // combination.
        ASSERT_FALSE(sequence.isEmpty());
        // Compares two optionals, so the Volume Up row passes only when no key comes back at all.
        EXPECT_EQ(grabKey(sequence[0]), c.key);
    }
    // A capital with an accent is listed in lower case too.
    EXPECT_EQ(grabKey(QKeyCombination(Qt::ControlModifier, Qt::Key(0xc9)))->keysym, 0xe9u);
}

TEST(ActionRegistryTable, AddsReplacesTriggersAndFindsConflicts)
{
    ActionRegistry registry;
    int runs = 0;
    registry.add({QStringLiteral("a"), QStringLiteral("A"), QKeySequence(QStringLiteral("Ctrl+I")), [&] { ++runs; }});
    registry.add({QStringLiteral("b"), QStringLiteral("B"), QKeySequence(QStringLiteral("Ctrl+Backspace")), {}});
    registry.add({QStringLiteral("c"), QStringLiteral("C"), QKeySequence(), {}});
    // Adding "a" a second time replaces its text and handler: the name is still listed once, and a
    // trigger adds 10, where running both handlers would give 11.
    registry.add({QStringLiteral("a"), QStringLiteral("A2"), QKeySequence(QStringLiteral("Ctrl+I")), [&] { runs += 10; }});
    EXPECT_EQ(registry.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(registry.find(QStringLiteral("a"))->text, QStringLiteral("A2"));
    EXPECT_TRUE(registry.trigger(QStringLiteral("a")));
    EXPECT_EQ(runs, 10);
    EXPECT_FALSE(registry.trigger(QStringLiteral("b"))) << "no handler yet";
    EXPECT_FALSE(registry.trigger(QStringLiteral("unknown")));
    // Supplies the handler that "b" was added without; its combination stays, as the
    // Ctrl+Backspace row below needs. The run brings the count from 10 to 11.
    registry.setTrigger(QStringLiteral("b"), [&] { ++runs; });
    EXPECT_TRUE(registry.trigger(QStringLiteral("b")));
    EXPECT_EQ(runs, 11);
    // Each row names the asking action, the combination it wants and the action already holding
    // it. "a" does not conflict with its own Ctrl+I, while "c" asking for it gets "a". An empty
    // combination conflicts with nothing.
    const QList<std::tuple<const char*, const char*, const char*>> conflicts = {
        {"c", "Ctrl+I", "a"}, {"a", "Ctrl+I", ""}, {"c", "Ctrl+Backspace", "b"}, {"c", "Ctrl+J", ""}, {"c", "", ""}};
    for (const auto& [name, keys, other] : conflicts)
        EXPECT_EQ(registry.conflictingAction(QString::fromLatin1(name), QKeySequence(QString::fromLatin1(keys))),
                  QString::fromLatin1(other))
            << name << " " << keys;
}

TEST_F(HotKeys, RegistersTheStoredCombinationsUnderTheirIdentifiers)
{
    // Five kinds of stored value follow: a usable string, a null string, an empty string, a map
    // and a string the centre refuses. Only the first ends up registered, hence the count of 1
    // below.
    defaults().setString(QStringLiteral("Ctrl+Alt+T"), QStringLiteral("HVToggleTimerHotKey"));
    defaults().setString(QString(), QStringLiteral("HVAddNoteHotKey")); // removes the key
    defaults().setString(QStringLiteral(""), QStringLiteral("HVToggleMenuBarPanelHotKey"));
    // A map in place of a string must be passed over without an alert and without a registration.
    defaults().setObject(QVariantMap{{QStringLiteral("keyCode"), 17}, {QStringLiteral("modifierFlags"), 0x100000}},
                         QStringLiteral("HVToggleTimerAndAddNoteHotKey"));
    defaults().setString(QStringLiteral("Meta+R"), QStringLiteral("HVShowRecentTasksHotKey"));
    // Has to be in place before awakeFromNib(), since the fake checks refusals at registration.
    center.refused.insert(QKeySequence(QStringLiteral("Meta+R")));
    controller->awakeFromNib();

    EXPECT_EQ(center.registered.keys().size(), 1);
    EXPECT_EQ(center.hotKeyWithIdentifier(id("HVToggleTimerHotKey")), QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    EXPECT_FALSE(center.hotKeyWithIdentifier(id("HVShowRecentTasksHotKey")))
        << "a combination the centre refuses stays unregistered";
    EXPECT_TRUE(alerts.requests().isEmpty()) << "nothing is shown";
    // The actions exist for all five keys, also for the four without a registered combination, so
    // they can be triggered by name regardless.
    for (const char* action : {"hitToggleTimerHotKey", "hitAddNoteHotKey", "hitToggleMenuBarPanelHotKey",
                               "hitToggleTimerAndAddNoteHotKey", "hitShowRecentTasksHotKey"})
        EXPECT_TRUE(registry.isAvailable(QString::fromLatin1(action))) << action;

    // A new combination replaces the old one under the same identifier; clearing removes it.
    defaults().setString(QStringLiteral("Ctrl+Alt+Y"), QStringLiteral("HVToggleTimerHotKey"));
    EXPECT_TRUE(controller->registerHotKey(QStringLiteral("HVToggleTimerHotKey")));
    EXPECT_EQ(center.hotKeyWithIdentifier(id("HVToggleTimerHotKey")), QKeySequence(QStringLiteral("Ctrl+Alt+Y")));
    defaults().removeObjectForKey(QStringLiteral("HVToggleTimerHotKey"));
    // With the default gone there is nothing to register: the result is false, and the earlier
    // Ctrl+Alt+Y entry has to disappear as well.
    EXPECT_FALSE(controller->registerHotKey(QStringLiteral("HVToggleTimerHotKey")));
    EXPECT_TRUE(center.registered.isEmpty());
}

TEST_F(HotKeys, ToggleTimerTogglesTheShownLeafTaskElseRefuses)
{
    HVCDTask* parent = makeTask(QStringLiteral("Client"));
    HVCDTask* leaf = makeTask(QStringLiteral("Call"), parent);
    save();
    defaults().setString(QStringLiteral("Ctrl+Alt+T"), QStringLiteral("HVToggleTimerHotKey"));
    controller->awakeFromNib();

    // No task shown, a task that has a child, and a UUID that belongs to no task: each must refuse
    // once and start nothing.
    for (const QString& shown : {QString(), parent->uuid(), QStringLiteral("gone")}) {
        menubarWithTask.view.shownUUID = shown;
        // Clears the count so that the 1 expected below belongs to this press alone.
        feedback.reset();
        // The press succeeds because the combination is registered; the refusal comes from the
        // action it runs.
        ASSERT_TRUE(center.press(id("HVToggleTimerHotKey")));
        EXPECT_EQ(feedback.refusalCount(), 1) << shown.toStdString();
        EXPECT_FALSE(parent->thisTaskOrAnyDescendantHasARunningTiming());
    }
    menubarWithTask.view.shownUUID = leaf->uuid();
    ASSERT_TRUE(center.press(id("HVToggleTimerHotKey")));
    EXPECT_TRUE(leaf->hasARunningTiming());
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Start Timer"));
    clock().advance(1);
    ASSERT_EQ(addNote.requests.size(), 1);
    // An ordinary start asks with type 2, whereas the toggle-and-add-note action in the next test
    // asks with type 5.
    EXPECT_EQ(addNote.requests[0].type, 2) << "as after any start";
    EXPECT_FALSE(addNote.requests[0].considerModifierKeys);
}

TEST_F(HotKeys, ToggleTimerAndAddNoteStartsTheTaskUsedLastAndForcesTheNote)
{
    controller->awakeFromNib();
    feedback.reset();
    // True only says that a handler ran; that the toggle itself refused shows in the feedback.
    EXPECT_TRUE(registry.trigger(QStringLiteral("hitToggleTimerAndAddNoteHotKey")));
    EXPECT_EQ(feedback.refusalCount(), 1) << "no task: the toggle refuses";

    HVCDTask* older = makeTask(QStringLiteral("Older"));
    save();
    // Sets the two tasks a minute apart, so that the one used last is clearly Recent.
    clock().advance(60);
    HVCDTask* recent = makeTask(QStringLiteral("Recent"));
    save();
    // The status item shows no task here, a case in which the plain toggle refuses; this action
    // falls back on the most recent task.
    EXPECT_TRUE(registry.trigger(QStringLiteral("hitToggleTimerAndAddNoteHotKey")));
    EXPECT_TRUE(recent->hasARunningTiming());
    EXPECT_FALSE(older->hasARunningTiming());
    clock().advance(0.74);
    // The request is due 0.75 seconds after the start, so nothing has come at 0.74. The empty list
    // also shows that the refused toggle at the top asked for no note.
    EXPECT_TRUE(addNote.requests.isEmpty());
    clock().advance(0.01);
    ASSERT_EQ(addNote.requests.size(), 1);
    EXPECT_EQ(addNote.requests[0].type, 5) << "a forced note after the start";
}

TEST_F(HotKeys, AddNotePanelAndRecentTasks)
{
    delegate->setAllowTogglePanel(true);
    controller->awakeFromNib();
    EXPECT_TRUE(registry.trigger(QStringLiteral("hitAddNoteHotKey")));
    // Already there without a clock step, unlike the note that follows a start.
    ASSERT_EQ(addNote.requests.size(), 1);
    EXPECT_EQ(addNote.requests[0].type, 1);
    // No timer was started, so the request carries no timing.
    EXPECT_EQ(addNote.requests[0].timing, nullptr);
    EXPECT_FALSE(addNote.requests[0].considerModifierKeys);

    EXPECT_TRUE(registry.trigger(QStringLiteral("hitToggleMenuBarPanelHotKey")));
    EXPECT_EQ(panel.calls, QStringList{QStringLiteral("open")});
    // The same action alternates: the first trigger opened the panel, this one closes it.
    EXPECT_TRUE(registry.trigger(QStringLiteral("hitToggleMenuBarPanelHotKey")));
    EXPECT_EQ(panel.calls.last(), QStringLiteral("close 111"));

    EXPECT_TRUE(registry.trigger(QStringLiteral("hitShowRecentTasksHotKey")));
    EXPECT_EQ(menubarWithTask.view.recentTasksShown, 1);
}

TEST_F(HotKeys, TheCalendarLockAtLaunchShowsTheAlertHalfASecondLater)
{
    calendar.identifier = QStringLiteral("buddhist");
    controller->handleGregorianAlertWithMode(0);
    // The lock holds at once; only the alert waits, absent at 0.49 seconds and shown at 0.5.
    EXPECT_TRUE(delegate->codds());
    EXPECT_TRUE(controller->appIsInNonGregorianMode());
    clock().advance(0.49);
    EXPECT_TRUE(alert.shownTexts.isEmpty());
    clock().advance(0.01);
    ASSERT_EQ(alert.shownTexts.size(), 1);
    // The launch wording has no "again" or "back"; the locale change test below expects the text
    // with both.
    EXPECT_EQ(alert.shownTexts[0], QStringLiteral("Horavant will become fully functional after you switch to the "
                                                  "Gregorian calendar in the region settings of your desktop."));
    // The single alert comes with a single activation of the application.
    EXPECT_EQ(appState.activations, 1);
}

TEST_F(HotKeys, LocaleChangesLockAndUnlockAtOnce)
{
    FakeViews views;
    delegate->setViewFactories(views.factories());
    delegate->openMainWindow();
    ASSERT_TRUE(delegate->mainWindowIsOpen());
    delegate->setAllowCloseMainWindow(true); // the date picker has faded in
    controller->awakeFromNib();

    // A locale change to another calendar, seen through the application's locale event.
    calendar.identifier = QStringLiteral("japanese");
    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent() delivers before it returns, so the closed window and the lock are checked
    // without a clock step.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    EXPECT_FALSE(delegate->mainWindowIsOpen()) << "the main window closes";
    EXPECT_TRUE(delegate->codds());
    // The alert keeps its half-second delay after a locale change too.
    clock().advance(0.5);
    ASSERT_EQ(alert.shownTexts.size(), 1);
    EXPECT_EQ(alert.shownTexts[0], QStringLiteral("Horavant will become fully functional again after you switch back "
                                                  "to the Gregorian calendar in the region settings of your desktop."));
    delegate->openMainWindow();
    EXPECT_FALSE(delegate->mainWindowIsOpen()) << "refused while locked";

    // Dismissed, then another change that keeps a foreign calendar: nothing comes back.
    alert.close();
    calendar.identifier = QStringLiteral("buddhist");
    // Calls the handler directly; the locale event above has already covered the route through the
    // application.
    controller->currentLocaleDidChange();
    clock().advance(1);
    // A full second passes the half-second delay, so a second alert would have been recorded by
    // now. The lock itself stays on.
    EXPECT_EQ(alert.shownTexts.size(), 1);
    EXPECT_TRUE(delegate->codds());

    // Back to the Gregorian calendar: the lock ends at once and a shown alert closes.
    alert.show(QStringLiteral("again"));
    calendar.identifier = CalendarProvider::kGregorian;
    controller->currentLocaleDidChange();
    EXPECT_FALSE(delegate->codds());
    EXPECT_FALSE(controller->appIsInNonGregorianMode());
    // Tells something only because the alert was shown again by hand; after the earlier dismissal
    // it would have been hidden anyway.
    EXPECT_FALSE(alert.isVisible());
}

TEST_F(HotKeys, SwitchingBackBeforeTheAlertShowsCancelsIt)
{
    calendar.identifier = QStringLiteral("islamic");
    // Locks and leaves the alert pending; the clock is not moved before the calendar changes back.
    controller->handleGregorianAlertWithMode(0);
    calendar.identifier = CalendarProvider::kGregorian;
    // Must both lift the lock and drop the pending alert.
    controller->handleGregorianAlertWithMode(1);
    // Goes well past the half second at which the alert would have appeared.
    clock().advance(1);
    EXPECT_TRUE(alert.shownTexts.isEmpty());
    EXPECT_FALSE(delegate->codds());
}
