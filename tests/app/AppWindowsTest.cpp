// The windows the application delegate opens and closes, with fakes of the windows: the
// main window (and its date picker state), the preferences on a pane, the about window,
// the panel toggle, and a second start asking this one to show itself.
#include "AppTestSupport.h"

#include "app/delegate/AppWindows.h"
#include "app/delegate/MissingViews.h"
#include "model/records/HVUserDefaults2.h"

// Drives the application delegate's window handling and reads the results from fakes. The
// constructor opens the store, installs the fake controllers, then hands the delegate the
// factories of `views`, so windows the delegate opens are counted and logged there instead of
// reaching a screen. A test calls the delegate, then compares call lists, logs and counters that
// run on for the whole test; where only the next step matters, it clears them first. Deferred work
// runs only when the test turns the manual scheduler.
class AppWindowsTest : public AppFixture
{
protected:
    AppWindowsTest()
    {
        openStore();
        installFakes();
        delegate->setViewFactories(views.factories());
        // `observer` stands in as the receiver because the fixture itself is not a QObject.
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("HVRemoveEventMonitor"), nullptr,
                                                        [this](const Notification&) { ++eventMonitorRemovals; });
    }
    AppWindows& windows() { return delegate->windows(); }

    FakeViews views;
    QObject observer;
    int eventMonitorRemovals = 0;
};

TEST_F(AppWindowsTest, TheMainWindowOpensWithItsDatePickerAndClosesOnceThePickerIsIn)
{
    panel.visible = true;
    delegate->openMainWindow();
    EXPECT_TRUE(delegate->mainWindowIsOpen());
    EXPECT_EQ(views.mainWindowsMade, 1);
    EXPECT_EQ(views.datePickersMade, 1);
    EXPECT_NE(delegate->datePickerManager(), nullptr);
    EXPECT_EQ(panel.calls, QStringList{"close 010"}) << "the panel closes, a detached one stays";
    EXPECT_EQ(windows().activationPolicy(), AppWindows::ActivationPolicy::Regular);
    EXPECT_EQ(views.windowLog, QStringList{"main window shown"});

    // While the new window builds up it cannot close.
    delegate->closeMainWindow();
    // The refused close leaves the window open and shows up only as one refusal; the later close
    // succeeds because the flag is set in between.
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(delegate->mainWindowIsOpen());
    delegate->setAllowCloseMainWindow(true); // the date picker has faded in

    // Opening again must not withdraw the permission to close: the close below works without
    // setting the flag a second time.
    delegate->openMainWindow();
    EXPECT_EQ(views.mainWindowsMade, 1) << "an open window is only brought forward";
    delegate->closeMainWindow();
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    EXPECT_EQ(delegate->datePickerManager(), nullptr);
    EXPECT_EQ(eventMonitorRemovals, 1);
    EXPECT_EQ(views.windowLog.last(), "main window closed");
    EXPECT_EQ(windows().activationPolicy(), AppWindows::ActivationPolicy::Accessory);
    // Counted from the start of the test, so opening, the refused close and the second open must
    // not have told the menu bar view anything.
    EXPECT_EQ(menubar.view.foremostChanges, 1);
}

TEST_F(AppWindowsTest, ClosingTheMainWindowBesideAnOrdinaryPanelWindowKeepsTheRegularPresence)
{
    // The one difference from a plain open and close, after which the policy drops to Accessory.
    panel.ordinaryWindow = true;
    delegate->openMainWindow();
    delegate->setAllowCloseMainWindow(true);
    delegate->closeMainWindow();
    EXPECT_EQ(windows().activationPolicy(), AppWindows::ActivationPolicy::Regular);
}

TEST_F(AppWindowsTest, UnderTheCalendarLockTheMainWindowOnlyRefuses)
{
    delegate->setCodds(true);
    delegate->openMainWindow();
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    EXPECT_TRUE(panel.calls.isEmpty());
    EXPECT_EQ(views.mainWindowsMade, 0);
}

TEST_F(AppWindowsTest, AShowTasksModeThatWouldShowNothingIsRepairedFirst)
{
    struct Mode
    {
        HVShowTasks stored;
        bool archivedTask;
        HVShowTasks expected;
    };
    // The rounds share one store, so their order matters. Archived is first tried with no archived
    // task and falls back to Current; the third round then saves the archived task "Old", and the
    // same mode is kept. That task is still there in the last round.
    for (const Mode& m : {Mode{HVShowTasks::None, false, HVShowTasks::Current},
                          Mode{HVShowTasks::Archived, false, HVShowTasks::Current},
                          Mode{HVShowTasks::Archived, true, HVShowTasks::Archived},
                          Mode{HVShowTasks::All, false, HVShowTasks::All}}) {
        SCOPED_TRACE(int(m.stored));
        if (m.archivedTask) {
            makeTask(QStringLiteral("Old"))->setIsArchived(true);
            save();
        }
        HVUserDefaults2::setShowTasks(m.stored);
        delegate->openMainWindow();
        EXPECT_EQ(HVUserDefaults2::showTasks(), m.expected);
        // A new window refuses to close until this is set, and a window left open would only be
        // brought forward in the next round.
        delegate->setAllowCloseMainWindow(true);
        delegate->closeMainWindow();
    }
}

TEST_F(AppWindowsTest, ASavedFrameIsRestoredExactlyAsSaved)
{
    // The first four numbers become x, y, width and height, giving QRect(100, 200, 800, 600); the
    // rest do not alter the result. Three numbers are too few and give no frame, as does text that
    // is not numbers.
    EXPECT_EQ(AppWindows::savedMainWindowFrame(QStringLiteral("100 200 800 600 0 0 1440 877")),
              QRect(100, 200, 800, 600));
    EXPECT_EQ(AppWindows::savedMainWindowFrame(QStringLiteral("100 200 800")), std::nullopt);
    EXPECT_EQ(AppWindows::savedMainWindowFrame(QStringLiteral("garbage")), std::nullopt);
    defaults().setString(QStringLiteral("100 200 800 600 0 0 1440 877"), AppWindows::kMainWindowFrameKey);
    delegate->openMainWindow();
    // The frame comes before the showing, so the window never appears at another place first.
    EXPECT_EQ(views.windowLog, (QStringList{"main window frame 100 200 800 600", "main window shown"}));
}

TEST_F(AppWindowsTest, ThePreferencesOpenOnAPaneAndAnOpenWindowSwitchesOrComesForward)
{
    delegate->launchPreferencePanelWithFirstID(PreferencePane::Sync);
    EXPECT_EQ(views.preferencesMade, 1);
    EXPECT_EQ(delegate->preferenceController() != nullptr, true);
    // A new window gets its pane before it is shown, and its level last. Here it floats; in the
    // last step, with the main window open, the same sequence ends in "normal level".
    EXPECT_EQ(views.preferences.calls, (QStringList{"first 3", "show", "floats"}))
        << "above the panel while the main window is closed";
    EXPECT_TRUE(panel.dontCloseWhenResignKey);
    EXPECT_EQ(appState.activations, 1);

    views.preferences.calls.clear();
    delegate->launchPreferencePanelWithFirstID(PreferencePane::Backup);
    EXPECT_EQ(views.preferences.calls, (QStringList{"front", "pane 4 animated"}));
    views.preferences.calls.clear();
    delegate->launchPreferencePanelWithFirstID(PreferencePane::MenuBar);
    // Asking for MenuBar only brings the open window forward, with no pane call, although Backup
    // was requested just before.
    EXPECT_EQ(views.preferences.calls, QStringList{"front"});

    // Closed: dropped on the next turn, made anew when asked again.
    views.preferences.closeWindow();
    scheduler().runDue();
    EXPECT_EQ(delegate->preferenceController(), nullptr);
    views.preferences.calls.clear();
    delegate->openMainWindow();
    delegate->launchPreferencePanelWithFirstID(PreferencePane::Import);
    // One from the first launch and one from this launch; the two requests to the open window made
    // none.
    EXPECT_EQ(views.preferencesMade, 2);
    EXPECT_EQ(views.preferences.calls, (QStringList{"first 5", "show", "normal level"}));
}

TEST_F(AppWindowsTest, ThePreferencesBringTheMainWindowForwardWhenAnotherApplicationIsInFront)
{
    delegate->openMainWindow();
    appState.active = false;
    // Drops the line logged by the first opening, so the one expected below can only come from the
    // preferences launch.
    views.windowLog.clear();
    delegate->launchPreferencePanelWithFirstID(PreferencePane::MenuBar);
    EXPECT_EQ(views.windowLog, QStringList{"main window shown"});
}

TEST_F(AppWindowsTest, ThePanelToggles)
{
    delegate->togglePanel();
    EXPECT_EQ(panel.calls, QStringList{"open"});
    delegate->togglePanel();
    EXPECT_EQ(panel.calls.last(), "close 111") << "the next application is activated while no main window shows";
    panel.visible = true;
    delegate->openMainWindow();
    // Opening the main window closes a visible panel, so it is put back on screen by hand to give
    // the toggle something to close.
    panel.visible = true;
    panel.calls.clear();
    delegate->togglePanel();
    // Compared with "close 111" above, only the first digit changes: with the main window open,
    // the next application is not activated.
    EXPECT_EQ(panel.calls, QStringList{"close 011"});
    EXPECT_EQ(delegate->statusItemViewForPanelController(), &menubar.view);
}

TEST_F(AppWindowsTest, TheAboutWindowIsMadeOnceAndShown)
{
    delegate->showAboutWindow();
    delegate->showAboutWindow();
    // Both requests show the window and activate the application, the second no less than the
    // first.
    EXPECT_EQ(views.windowLog, (QStringList{"about shown", "about shown"}));
    EXPECT_EQ(appState.activations, 2);
}

TEST_F(AppWindowsTest, ASecondStartAsksThisOneToShowItself)
{
    delegate->activateFromOutside();
    EXPECT_EQ(panel.calls, QStringList{"open"});
    delegate->activateFromOutside();
    EXPECT_EQ(panel.calls, QStringList{"open"}) << "a panel on screen stays";
    delegate->openMainWindow();
    views.windowLog.clear();
    // With the main window open, the request goes to that window and not to the panel.
    delegate->activateFromOutside();
    EXPECT_EQ(views.windowLog, QStringList{"main window shown"});
}

// Windows this version does not have are missing, nothing more; the preferences, which the
// panel's gear menu and keys ask for, refuse with the refusal sound and say so in the log.
TEST_F(AppWindowsTest, WindowsThatDoNotExistYetAreOnlyMissing)
{
    delegate->setViewFactories({});
    // Takes out the fake the fixture installed, so the null check further down tells whether the
    // launch made a controller.
    delegate->setPreferenceController(nullptr);
    // The record of logged names outlives a single test; an entry left by an earlier one would
    // satisfy the last check by itself.
    MissingViews::forgetLogged();
    delegate->openMainWindow();
    delegate->showAboutWindow();
    EXPECT_FALSE(delegate->mainWindowIsOpen());
    // The main and about windows stay silent when missing, so the single refusal counted below
    // belongs to the preferences.
    EXPECT_EQ(feedback.refusalCount(), 0);
    delegate->launchPreferencePanelWithFirstID(PreferencePane::Backup);
    EXPECT_EQ(delegate->preferenceController(), nullptr);
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Preferences")));
}

TEST_F(AppWindowsTest, AChangeOfTheScreensPutsAnAttachedPanelBackInPlace)
{
    delegate->startWatchingDisplays();
    delegate->displayReconfigured();
    EXPECT_EQ(panel.repositions, 1);
    delegate->stopWatchingDisplays();
    // Nothing is expected after this: the test passes if the call below returns with a null panel
    // controller.
    delegate->setPanelController(nullptr);
    delegate->displayReconfigured(); // no panel: nothing to move
}
