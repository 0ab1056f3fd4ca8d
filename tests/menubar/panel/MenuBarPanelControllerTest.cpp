// The menu-bar panel controller on fake windows: opening, closing and its callers'
// arguments, the loss of the focus, detaching, pinning and the close button, the toggle of
// the status item, width tracking, the gear menu and the additional-timers panel.
#include "PanelTestSupport.h"

#include "menubar/panel/MenuBarPanelNames.h"
#include "menubar/panel/PanelLinks.h"

#include "app/delegate/AppWindows.h"

namespace {

// Adds to the panel fixture a record of the two notifications the controller posts, so that tests
// can check how often and in which order they came as well as the state they leave.
class PanelControllerTest : public PanelFixture
{
protected:
    PanelControllerTest()
    {
        NotificationCenter::defaultCenter().addObserver(&observer, MenuBarPanelNames::kMainPanelChangedVisibility,
                                                        nullptr, [this](const Notification& n) {
                                                            visibility << n.userInfo.value(QStringLiteral("visible")).toBool();
                                                        });
        NotificationCenter::defaultCenter().addObserver(&observer, MenuBarPanelNames::kNewDayBegun, nullptr,
                                                        [this](const Notification&) { ++newDays; });
    }
    // The user drags the panel away from the status item.
    void dragAway() { window.setAttachedToMenuBar(false); }

    QObject observer;
    // One entry per notification: true for an opening, false for a closing.
    QList<bool> visibility;
    int newDays = 0;
};

} // namespace

TEST_F(PanelControllerTest, OpeningShowsTheAttachedPanelAndFadesItIn)
{
    content.searchText = QStringLiteral("rep");
    controller->openMainPanel();
    EXPECT_EQ(visibility, QList<bool>{true});
    EXPECT_TRUE(controller->mainPanelIsOpenAndAttached());
    EXPECT_TRUE(window.visible);
    // Openness and visibility are already true while the panel is still transparent; only the
    // alpha waits for the test clock.
    EXPECT_DOUBLE_EQ(window.alpha(), 0);
    advance(0.01);
    EXPECT_DOUBLE_EQ(window.alpha(), 1) << "opaque 0.01 s later";
    // Compared in order: the table takes the focus first and the search text is selected after it.
    EXPECT_EQ(content.log, (QStringList{"table focus", "select search"}))
        << "text left in the search field is selected, so typing replaces it";
    EXPECT_TRUE(statusItem->host().mainPanelIsOpenAndAttached()) << "the status item asks the panel";
}

TEST_F(PanelControllerTest, OpeningWaitsBrieflyForTheStatusItemToTellItsPlace)
{
    // A tray icon docks a moment after it shows: the first opening waits for its place (at
    // most a second) instead of opening at the pointer.
    bool coming = true;
    // The lambda reads the local by reference, so changing the variable later changes the answer
    // the waiting controller gets.
    controller->setItemPlaceIsComing([&coming] { return coming; });
    controller->openMainPanel();
    advance(0.3);
    EXPECT_FALSE(window.visible);
    coming = false;
    // One step is enough because the controller asks again at every step, not just at the end of
    // the wait.
    advance(HVMenuBarPanelController::kOpenWaitStep);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.attached);

    // A place that never comes: it opens after the second anyway.
    controller->closeMainPanel(false, false, false);
    coming = true;
    controller->openMainPanel();
    advance(HVMenuBarPanelController::kOpenWaitForPlace - 0.1);
    EXPECT_FALSE(window.visible);
    // Together with the advance before it this is 0.05 s past the limit, so the two checks enclose
    // the moment of opening.
    advance(0.15);
    EXPECT_TRUE(window.visible);

    // Closed while it waits: it does not open.
    controller->closeMainPanel(false, false, false);
    controller->openMainPanel();
    controller->closeMainPanel(false, true, false);
    // Longer than the whole wait, and the place is still said to be coming. An opening that had
    // outlived the close would show the panel by now.
    advance(2);
    EXPECT_FALSE(window.visible);
}

TEST_F(PanelControllerTest, OpeningOnALaterDayReloadsTheTableOnce)
{
    controller->openMainPanel();
    controller->closeMainPanel(false, true, false);
    // An hour later counts as the same day, so the second opening compares equal to the first.
    advance(3600);
    controller->openMainPanel();
    EXPECT_EQ(newDays, 0) << "the first opening and one on the same day post nothing";
    controller->closeMainPanel(false, true, false);
    advance(24 * 3600);
    controller->openMainPanel();
    EXPECT_EQ(newDays, 1);
}

TEST_F(PanelControllerTest, NewDaysBeginAtTheNewDayHour)
{
    setNewDayHour(4);
    // With midnight as the boundary, all three openings would fall on one day and nothing would be
    // posted. The count of 1 at the end therefore shows that the hour 4 is used: 2:00 and 3:59
    // belong to the day before, 4:01 to the new one.
    clock().setNow(appTestDate(2017, 3, 16, 2));  // 2:00, still the 15th by the new-day hour
    controller->openMainPanel();
    controller->closeMainPanel(false, true, false);
    clock().setNow(appTestDate(2017, 3, 16, 3, 59));
    controller->openMainPanel();
    EXPECT_EQ(newDays, 0);
    controller->closeMainPanel(false, true, false);
    clock().setNow(appTestDate(2017, 3, 16, 4, 1));
    controller->openMainPanel();
    EXPECT_EQ(newDays, 1);
}

TEST_F(PanelControllerTest, ClosingByTheCallersArguments)
{
    controller->openMainPanel();
    // The second argument leaves a detached panel open and the third brings such a panel to the
    // front. Neither matters while the panel is attached.
    controller->closeMainPanel(true, true, false);
    EXPECT_FALSE(window.visible) << "an attached panel closes whatever the flags";
    EXPECT_EQ(visibility, (QList<bool>{true, false}));
    EXPECT_FALSE(controller->mainPanelIsOpenAndAttached());

    controller->openMainPanel();
    dragAway();
    window.log.clear();
    controller->closeMainPanel(false, true, false);
    EXPECT_TRUE(window.visible) << "a detached panel stays";
    EXPECT_TRUE(window.log.isEmpty());
    window.key = false;  // behind another window
    // The same arguments are used again below after pinning, so the pin alone makes the difference
    // in the log.
    controller->closeMainPanel(false, true, true);
    EXPECT_EQ(window.log, QStringList{"front"}) << "and comes forward when asked";
    controller->pinClicked(true);
    window.log.clear();
    window.key = false;
    controller->closeMainPanel(false, true, true);
    EXPECT_TRUE(window.log.isEmpty()) << "a pinned panel is above already";
    controller->closeMainPanel(false, false, false);
    EXPECT_FALSE(window.visible) << "without ignore-if-detached it closes too";
    EXPECT_EQ(visibility.last(), false);
    // Closing does not attach the panel. The opening does that, so code that looks at a closed
    // panel can still find it detached.
    EXPECT_FALSE(window.attached) << "it stays detached until the next opening";
    controller->openMainPanel();
    EXPECT_TRUE(window.attached);
}

TEST_F(PanelControllerTest, TheLossOfTheFocusClosesOnlyAnAttachedPanel)
{
    controller->openMainPanel();
    // The second argument tells which kind of window has the focus now. The preferences and the
    // expanded date picker leave the panel open; another window, or none at all, closes it.
    controller->windowDidResignKey(window, KeyWindowKind::Preferences);
    EXPECT_TRUE(window.visible);
    controller->windowDidResignKey(window, KeyWindowKind::ExpandedDatePicker);
    EXPECT_TRUE(window.visible);
    controller->windowDidResignKey(window, KeyWindowKind::Other);
    EXPECT_FALSE(window.visible);

    controller->openMainPanel();
    controller->setDontClosePanelWhenResignKey(true);
    controller->windowDidResignKey(window, KeyWindowKind::None);
    EXPECT_TRUE(window.visible) << "the flag protects one loss of the focus";
    // The flag is used up by the loss it prevented. Whoever sets it must set it again for the next
    // one, as the identical call below shows by closing the panel.
    EXPECT_FALSE(controller->dontClosePanelWhenResignKey());
    controller->windowDidResignKey(window, KeyWindowKind::None);
    EXPECT_FALSE(window.visible);

    controller->openMainPanel();
    dragAway();
    controller->windowDidResignKey(window, KeyWindowKind::None);
    EXPECT_TRUE(window.visible) << "a detached panel never closes this way";
}

TEST_F(PanelControllerTest, DetachingPinningAndTheCloseButton)
{
    controller->openMainPanel();
    ASSERT_TRUE(controller->mainPanelIsOpenAndAttached());
    dragAway();
    EXPECT_FALSE(controller->mainPanelIsOpenAndAttached());
    EXPECT_TRUE(content.closePinShown);
    EXPECT_FALSE(content.pinned);
    // Detached and not pinned, the panel counts as an ordinary window, with the regular policy and
    // its own main menu. Pinning takes that back and raises the level to floating; unpinning
    // restores it.
    EXPECT_EQ(controller->activationPolicy(), HVMenuBarPanelController::ActivationPolicy::Regular);
    EXPECT_TRUE(controller->panelMainMenuInstalled());
    EXPECT_TRUE(controller->showsAsOrdinaryWindow());

    controller->pinClicked(true);
    EXPECT_EQ(window.level(), WindowLevel::Floating);
    EXPECT_TRUE(content.pinned);
    EXPECT_TRUE(controller->isPinned());
    EXPECT_EQ(controller->activationPolicy(), HVMenuBarPanelController::ActivationPolicy::Accessory);
    EXPECT_FALSE(controller->showsAsOrdinaryWindow());
    controller->pinClicked(false);
    EXPECT_EQ(window.level(), WindowLevel::Normal);
    EXPECT_EQ(controller->activationPolicy(), HVMenuBarPanelController::ActivationPolicy::Regular);

    controller->closeClicked();
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(content.closePinShown);
    // Closing resets the level, the buttons and the policy to those of an attached panel, so
    // nothing of the detached state shows at the next opening.
    EXPECT_EQ(window.level(), WindowLevel::PopUpMenu);
    EXPECT_EQ(controller->activationPolicy(), HVMenuBarPanelController::ActivationPolicy::Accessory);

    // Opened again from the status item, it hangs under it.
    delegate->togglePanel();
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.attached);
    EXPECT_TRUE(controller->mainPanelIsOpenAndAttached());
}

TEST_F(PanelControllerTest, WhileTheMainWindowIsOpenThePolicyStaysAsItIs)
{
    delegate->openMainWindow();
    ASSERT_TRUE(delegate->mainWindowIsOpen());
    controller->openMainPanel();
    // The same drag gives the regular policy and the panel's menu when the main window is closed.
    // Here it must change neither.
    dragAway();
    EXPECT_EQ(controller->activationPolicy(), HVMenuBarPanelController::ActivationPolicy::Accessory);
    EXPECT_FALSE(controller->panelMainMenuInstalled());
}

TEST_F(PanelControllerTest, TheStatusItemToggleOpensClosesAndBringsForward)
{
    delegate->togglePanel();
    EXPECT_TRUE(window.visible);
    delegate->togglePanel();
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(controller->mainPanelIsOpenAndAttached());

    delegate->togglePanel();
    dragAway();
    // Taken before the next two toggles and compared after both, since bringing a panel forward
    // also activates the application.
    const int activations = appState.activations;
    window.log.clear();
    window.key = false;  // another window is in front of it
    // What the toggle does to a detached panel depends on the focus: without it the panel comes
    // forward, with it the panel closes, as the loop below shows.
    delegate->togglePanel();
    EXPECT_TRUE(window.visible) << "a detached panel behind others comes forward";
    EXPECT_EQ(window.log, QStringList{"front"});
    controller->pinClicked(true);
    window.log.clear();
    window.key = false;
    delegate->togglePanel();
    EXPECT_TRUE(window.log.isEmpty()) << "a pinned panel is not reordered";
    EXPECT_GT(appState.activations, activations);
    // Opening a visible detached panel only activates the application.
    window.log.clear();
    controller->openMainPanel();
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_FALSE(window.attached);

    // In front with the focus, pinned or not, the toggle closes it as its close button does;
    // the next toggle opens it under the status item.
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned);
        // The first pass also takes off the pin set above, so each pass starts from a known state.
        controller->pinClicked(pinned);
        window.key = true;
        delegate->togglePanel();
        EXPECT_FALSE(window.visible);
        EXPECT_FALSE(content.closePinShown);
        delegate->togglePanel();
        EXPECT_TRUE(window.visible);
        EXPECT_TRUE(window.attached);
        // The toggle has just attached the panel again; the next pass needs it detached.
        dragAway();
    }
}

TEST_F(PanelControllerTest, TheTableRelaysOutWhenTheWidthReachesOrLeaves400)
{
    struct Step
    {
        double width;
        // The total so far, not the number for this step.
        int layouts;
    };
    // A layout is due only when the width passes between 400 and more than 400. Going from 401 to
    // 450 stays above and adds none, 450 to 400 reaches the limit, a second 400 changes nothing,
    // and 700 leaves it again.
    for (const Step s : {Step{401, 1}, Step{450, 1}, Step{400, 2}, Step{400, 2}, Step{700, 3}})
    {
        controller->windowDidResize(window, s.width);
        EXPECT_EQ(content.layouts, s.layouts) << s.width;
        // The width is remembered after every resize, including those that cause no layout.
        EXPECT_DOUBLE_EQ(controller->previousWindowWidth(), s.width);
    }
}

TEST_F(PanelControllerTest, ALiveResizeClosesTheInfoPopoverAndKeepsTheFrame)
{
    content.infoShown = true;
    controller->windowWillStartLiveResize(window);
    EXPECT_FALSE(content.infoShown);
    int saves = 0;
    // Connected without a context object, the lambda runs directly inside the signal, so the count
    // is complete as soon as the calls below return.
    QObject::connect(controller.get(), &HVMenuBarPanelController::saveFrameRequested, [&] { ++saves; });
    controller->windowDidEndLiveResize(window);
    controller->windowDidEndLiveResize(idleView.panel);
    EXPECT_EQ(saves, 1) << "only the menu-bar panel's frame is kept";
}

TEST_F(PanelControllerTest, EscapeClosesTheAttachedAndTheDetachedPanel)
{
    controller->openMainPanel();
    controller->cancelOperation(window);
    EXPECT_FALSE(window.visible);
    // A detached panel closes as by its close button; the next opening attaches it again.
    controller->openMainPanel();
    dragAway();
    EXPECT_TRUE(content.closePinShown);
    controller->cancelOperation(window);
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(content.closePinShown);
    // The level is back to that of an attached panel while it is still hidden, before the opening
    // below attaches it.
    EXPECT_EQ(window.level(), WindowLevel::PopUpMenu);
    controller->openMainPanel();
    EXPECT_TRUE(window.attached);
}

TEST_F(PanelControllerTest, GearMenuOpensPanesAndLinks)
{
    controller->synchronize();
    // The pane is chosen before the window shows, so it opens on pane 3 without switching in view.
    EXPECT_EQ(preferences.calls, (QStringList{"first 3", "show", "floats"}));
    controller->backup();
    controller->import();
    // Skips the three entries of the first command. The other two bring the window forward and
    // then change the pane with an animation.
    EXPECT_EQ(preferences.calls.mid(3), (QStringList{"front", "pane 4 animated", "front", "pane 5 animated"}));
    controller->horavantHelp();
    controller->emailUs();
    controller->visitWebsite();
    EXPECT_EQ(openedUrls, (QList<QUrl>{PanelLinks::kHelp, PanelLinks::kEmail, PanelLinks::kWebsite}));
}

TEST_F(PanelControllerTest, TheIdleTimePanelPutsTheMenuBarPanelAway)
{
    controller->openMainPanel();
    ASSERT_TRUE(window.visible);
    // Ten minutes before the shared clock's present time, the start of the idle time.
    controller->showIdleTimePanel(Clock::shared().now().addingTimeInterval(-600));
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(idleView.panel.visible);
    controller->openMainPanel();
    // The two panels exclude each other in both directions, whichever was opened first.
    EXPECT_FALSE(idleView.panel.visible) << "opening the menu-bar panel closes the idle-time panel";
}

namespace {
// Records what the timers panel asks of its view, with no real window or animation behind it.
class FakeAdditionalTimersView : public AdditionalTimersView
{
public:
    bool isVisible() const override { return visible; }
    void setAlpha(double a) override { alpha = a; }
    // Jumps to the final alpha and calls the completion at once, ignoring the duration, so
    // whatever the panel leaves until after a fade has happened when the call returns.
    void fadeTo(double a, double, std::function<void()> done) override
    {
        alpha = a;
        if (done)
            done();
    }
    void setLevel(int l) override { level = l; }
    void makeKeyAndOrderFront() override { visible = true; }
    void orderOut() override { visible = false; }
    // Adds one entry per call even when the list of timings is empty, so the size counts the
    // rebuilds.
    void repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings) override { rebuilds << timings; }
    void reposition() override {}
    void removeRotatingPointers() override { ++pointerRemovals; }
    bool isUnderMouse() const override { return false; }
    bool visible = false;
    double alpha = 1;
    int level = 0;
    QList<QList<HVCDTiming*>> rebuilds;
    int pointerRemovals = 0;
};
} // namespace

TEST_F(PanelControllerTest, AdditionalTimersPanelAboveEverythingAndHiddenWithItsPointers)
{
    EXPECT_EQ(controller->additionalTimersPanel(), nullptr) << "no view, no panel";
    FakeAdditionalTimersView view;
    controller->setAdditionalTimersView(&view);
    AdditionalTimersPanel* panel = controller->additionalTimersPanel();
    ASSERT_TRUE(panel);

    controller->openMainPanel();
    panel->showWithSortedTimings({}, true);
    EXPECT_FALSE(window.visible) << "the attached menu-bar panel closes";
    EXPECT_TRUE(view.visible);
    // Over an attached menu-bar panel the level is 10 above the pop-up menus; with a detached one,
    // below, it is only just above the main menu.
    EXPECT_EQ(view.level, WindowLevel::PopUpMenu + 10);
    EXPECT_EQ(view.rebuilds.size(), 1);
    // The view is still visible here, which is why the rows are kept.
    panel->showWithSortedTimings({}, true);
    EXPECT_EQ(view.rebuilds.size(), 1) << "a second show does not rebuild the rows";

    panel->hide();
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(view.pointerRemovals, 1);
    // The pointers are removed once per actual hiding; a further call finds the view invisible and
    // stops there.
    panel->hide();
    EXPECT_EQ(view.pointerRemovals, 1) << "a hidden panel is left alone";

    controller->openMainPanel();
    dragAway();
    panel->showWithSortedTimings({}, true);
    EXPECT_TRUE(window.visible) << "a detached menu-bar panel stays";
    EXPECT_EQ(view.level, WindowLevel::MainMenu + 1) << "above the main menu, above the detached panel";
    // The view is a local and is gone when the test ends, while the controller belongs to the
    // fixture and lives on. Its pointer has to be dropped first.
    controller->setAdditionalTimersView(nullptr);
}
