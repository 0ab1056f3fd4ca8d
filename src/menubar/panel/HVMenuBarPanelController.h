// The menu-bar panel's controller: the first complete way to track time. The panel hangs
// under the status item (attached) and lists the tasks with their timer buttons and times,
// with a search field and a gear menu. This class opens and closes it, follows the user
// dragging it away (detached) and pinning it, closes the attached panel when it loses the
// keyboard focus, keeps the table's columns in step with the panel's width, and owns the
// secondary panels: the idle-time panel, the additional-timers panel and the welcome panel.
//
// States of the panel:
//   closed                    hidden (attached or detached)       mainPanelIsOpenAndAttached NO
//   open, attached            under the status item, key          YES
//   open, detached            free window, close and pin shown    NO
//   open, detached, pinned    floating level                      NO
// Opening always re-attaches, and waits up to a second for the status item to tell its place
// when it is about to (a tray icon docking at the start). A toggle on a detached panel brings
// it forward (a pinned one is already above), or closes it when it is in front with the
// focus; Escape closes a detached panel as its close button does. The loss of the focus and
// another panel opening close an attached panel and leave a detached one.
//
// The class decides; it draws nothing and includes no widget: it drives its windows through
// MenuBarPanelWindow and MenuBarPanelContent (the widgets of MenuBarPanelFactory, fakes in
// tests). The activation policy (a Dock icon) and the panel's own main menu have no
// counterpart on this desktop and are kept as state; so are window levels.
//
// It is the shell's PanelControllerInterface (with what the status item asks of the panel)
// and the timer controller's TimerIdlePanel. Made once by the launch (the view factory),
// kept by the application delegate. Time from Clock::shared(); delayed steps go through the
// Scheduler shared at construction and are cancelled when the controller goes. Main thread
// only; the delegate and the installed windows must outlive the controller (or be unset).
#pragma once

#include "app/interfaces/ShellServices.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "menubar/panel/window/MenuBarPanelWindow.h"
#include "app/interfaces/AdditionalTimersPanel.h"
#include "timer/TimerAddNoteRequests.h"
#include "timer/TimerIdlePanel.h"

#include "platform/Date.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AdditionalTimersPanelController;
class AdditionalTimersView;
class AppDelegate;
class HVIdleTimePanelController;
class IdleTimePanelView;
class MenuBarPanelContent;
class Scheduler;
class StatusItemModel;

class HVMenuBarPanelController : public QObject,
                                 public PanelControllerInterface,
                                 public TimerIdlePanel,
                                 public MenuBarPanelWindowDelegate
{
    Q_OBJECT

public:
    enum class ActivationPolicy { Accessory, Regular };

    static constexpr double kAlphaDelay = 0.01;
    static constexpr double kStatusItemHighlightWidth = 36;
    static constexpr double kClosePinBoxWidth = 45;
    // How long an opening waits for the status item to tell its place, and in what steps.
    static constexpr double kOpenWaitForPlace = 1.0;
    static constexpr double kOpenWaitStep = 0.05;

    explicit HVMenuBarPanelController(AppDelegate& delegate, QObject* parent = nullptr);
    ~HVMenuBarPanelController() override;

    AppDelegate& delegate() const { return m_delegate; }

    // ---- Installing the windows (the factory; tests install fakes) --------------------------------
    // The panel window and its content (both not owned; nullptr: none).
    void setMainPanel(MenuBarPanelWindow* window, MenuBarPanelContent* content);
    MenuBarPanelWindow* mainPanel() const { return m_panel; }
    MenuBarPanelContent* content() const { return m_content; }
    void setIdleTimePanelView(IdleTimePanelView* view);
    HVIdleTimePanelController& idleTimePanelController() { return *m_idle; }
    // The additional-timers panel's view; without one there is no such panel.
    void setAdditionalTimersView(AdditionalTimersView* view);
    void setWelcomePanel(MenuBarPanelWindow* window) { m_welcome = window; }
    // The panel's sync indicator (not owned; nullptr: none). It takes the application's sync
    // state (SyncIndicatorState) without animation whenever the panel's window becomes key,
    // and each change with its animate flag while the window is visible.
    void setSyncIndicator(HVSyncIndicatorView* indicator) { m_syncIndicator = indicator; }
    HVSyncIndicatorView* syncIndicator() const { return m_syncIndicator; }
    // Whether the status item's place is unknown but about to be told (the factory asks the
    // status item; none: never).
    void setItemPlaceIsComing(std::function<bool()> coming) { m_itemPlaceIsComing = std::move(coming); }
    // Where the status item's model is found (the item draws itself highlighted under an
    // open panel); unset, or answering nullptr: there is none.
    void setStatusItem(std::function<StatusItemModel*()> statusItem) { m_statusItem = std::move(statusItem); }
    StatusItemModel* statusItem() const { return m_statusItem ? m_statusItem() : nullptr; }
    // How a link opens (QDesktopServices by default); tests record.
    void setUrlOpener(std::function<void(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // ---- Opening and closing ----------------------------------------------------------------------
    void openMainPanel() override;
    void closeMainPanel(bool activateNextApp, bool ignoreIfDetached, bool showIfDetachedAndIgnored) override;
    // Escape in the panel.
    void cancelOperation();
    // The close button of the detached panel.
    void closeClicked() override;
    // The pin button of the detached panel (pinned: its state after the click).
    void pinClicked(bool pinned);
    void showWelcomePanel();
    void hideWelcomePanel();
    void setAlphaV();
    void floating2();

    // ---- State -------------------------------------------------------------------------------------
    bool mainPanelIsOpenAndAttached() const override { return m_mainPanelIsOpenAndAttached; }
    bool dontClosePanelWhenResignKey() const { return m_dontClosePanelWhenResignKey; }
    void setDontClosePanelWhenResignKey(bool dontClose) override { m_dontClosePanelWhenResignKey = dontClose; }
    double previousWindowWidth() const { return m_previousWindowWidth; }
    std::optional<Date> lastTimePanelOpened() const { return m_lastTimePanelOpened; }
    bool isPinned() const;
    ActivationPolicy activationPolicy() const { return m_policy; }
    bool panelMainMenuInstalled() const { return m_mainMenuInstalled; }

    // ---- Gear menu and buttons -----------------------------------------------------------------------
    void synchronize();  // preferences, sync pane
    void backup();       // preferences, backup pane
    void import();       // preferences, import pane
    void horavantHelp();
    void horavantSupport();
    void whatsNew();
    void featureRequests();
    void bugReports();
    void visitWebsite();
    void emailUs();

    // ---- PanelControllerInterface ---------------------------------------------------------------
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override;
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override;
    void reloadTaskRows(const QList<int>& rows) override;
    void reloadAllTaskRows() override;
    bool addNotePanelIsVisible() const override { return m_addNote && m_addNote->isPanelVisible(); }
    bool isPanelVisible() const override;
    bool attachedToMenuBar() const override;
    void setAttachedToMenuBar(bool attached) override;
    bool showsAsOrdinaryWindow() const override;
    void reposition() override;
    // The add-note panel's controller (the popovers'); nullptr until one is installed.
    TimerAddNoteRequests* addNoteController() override { return m_addNote; }
    void setAddNoteController(TimerAddNoteRequests* controller) { m_addNote = controller; }
    TimerIdlePanel* idleTimePanel() override { return this; }

    // ---- What the status item asks ------------------------------------------------------------------
    AdditionalTimersPanel* additionalTimersPanel() override;
    void showAdditionalTimersPanelWithSortedTimings(const QList<HVCDTiming*>& timings, bool hideMainPanel);
    void hideAdditionalTimersPanel();

    // ---- TimerIdlePanel ------------------------------------------------------------------------------
    void showIdleTimePanel(Date idleSince) override;
    void closeIdleTimePanel() override;

    // ---- MenuBarPanelWindowDelegate -------------------------------------------------------------------
    void windowDidAttachToMenuBar(MenuBarPanelWindow& window) override;
    void windowDidDetachFromMenuBar(MenuBarPanelWindow& window) override;
    void windowDidBecomeKey(MenuBarPanelWindow& window) override;
    void windowDidResignKey(MenuBarPanelWindow& window, KeyWindowKind newKeyWindow) override;
    void windowDidResize(MenuBarPanelWindow& window, double width) override;
    void windowWillStartLiveResize(MenuBarPanelWindow& window) override;
    void windowDidEndLiveResize(MenuBarPanelWindow& window) override;
    void cancelOperation(MenuBarPanelWindow& window) override;

signals:
    // The panel's frame should be kept (the end of a live resize).
    void saveFrameRequested();

private:
    bool isMainPanel(const MenuBarPanelWindow& window) const;
    bool mainWindowIsOpen() const;
    void refreshStatusItem();
    void putAwaySecondaryPanels(bool idle, bool welcome, bool additional);
    void openLink(const QUrl& url);

    AppDelegate& m_delegate;
    Scheduler& m_scheduler;
    MenuBarPanelWindow* m_panel = nullptr;
    MenuBarPanelContent* m_content = nullptr;
    MenuBarPanelWindow* m_welcome = nullptr;
    QPointer<HVSyncIndicatorView> m_syncIndicator;
    TimerAddNoteRequests* m_addNote = nullptr;
    std::unique_ptr<HVIdleTimePanelController> m_idle;
    std::unique_ptr<AdditionalTimersPanelController> m_additional;
    std::function<void(const QUrl&)> m_openUrl;
    std::function<bool()> m_itemPlaceIsComing;
    std::function<StatusItemModel*()> m_statusItem;
    std::optional<Date> m_openWaitStarted;

    bool m_mainPanelIsOpenAndAttached = false;
    bool m_dontClosePanelWhenResignKey = false;
    double m_previousWindowWidth = 0;
    std::optional<Date> m_lastTimePanelOpened;
    ActivationPolicy m_policy = ActivationPolicy::Accessory;
    bool m_mainMenuInstalled = false;
};
