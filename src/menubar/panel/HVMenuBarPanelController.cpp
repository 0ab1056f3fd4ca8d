/*
 * Opens, closes, detaches and pins the menu-bar panel, and puts the idle-time, welcome, add-note
 * and additional-timers panels away when they would compete with it. Requests enter through
 * openMainPanel and closeMainPanel, while the window reports back through the windowDid...
 * methods, which bring the buttons, the status item and the activation policy into line. The
 * panel's state is its attached flag together with its level: detached and floating means pinned.
 * Delayed steps run through the scheduler under this object and a key, so that closing can cancel
 * them. The panel and its content may both be unset, and the methods allow for that.
 */
#include "menubar/panel/HVMenuBarPanelController.h"

#include "menubar/extras/AdditionalTimersPanelController.h"
#include "menubar/extras/HVIdleTimePanelController.h"
#include "menubar/panel/MenuBarPanelContent.h"
#include "menubar/panel/MenuBarPanelNames.h"
#include "menubar/panel/PanelLinks.h"
#include "menubar/panel/window/MenuBarPanelGeometry.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/ApplicationState.h"
#include "app/delegate/SyncIndicatorState.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "util/dates/DateAdditions.h"

#include <QDesktopServices>

using namespace MenuBarPanelNames;

namespace {
// Each key names one delayed step of this controller. They differ so that cancelling the pending
// opening leaves the alpha step alone, and the other way round.
const QString kAlphaKey = QStringLiteral("setAlphaV");
const QString kOpenWhenPlacedKey = QStringLiteral("openWhenPlaced");
} // namespace

HVMenuBarPanelController::HVMenuBarPanelController(AppDelegate& delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_scheduler(Scheduler::shared()),
      m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    // Changes reach the indicator only while the panel is visible. What it missed meanwhile is
    // made up in windowDidBecomeKey.
    connect(&SyncIndicatorState::shared(), &SyncIndicatorState::syncStateChanged, this, [this](int state, bool animate) {
        if (m_syncIndicator && isPanelVisible())
            m_syncIndicator->setSyncStateTo(state, animate);
    });
    // Made at once, without a view, so that m_idle is never null and its callers need no check.
    // The hook closes the main panel unless it is detached, then puts away the welcome and timers
    // panels but not the idle panel itself.
    m_idle = std::make_unique<HVIdleTimePanelController>(delegate, nullptr, [this] {
        if (isPanelVisible())
            closeMainPanel(false, true, false);
        putAwaySecondaryPanels(false, true, true);
    });
}

HVMenuBarPanelController::~HVMenuBarPanelController()
{
    // The scheduled steps capture this, so none may be left to run after the destructor.
    m_scheduler.cancelAll(this);
}

void HVMenuBarPanelController::setMainPanel(MenuBarPanelWindow* window, MenuBarPanelContent* content)
{
    m_panel = window;
    m_content = content;
    // Gives windowDidResize a true starting width; from 0, the first change would not be seen as
    // leaving the minimum.
    m_previousWindowWidth = window ? window->width() : 0;
}

// The view is fixed when the idle controller is made, so a new view means a new controller with
// the same hook as in the constructor.
void HVMenuBarPanelController::setIdleTimePanelView(IdleTimePanelView* view)
{
    m_idle = std::make_unique<HVIdleTimePanelController>(m_delegate, view, [this] {
        if (isPanelVisible())
            closeMainPanel(false, true, false);
        putAwaySecondaryPanels(false, true, true);
    });
}

void HVMenuBarPanelController::setAdditionalTimersView(AdditionalTimersView* view)
{
    // Passing null takes the panel away, and the methods that use m_additional then do nothing.
    if (!view) {
        m_additional.reset();
        return;
    }
    AdditionalTimersPanelController::Hooks hooks;
    hooks.mainPanelIsVisible = [this] { return isPanelVisible(); };
    // The arguments leave a detached panel open and do not bring it forward.
    hooks.closeMainPanelUnlessDetached = [this] { closeMainPanel(false, true, false); };
    hooks.putAwayOtherPanels = [this] { putAwaySecondaryPanels(true, true, false); };
    hooks.activate = [] { ApplicationState::shared().activateIgnoringOtherApps(); };
    hooks.mainPanelLevel = [this] { return m_panel ? m_panel->level() : WindowLevel::Normal; };
    m_additional = std::make_unique<AdditionalTimersPanelController>(*view, std::move(hooks));
}

// A window counts as the main panel by address or by identifier. The window callbacks use this to
// keep other windows' events from changing the main panel's state.
bool HVMenuBarPanelController::isMainPanel(const MenuBarPanelWindow& window) const
{
    return &window == m_panel || window.identifier() == MenuBarPanelGeometry::kMainPanel;
}

bool HVMenuBarPanelController::mainWindowIsOpen() const
{
    return m_delegate.mainWindowIsOpen();
}

// Both parts are needed: a floating level on an attached panel does not make it pinned.
bool HVMenuBarPanelController::isPinned() const
{
    return m_panel && !m_panel->attachedToMenuBar() && m_panel->level() == WindowLevel::Floating;
}

void HVMenuBarPanelController::refreshStatusItem()
{
    // Only a simple or a narrow (icon-only) item draws itself highlighted under an open
    // panel; a wider full item is left alone.
    StatusItemModel* model = statusItem();
    if (!model)
        return;
    // The comparison is strict, so a full item exactly kStatusItemHighlightWidth wide is not
    // redrawn.
    if (model->isSimpleStatusItem() || model->itemWidth() < kStatusItemHighlightWidth)
        if (StatusItemPresenter* presenter = model->presenter())
            presenter->redraw();
}

// Callers pass false for the panel that is about to show, so that it does not close itself. The
// add-note panel has no flag: each call reaches it, and it closes only if attached and visible.
void HVMenuBarPanelController::putAwaySecondaryPanels(bool idle, bool welcome, bool additional)
{
    if (idle && m_idle->isVisible())
        m_idle->closeIdleTimePanel();
    if (welcome && m_welcome && m_welcome->isVisible())
        hideWelcomePanel();
    if (m_addNote)
        m_addNote->closeIfAttachedAndVisible();
    if (additional && m_additional && m_additional->isVisible())
        m_additional->hide();
}

// ---- Opening and closing ----------------------------------------------------------------------------

void HVMenuBarPanelController::openMainPanel()
{
    if (!m_panel)
        return;
    // A detached panel already on screen stays where it is, and only the application is activated.
    // A detached but hidden one goes on and is attached again below.
    if (!m_panel->attachedToMenuBar() && m_panel->isVisible()) {
        ApplicationState::shared().activateIgnoringOtherApps();
        return;
    }
    // The status item is about to tell its place (a tray icon docking at the start): the
    // panel waits for it a moment, so that it opens under the item instead of at the pointer.
    if (!m_panel->isVisible() && m_itemPlaceIsComing && m_itemPlaceIsComing()) {
        const Date now = Clock::shared().now();
        // Only the first attempt sets the start time. The retries keep it, so the limit covers the
        // whole wait and not each step.
        if (!m_openWaitStarted)
            m_openWaitStarted = now;
        // Each retry runs this method again from the top. Once the waiting time reaches
        // kOpenWaitForPlace the panel opens even if the place is still unknown.
        if (now.timeIntervalSinceDate(*m_openWaitStarted) < kOpenWaitForPlace) {
            // Cancelling first keeps a single retry pending when the user asks again during the
            // wait.
            m_scheduler.cancel(this, kOpenWhenPlacedKey);
            m_scheduler.scheduleAfter(this, kOpenWhenPlacedKey, kOpenWaitStep, [this] { openMainPanel(); });
            return;
        }
    }
    // Gives the next opening its full wait, and drops a pending retry that would otherwise run
    // this method once more.
    m_openWaitStarted.reset();
    m_scheduler.cancel(this, kOpenWhenPlacedKey);
    NotificationCenter::defaultCenter().post(kMainPanelChangedVisibility, nullptr, {{kVisibleKey, true}});
    // Set before the redraw, so that the state already says open when the item is drawn.
    m_mainPanelIsOpenAndAttached = true;
    refreshStatusItem();
    m_panel->setAttachedToMenuBar(true);
    putAwaySecondaryPanels(true, true, true);

    // The window is ordered in fully transparent, and setAlphaV makes it opaque after kAlphaDelay.
    m_panel->setAlpha(0);
    m_panel->makeKeyAndOrderFront();
    m_scheduler.scheduleAfter(this, kAlphaKey, kAlphaDelay, [this] { setAlphaV(); });

    const Date now = Clock::shared().now();
    // The first opening has no earlier one to compare with and posts nothing. Later ones post only
    // if the previous opening fell on another day, counted with the new-day hour as the cutoff.
    if (m_lastTimePanelOpened
        && !DateAdditions::isSameDayAs_withHourCutoff(*m_lastTimePanelOpened, now, hvNewDayHour(&m_delegate)))
        NotificationCenter::defaultCenter().post(kNewDayBegun);
    m_lastTimePanelOpened = now;

    if (m_content) {
        // The table gets the focus first. If a search is still in the field, the field then takes
        // it over, so this order must stay.
        m_content->makeTableFirstResponder();
        if (m_content->searchFieldHasText())
            m_content->selectSearchFieldText();
    }
}

// An attached panel closes whatever the flags. A detached one closes if ignoreIfDetached is false;
// if it is true the panel stays, and showIfDetachedAndIgnored brings it forward, or closes it when
// it already has the focus.
void HVMenuBarPanelController::closeMainPanel(bool activateNextApp, bool ignoreIfDetached,
                                              bool showIfDetachedAndIgnored)
{
    Q_UNUSED(activateNextApp)  // no application owns the menu bar here to hand the focus to
    m_openWaitStarted.reset();
    // Closing during the wait for the item's place also calls off the opening.
    m_scheduler.cancel(this, kOpenWhenPlacedKey);
    // Cleared even when a detached panel stays open, because the flag stands for open and attached
    // together.
    m_mainPanelIsOpenAndAttached = false;
    refreshStatusItem();
    if (!m_panel)
        return;
    if (!m_panel->attachedToMenuBar() && ignoreIfDetached) {
        // The toggle (a click on the status item, the hot key) on a detached panel that is in
        // front with the focus closes it: bringing it forward would change nothing.
        if (showIfDetachedAndIgnored && m_panel->isVisible() && m_panel->isKeyWindow()) {
            // closeClicked calls this method again with ignoreIfDetached false, so the second pass
            // skips this branch and really closes.
            closeClicked();
            return;
        }
        if (showIfDetachedAndIgnored) {
            ApplicationState::shared().activateIgnoringOtherApps();
            // A pinned panel is not ordered forward or made key here; only the application is
            // activated.
            if (m_panel->level() != WindowLevel::Floating)
                m_panel->makeKeyAndOrderFront();
        }
        return;
    }
    // Without this, a panel closed within kAlphaDelay and quickly opened again could turn opaque
    // early through the old step.
    m_scheduler.cancel(this, kAlphaKey);
    m_panel->setAlpha(0);
    m_panel->orderOut();
    NotificationCenter::defaultCenter().post(kMainPanelChangedVisibility, nullptr, {{kVisibleKey, false}});
}

void HVMenuBarPanelController::cancelOperation()
{
    // Escape closes a detached panel too, as its close button does: the user pressed it in
    // the panel, which has the focus.
    if (m_panel && !m_panel->attachedToMenuBar() && m_panel->isVisible()) {
        closeClicked();
        return;
    }
    // With an attached panel, or none, this is an ordinary close.
    closeMainPanel(true, true, false);
}

void HVMenuBarPanelController::closeClicked()
{
    if (m_content)
        m_content->setClosePinButtonsShown(false);
    // The level is reset before closing, so the panel no longer counts as pinned. openMainPanel
    // sets no level of its own.
    if (m_panel)
        m_panel->setLevel(WindowLevel::PopUpMenu);
    closeMainPanel(true, false, false);
    // With the main window open, the policy and main menu stay as they are, since that window
    // still needs them.
    if (!mainWindowIsOpen()) {
        m_policy = ActivationPolicy::Accessory;
        m_mainMenuInstalled = false;
    }
}

// Pinning floats the panel, and gives up the regular policy and main menu only if no main window
// is open. Unpinning returns it to an ordinary window, sets the regular policy in any case and
// activates the application. The button is updated first in both cases.
void HVMenuBarPanelController::pinClicked(bool pinned)
{
    if (!m_panel)
        return;
    if (m_content)
        m_content->setPinButtonPinned(pinned);
    if (pinned) {
        m_panel->setLevel(WindowLevel::Floating);
        if (!mainWindowIsOpen()) {
            m_policy = ActivationPolicy::Accessory;
            m_mainMenuInstalled = false;
        }
        return;
    }
    m_panel->setLevel(WindowLevel::Normal);
    m_policy = ActivationPolicy::Regular;
    ApplicationState::shared().activateIgnoringOtherApps();
    if (!mainWindowIsOpen())
        m_mainMenuInstalled = true;
}

void HVMenuBarPanelController::showWelcomePanel()
{
    if (!m_welcome || m_welcome->isVisible())
        return;
    if (isPanelVisible())
        closeMainPanel(false, true, false);
    // The false in the middle spares the welcome panel itself.
    putAwaySecondaryPanels(true, false, true);
    m_welcome->setAttachedToMenuBar(true);
    m_welcome->setDetachable(false);
    ApplicationState::shared().activateIgnoringOtherApps();
    // Alpha is 0 before the window is ordered in, so that the fade to 1 starts from nothing
    // instead of a flash.
    m_welcome->setAlpha(0);
    m_welcome->makeKeyAndOrderFront();
    m_welcome->fadeTo(1, 0.2);
}

void HVMenuBarPanelController::hideWelcomePanel()
{
    if (!m_welcome || !m_welcome->isVisible())
        return;
    MenuBarPanelWindow* welcome = m_welcome;
    // The window is ordered out only when the fade has ended. The callback holds the window
    // pointer and not this controller.
    welcome->fadeTo(0, 0.15, [welcome] { welcome->orderOut(); });
}

void HVMenuBarPanelController::setAlphaV()
{
    if (m_panel)
        m_panel->setAlpha(1);
}

// Changes the level alone; unlike pinClicked it leaves the pin button, the policy and the main
// menu untouched.
void HVMenuBarPanelController::floating2()
{
    if (m_panel)
        m_panel->setLevel(WindowLevel::Floating);
}

// ---- Gear menu --------------------------------------------------------------------------------------

void HVMenuBarPanelController::synchronize()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::Sync);
}

void HVMenuBarPanelController::backup()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::Backup);
}

void HVMenuBarPanelController::import()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::Import);
}

// The opener is a replaceable function; the constructor sets it to the desktop's URL handler, and
// an empty one makes the links do nothing.
void HVMenuBarPanelController::openLink(const QUrl& url)
{
    if (m_openUrl)
        m_openUrl(url);
}

void HVMenuBarPanelController::horavantHelp() { openLink(PanelLinks::kHelp); }
void HVMenuBarPanelController::horavantSupport() { openLink(PanelLinks::kSupport); }
void HVMenuBarPanelController::whatsNew() { openLink(PanelLinks::kWhatsNew); }
void HVMenuBarPanelController::featureRequests() { openLink(PanelLinks::kFeatureRequests); }
void HVMenuBarPanelController::bugReports() { openLink(PanelLinks::kBugReports); }
void HVMenuBarPanelController::visitWebsite() { openLink(PanelLinks::kWebsite); }
void HVMenuBarPanelController::emailUs() { openLink(PanelLinks::kEmail); }

// ---- PanelControllerInterface -----------------------------------------------------------------------

void HVMenuBarPanelController::runningTimingsChanged(const QSet<HVCDTask*>& tasks)
{
    if (m_content)
        m_content->runningTimingsChanged(tasks);
}

QList<QPair<int, HVCDTask*>> HVMenuBarPanelController::visibleTaskRows() const
{
    return m_content ? m_content->visibleTaskRows() : QList<QPair<int, HVCDTask*>>();
}

void HVMenuBarPanelController::reloadTaskRows(const QList<int>& rows)
{
    if (m_content)
        m_content->reloadTaskRows(rows);
}

void HVMenuBarPanelController::reloadAllTaskRows()
{
    if (m_content)
        m_content->reloadAllTaskRows();
}

bool HVMenuBarPanelController::isPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

// Without a panel the answer is true, so callers looking for a detached window find none.
bool HVMenuBarPanelController::attachedToMenuBar() const
{
    return !m_panel || m_panel->attachedToMenuBar();
}

void HVMenuBarPanelController::setAttachedToMenuBar(bool attached)
{
    if (m_panel)
        m_panel->setAttachedToMenuBar(attached);
}

// True for a visible, detached panel that is not pinned. isPanelVisible comes first because it
// also guarantees that m_panel is not null.
bool HVMenuBarPanelController::showsAsOrdinaryWindow() const
{
    return isPanelVisible() && !m_panel->attachedToMenuBar() && m_panel->level() != WindowLevel::Floating;
}

void HVMenuBarPanelController::reposition()
{
    if (m_panel)
        m_panel->reposition();
    // The timers panel is moved only while it is shown.
    if (m_additional && m_additional->isVisible())
        m_additional->reposition();
}

// ---- Secondary panels ---------------------------------------------------------------------------------

AdditionalTimersPanel* HVMenuBarPanelController::additionalTimersPanel()
{
    return m_additional.get();
}

void HVMenuBarPanelController::showAdditionalTimersPanelWithSortedTimings(const QList<HVCDTiming*>& timings,
                                                                          bool hideMainPanel)
{
    if (m_additional)
        m_additional->showWithSortedTimings(timings, hideMainPanel);
}

void HVMenuBarPanelController::hideAdditionalTimersPanel()
{
    if (m_additional)
        m_additional->hide();
}

void HVMenuBarPanelController::showIdleTimePanel(Date idleSince)
{
    // Needs no check, as m_idle exists from the constructor on.
    m_idle->showIdleTimePanel(idleSince);
}

void HVMenuBarPanelController::closeIdleTimePanel()
{
    m_idle->closeIdleTimePanel();
}

// ---- Window delegate -----------------------------------------------------------------------------------

void HVMenuBarPanelController::windowDidDetachFromMenuBar(MenuBarPanelWindow& window)
{
    // A panel that has just been detached starts unpinned, so the button is reset before it
    // appears.
    if (m_content && isMainPanel(window)) {
        m_content->setPinButtonPinned(false);
        m_content->setClosePinButtonsShown(true);
    }
    // Applies to whichever window was detached: with no main window open, the application turns
    // regular and gets its main menu.
    if (!mainWindowIsOpen()) {
        m_policy = ActivationPolicy::Regular;
        ApplicationState::shared().activateIgnoringOtherApps();
        m_mainMenuInstalled = true;
    }
    if (isMainPanel(window)) {
        m_mainPanelIsOpenAndAttached = false;
        refreshStatusItem();
    }
}

// The reverse of detaching, with one difference: the application is activated even when the main
// window is open.
void HVMenuBarPanelController::windowDidAttachToMenuBar(MenuBarPanelWindow& window)
{
    if (m_content && isMainPanel(window))
        m_content->setClosePinButtonsShown(false);
    if (!mainWindowIsOpen()) {
        m_policy = ActivationPolicy::Accessory;
        m_mainMenuInstalled = false;
    }
    ApplicationState::shared().activateIgnoringOtherApps();
    if (isMainPanel(window)) {
        m_mainPanelIsOpenAndAttached = true;
        refreshStatusItem();
    }
}

// Sets the indicator to the current state without animation, making up for changes that were
// skipped while the panel was hidden.
void HVMenuBarPanelController::windowDidBecomeKey(MenuBarPanelWindow&)
{
    if (m_syncIndicator)
        m_syncIndicator->setSyncStateTo(SyncIndicatorState::shared().syncIndicatorState(), false);
}

void HVMenuBarPanelController::windowDidResignKey(MenuBarPanelWindow& window, KeyWindowKind newKeyWindow)
{
    if (!isMainPanel(window))
        return;
    // Losing the focus closes only a visible, attached panel. The expanded date picker and the
    // preferences may take the focus without closing it.
    if (window.attachedToMenuBar() && !m_dontClosePanelWhenResignKey && window.isVisible()
        && newKeyWindow != KeyWindowKind::ExpandedDatePicker && newKeyWindow != KeyWindowKind::Preferences)
        closeMainPanel(false, true, false);
    // The exemption lasts for one loss of focus: it is cleared whether or not it was needed, but
    // not by another window's event.
    m_dontClosePanelWhenResignKey = false;
}

void HVMenuBarPanelController::windowDidResize(MenuBarPanelWindow& window, double width)
{
    if (!isMainPanel(window))
        return;
    const double narrowest = MenuBarPanelGeometry::kMinimumWidth;
    const double w = m_previousWindowWidth;
    // Only leaving or reaching the minimum counts. With a minimum of N, going from N to N + 50
    // updates the table, N + 50 to N + 80 does not, and N + 80 back to N does. This spares a
    // reload at each step of a drag.
    if (m_content && ((w == narrowest && width > narrowest) || (w > narrowest && width == narrowest)))
        m_content->updateTableLayout();
    m_previousWindowWidth = width;
}

void HVMenuBarPanelController::windowWillStartLiveResize(MenuBarPanelWindow& window)
{
    if (!isMainPanel(window))
        return;
    // At most one popover is closed: the add-timing popover is looked at only if no task info
    // popover was open.
    if (m_content && m_content->closeTaskInfoPopoverIfShown())
        return;
    if (TaskPopoverInterface* popover = m_delegate.addTimingPopover())
        if (popover->isShown())
            popover->close();
}

void HVMenuBarPanelController::windowDidEndLiveResize(MenuBarPanelWindow& window)
{
    // Asks for the frame to be saved once, when the drag ends, and not at each step.
    if (isMainPanel(window))
        emit saveFrameRequested();
}

void HVMenuBarPanelController::cancelOperation(MenuBarPanelWindow& window)
{
    // A cancel from another window must not close the main panel.
    if (isMainPanel(window))
        cancelOperation();
}
