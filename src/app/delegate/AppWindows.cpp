/*
 * Shows and closes the preferences, about and main windows and toggles the menu-bar panel. The
 * windows and the date picker are made on demand by the delegate's factories and owned here, while
 * the delegate holds plain pointers to the preferences controller and the picker; those pointers
 * are therefore cleared before the objects go. Opening the main window closes the panel, and the
 * delegate's open flag, set at the end of opening, steers how the preferences and the panel
 * behave.
 */
#include "app/delegate/AppWindows.h"
#include "platform/UndoRegistrationDisabler.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/ApplicationState.h"
#include "app/delegate/MissingViews.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QRegularExpression>

namespace {
const QString kDropPreferencesKey = QStringLiteral("dropPreferenceController");
} // namespace

AppWindows::AppWindows(AppDelegate& delegate) : m_delegate(delegate) {}

AppWindows::~AppWindows()
{
    // A queued drop of the preferences captures this object, so it must not run after destruction.
    Scheduler::shared().cancelAll(this);
    m_delegate.setPreferenceController(nullptr);
    m_delegate.setDatePickerManager(nullptr);
}

// Takes the first four numbers in the text as x, y, width and height, whatever stands between
// them: "{{10.5, -20}, {800, 600}}" gives 11, -20, 800, 600. Fewer than four numbers, or a width
// or height not above zero, gives no frame.
std::optional<QRect> AppWindows::savedMainWindowFrame(const QString& stored)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
    QList<double> numbers;
    for (auto it = number.globalMatch(stored); it.hasNext() && numbers.size() < 4;)
        numbers.append(it.next().captured().toDouble());
    if (numbers.size() < 4 || numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(qRound(numbers[0]), qRound(numbers[1]), qRound(numbers[2]), qRound(numbers[3]));
}

void AppWindows::launchPreferencePanelWithFirstID(PreferencePane pane)
{
    // With the main window open but the application in the background, the main window is brought
    // up first, so the preferences come to lie over it.
    if (m_delegate.mainWindowIsOpen() && !ApplicationState::shared().isActive())
        openMainWindow();
    if (!m_preferences) {
        const auto& make = m_delegate.viewFactories().preferencesController;
        if (make)
            m_preferences = make(m_delegate, [this] { preferencesWindowDidClose(); });
        if (!m_preferences) {
            MissingViews::refuse(QStringLiteral("Preferences"), MissingViews::PreferencesWindow);
            return;
        }
        // A drop still queued under this key would destroy the controller just made.
        Scheduler::shared().cancel(this, kDropPreferencesKey);
        m_delegate.setPreferenceController(m_preferences.get());
    }
    if (m_preferences->isWindowVisible()) {
        m_preferences->bringToFront();
        // A request for the menu-bar pane leaves a visible window on the pane it already shows;
        // other panes are switched to.
        if (pane != PreferencePane::MenuBar)
            m_preferences->showPane(pane, true);
        return;
    }
    ApplicationState::shared().activateIgnoringOtherApps();
    // Set before the window is shown, since showing it can take the key focus from an open panel.
    if (PanelControllerInterface* panel = m_delegate.panelController())
        panel->setDontClosePanelWhenResignKey(true);
    m_preferences->setFirstID(pane);
    m_preferences->showWindow();
    m_preferences->setFloatsAbovePanel(!m_delegate.mainWindowIsOpen());
}

void AppWindows::preferencesWindowDidClose()
{
    // Dropped on the next turn, never from inside the window's own close handling.
    Scheduler::shared().scheduleAfter(this, kDropPreferencesKey, 0, [this] {
        // The delegate's pointer is cleared first, so it never points to a destroyed controller.
        m_delegate.setPreferenceController(nullptr);
        m_preferences.reset();
    });
}

// Drops the controller at once instead of on the next turn. The queued drop is cancelled too, or
// it could hit a controller made afterwards.
void AppWindows::dropPreferenceController()
{
    Scheduler::shared().cancel(this, kDropPreferencesKey);
    m_delegate.setPreferenceController(nullptr);
    m_preferences.reset();
}

void AppWindows::showAboutWindow()
{
    ApplicationState::shared().activateIgnoringOtherApps();
    // Made at the first request and kept for later ones; a factory that returns nothing is asked
    // again next time.
    if (!m_about && m_delegate.viewFactories().aboutWindow)
        m_about = m_delegate.viewFactories().aboutWindow();
    if (m_about)
        m_about->showWindow();
    else
        qInfo() << "There is no about window in this program";
}

void AppWindows::togglePanel()
{
    if (!m_delegate.allowTogglePanel()) {
        Feedback::shared().playRefusalSound();
        return;
    }
    PanelControllerInterface* panel = m_delegate.panelController();
    if (!panel) {
        qInfo() << "There is no menu-bar panel in this version yet";
        return;
    }
    if (panel->isPanelVisible())
        panel->closeMainPanel(!m_delegate.mainWindowIsOpen(), true, true);
    else
        panel->openMainPanel();
}

void AppWindows::openMainWindow()
{
    if (m_delegate.codds()) {
        Feedback::shared().playRefusalSound();
        return;
    }
    const ViewFactories& factories = m_delegate.viewFactories();
    // The factory is needed only for a new window; one that already exists is shown again without
    // it.
    if (!m_mainWindow && !factories.mainWindowController) {
        qInfo() << "There is no main window in this version yet";
        return;
    }
    // Installed before the main window is made, so the delegate can already hand out the picker
    // while the window is being built.
    if (!m_datePickerManager && factories.datePickerManager) {
        m_datePickerManager = factories.datePickerManager(m_delegate);
        m_delegate.setDatePickerManager(m_datePickerManager.get());
    }
    // A new main window may not close until its date picker has faded in (the picker
    // allows it again); without a picker nothing would, so closing stays allowed.
    if (!m_mainWindow && !m_delegate.mainWindowIsOpen() && m_datePickerManager)
        m_allowCloseMainWindow = false;
    if (PanelControllerInterface* panel = m_delegate.panelController())
        panel->closeMainPanel(false, true, false);

    const HVShowTasks showTasks = HVUserDefaults2::showTasks();
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    // The window would open on an empty list when no kind of task is chosen, or when only archived
    // tasks are chosen and there are 0 of them; the choice then becomes the current tasks and is
    // stored. Without a context the archived choice stands, as nothing can be counted.
    if (showTasks == HVShowTasks::None ||
        (showTasks == HVShowTasks::Archived && context && HVCDTask::numberOfArchivedTasks_inContext(context) == 0)) {
        HVUserDefaults2::setShowTasks(HVShowTasks::Current);
        UserDefaults::standard().synchronize();
    }
    m_policy = ActivationPolicy::Regular;
    ApplicationState::shared().activateIgnoringOtherApps();

    if (!m_mainWindow) {
        if (context) {
            // Earlier changes are processed while undo registration is still on, so they stay
            // undoable. The visibility repair is then processed inside the disabler's scope, which
            // keeps it off the undo stack; moving either call across that boundary would mix the
            // two.
            context->processPendingChanges();
            UndoRegistrationDisabler disabler(m_delegate.undoManager());
            HVCDTask::fixDataSelectionVisibilities_inContext(context);
            context->processPendingChanges();
        }
        m_mainWindow = factories.mainWindowController(m_delegate);
        if (!m_mainWindow) {
            // No window came, so nothing would lift the ban on closing set above.
            m_allowCloseMainWindow = true;
            return;
        }
    }
    // Applied before showing, to a reused window as well; an unusable stored text leaves the
    // window's frame alone.
    if (const auto frame = savedMainWindowFrame(UserDefaults::standard().stringForKey(kMainWindowFrameKey)))
        m_mainWindow->setFrame(*frame);
    m_mainWindow->showWindow();
    m_delegate.setMainWindowIsOpen(true);
}

void AppWindows::closeMainWindow()
{
    if (!m_allowCloseMainWindow) {
        Feedback::shared().playRefusalSound();
        return;
    }
    // Posted while the window and the picker still exist, with the delegate as sender.
    NotificationCenter::defaultCenter().post(MainWindowNotifications::HVRemoveEventMonitor, &m_delegate);
    m_delegate.setDatePickerManager(nullptr);
    m_datePickerManager.reset();
    if (m_mainWindow) {
        // A name still being typed is the user's: it is committed before the window goes.
        m_mainWindow->endInPlaceEditing();
        m_mainWindow->close();
        m_mainWindow.reset();
    }
    PanelControllerInterface* panel = m_delegate.panelController();
    // An ordinary application remains only if a panel exists that shows as an ordinary window;
    // with no panel, or one under the status item, it becomes an accessory.
    m_policy = panel && panel->showsAsOrdinaryWindow() ? ActivationPolicy::Regular : ActivationPolicy::Accessory;
    // Cleared before the status item is told, so a view that asks the delegate then learns that
    // the window is closed.
    m_delegate.setMainWindowIsOpen(false);
    if (MenubarControllerInterface* menubar = m_delegate.menubarController())
        if (StatusItemViewInterface* view = menubar->statusItemView())
            view->foremostAppChanged();
}
