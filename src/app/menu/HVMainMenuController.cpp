/*
 * Turns a menu item's name into work. The constructor fills an ActionRegistry from the menu model
 * and then attaches handlers by name; a handler calls the delegate, drives the host, writes a user
 * default, opens a URL or posts a notification. State flows the other way: currentState takes a
 * snapshot of the panel, the defaults and the host, and MainMenuValidation turns it into a menu
 * update. Hidden items, the export flag and the notes-only copy flag are stored here and announced
 * by signals on a change, so a menu bar built later reads the stored value first and then follows
 * the signals.
 */
#include "app/menu/HVMainMenuController.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/MissingViews.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "app/menu/MainMenuHost.h"
#include "app/menu/MainMenuNames.h"
#include "app/menu/UndoCommands.h"
#include "model/records/HVUserDefaults2.h"
#include "model/tasks/HVCDTask.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <QDesktopServices>

// The URL opener starts as QDesktopServices::openUrl; setUrlOpener can replace it, for instance to
// record the addresses instead of opening them.
HVMainMenuController::HVMainMenuController(AppDelegate& delegate, MainMenuHost* host, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_host(host),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // The registry is filled before the observers are added, so it is complete by the time a
    // notification can reach the controller.
    registerActions();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The export items follow the logo in reverse: showing it disables them, hiding it enables
    // them.
    center.addObserver(this, MainWindowNotifications::ShowLogo, nullptr, [this](const Notification&) { disableButton(); });
    center.addObserver(this, MainWindowNotifications::HideLogo, nullptr, [this](const Notification&) { enableButton(); });
    // Set directly and not through disableButton, as nothing can be connected to the signal this
    // early; a menu bar reads the flag when it is built.
    m_exportItemEnabled = false;
}

HVMainMenuController::~HVMainMenuController()
{
    // The observer callbacks capture this, so they have to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // Drops a close that closeMainWindow scheduled under this object and that has not run yet.
    Scheduler::shared().cancelAll(this);
}

// Works in two passes. The first gives the registry an entry for each model item that is neither a
// separator nor a submenu, with its first shortcut, or an empty sequence when it has none. The
// second attaches handlers to the names the controller serves itself; the other entries stay
// without a handler until someone calls setTrigger.
void HVMainMenuController::registerActions()
{
    // Every item of the model, without a handler; then the controller's own handlers.
    for (const MainMenuEntry& menu : MainMenuModel::menus())
        for (const MainMenuItemEntry& item : menu.items)
            if (!item.isSeparator() && !item.isSubmenu)
                m_actions.add({item.name, item.title, item.shortcuts.value(0), {}});

    // The names are plain string literals, so a misspelled one is not caught when compiling; keep
    // them equal to the names in MainMenuModel.
    const auto set = [this](const char* name, std::function<void()> trigger) {
        m_actions.setTrigger(QString::fromLatin1(name), std::move(trigger));
    };
    set("aboutHoravant", [this] { aboutHoravant(); });
    set("launchPreferencePanel", [this] { launchPreferencePanel(); });
    set("synchronize", [this] { synchronize(); });
    set("terminate", [this] { m_delegate.quitCoordinator().terminate(); });
    set("import", [this] { import(); });
    set("backup", [this] { backup(); });
    set("closeMainWindow", [this] { closeMainWindow(); });
    set("undo", [this] { UndoCommands::undo(m_delegate.undoManager()); });
    set("redo", [this] { UndoCommands::redo(m_delegate.undoManager()); });
    set("notesOnlyCopy", [this] { copySpecial(); });
    // The position in this list is the tag handed to setAllSelector, which uses it as a segment
    // number: "selectAllTasks" stands at index 3 and so selects segment 3. Reordering the list
    // changes what the items do.
    const QList<const char*> selection = {"deselectAllTasks", "selectOneTask", "selectSomeTasks", "selectAllTasks"};
    for (int tag = 0; tag < selection.size(); ++tag)
        set(selection[tag], [this, tag] { setAllSelector(tag); });
    // Here too the index is the segment: "customDateRange" is 1 and selects range segment 1.
    const QList<const char*> ranges = {"selectLastDay", "customDateRange", "selectAllTime"};
    for (int tag = 0; tag < ranges.size(); ++tag)
        set(ranges[tag], [this, tag] { setTimeIntervalDurationSelector(tag); });
    // The index is cast to HVSelectedDataDisplay in setDataDisplayView, so this order has to match
    // the values of that enum.
    const QList<const char*> displays = {"timingsView", "pieChartView", "barChartView", "lineChartView"};
    for (int tag = 0; tag < displays.size(); ++tag)
        set(displays[tag], [this, tag] { setDataDisplayView(tag); });
    // The show-tasks items flip their bit of "HVShowTasks" (archived 1, current 2); the
    // main window follows the default.
    set("showArchivedTasks", [] { HVUserDefaults2::setShowTasks(HVShowTasks(qint64(HVUserDefaults2::showTasks()) ^ 1)); });
    set("showCurrentTasks", [] { HVUserDefaults2::setShowTasks(HVShowTasks(qint64(HVUserDefaults2::showTasks()) ^ 2)); });
    set("toggleDataDisplay", [this] { toggleDataDisplay(); });
    set("timingGetInfo", [this] { timingGetInfo(); });
    set("deleteTiming", [this] { deleteTiming(); });
    set("addTiming", [this] { addTimingDataDisplay(); });
    set("compactTimings", [this] { toggleCompactTimings(); });
    set("horavantHelp", [this] { horavantHelp(); });
    set("horavantSupport", [this] { horavantSupport(); });
    set("whatsNew", [this] { whatsNew(); });
    set("featureRequests", [this] { featureRequests(); });
    set("bugReports", [this] { bugReports(); });
    set("emailUs", [this] { emailUs(); });
    set("visitWebsite", [this] { visitWebsite(); });
}

// ---- Availability --------------------------------------------------------------------------------

bool HVMainMenuController::isItemAvailable(const QString& name) const
{
    // These four open the preferences window, so they depend on its factory in the delegate and
    // not on the main window.
    static const QStringList preferenceItems = {QStringLiteral("launchPreferencePanel"), QStringLiteral("synchronize"),
                                                QStringLiteral("backup"), QStringLiteral("import")};
    // Stays empty when no view is known to be missing. Without a host, an item outside the
    // preferences group is judged by its handler alone.
    QString missing;
    if (preferenceItems.contains(name) && !m_delegate.viewFactories().preferencesController)
        missing = MissingViews::PreferencesWindow;
    else if (m_host)
        missing = m_host->missingViewOf(name);
    // A missing view is decided before the handler is looked at, so an item that has a handler
    // still does not count as available through it while its view is absent.
    if (!missing.isEmpty()) {
        // The log gets the item's title where the registry has an entry, and the bare name
        // otherwise.
        const ActionRegistry::Action* action = m_actions.find(name);
        return MissingViews::logOnce(action ? action->text : name, missing);
    }
    return m_actions.isAvailable(name);
}

// ---- Validation ---------------------------------------------------------------------------------

MainMenuState HVMainMenuController::currentState() const
{
    // A fresh snapshot is built on each call and nothing is cached, so callers see the window as
    // it is at that moment. Fields that are not reached below keep their defaults from
    // MainMenuState.
    MainMenuState s;
    // There may be no panel; the flag then keeps its default. It takes both conditions: a panel
    // that is visible but detached from the menu bar does not count.
    if (PanelControllerInterface* panel = m_delegate.panelController())
        s.panelAttachedAndVisible = panel->isPanelVisible() && panel->attachedToMenuBar();
    const UserDefaults& defaults = UserDefaults::standard();
    s.showTasks = HVUserDefaults2::showTasks();
    s.selectionState = qint64(HVUserDefaults2::selectionState());
    s.dataDisplayHidden = defaults.boolForKey(MainWindowKeys::HVDataDisplayHidden);
    s.selectedDataDisplay = MainWindowKeys::selectedDataDisplay(defaults);
    // What comes before this needs no window; what follows is read from the host, so without one
    // the snapshot ends here.
    if (!m_host)
        return s;
    s.hasAddTimingButton = m_host->hasAddTimingButton();
    s.addTimingButtonEnabled = m_host->addTimingButtonEnabled();
    s.timingsTableHasFocus = m_host->timingsTableHasFocus();
    s.selectedTimingRows = m_host->selectedTimingRows();
    s.selectedTaskRow = m_host->selectedTaskTreeRow();
    s.taskRowCount = m_host->taskTreeRowCount();
    // A negative row means no selection, and the host may also return no task for a row. In both
    // cases selectedTask stays unset, which tells the validation that there are no task facts to
    // go by.
    if (const HVCDTask* task = s.selectedTaskRow >= 0 ? m_host->taskAtTaskTreeRow(s.selectedTaskRow) : nullptr) {
        MainMenuState::Task facts;
        facts.descendantTiers = task->numberOfDescendantTiers();
        facts.ancestorTiers = task->numberOfAncestorTiers();
        facts.hasTimingSets = !task->timingSets().isEmpty();
        // Counts the children that the current archive setting lets through, so a task whose
        // children are filtered out reports none.
        facts.hasShownChildren = !task->getChildTasksConsideringArchiveState().isEmpty();
        facts.isArchived = task->isArchived();
        s.selectedTask = facts;
    }
    s.selectionModeSegment = m_host->selectionModeSegment();
    s.rangeModeSegment = m_host->rangeModeSegment();
    s.fullScreen = m_host->isFullScreen();
    return s;
}

MainMenuUpdate HVMainMenuController::menuNeedsUpdate(MainMenuId menu) const
{
    // Changes nothing itself: it returns the wanted item states, and MainMenu::apply puts them on
    // the actions.
    return MainMenuValidation::validate(menu, currentState());
}

// ---- Actions ------------------------------------------------------------------------------------

void HVMainMenuController::launchPreferencePanel()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::MenuBar);
}

void HVMainMenuController::synchronize()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::Sync);
}

void HVMainMenuController::backup()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::Backup);
}

void HVMainMenuController::import()
{
    m_delegate.launchPreferencePanelWithFirstID(PreferencePane::Import);
}

void HVMainMenuController::closeMainWindow()
{
    // On the next turn: the window (and this menu's bar in it) goes with the close, and the
    // item or key that asked is still being handled now.
    AppDelegate* app = &m_delegate;
    // The callback holds the delegate and not this controller, so it does not depend on the
    // controller's members when it runs.
    Scheduler::shared().scheduleAfter(this, QStringLiteral("closeMainWindow"), 0, [app] { app->closeMainWindow(); });
}

void HVMainMenuController::aboutHoravant()
{
    m_delegate.showAboutWindow();
}

void HVMainMenuController::post(const QString& name)
{
    // The controller is passed as the sender, so an observer can tell these posts from the same
    // notification sent by another object.
    NotificationCenter::defaultCenter().post(name, this);
}

void HVMainMenuController::toggleDataDisplay()
{
    post(MainWindowNotifications::ToggleDataDisplay);
}

void HVMainMenuController::copySpecial()
{
    post(MainMenuNotifications::CopySpecial);
}

void HVMainMenuController::timingGetInfo()
{
    post(MainMenuNotifications::TimingGetInfo);
}

void HVMainMenuController::deleteTiming()
{
    post(MainMenuNotifications::DeleteTiming);
}

void HVMainMenuController::addTimingDataDisplay()
{
    post(MainMenuNotifications::AddTimingDataDisplay);
}

void HVMainMenuController::toggleCompactTimings()
{
    UserDefaults& defaults = UserDefaults::standard();
    // The value comes first and the key second in setBool. No notification is posted from here;
    // the changed default is the whole message.
    defaults.setBool(!defaults.boolForKey(MainMenuDefaults::CompactTimings), MainMenuDefaults::CompactTimings);
    defaults.synchronize();
}

void HVMainMenuController::setAllSelector(int tag)
{
    // Choosing the segment that is already selected is skipped, so the host is not made to apply
    // the same selection twice. Without a host the item does nothing.
    if (m_host && m_host->selectionModeSegment() != tag)
        m_host->selectSelectionModeSegment(tag);
}

void HVMainMenuController::setTimeIntervalDurationSelector(int tag)
{
    // The same guard as for the selection mode: range segment 1 chosen while 1 is selected leaves
    // the host alone.
    if (m_host && m_host->rangeModeSegment() != tag)
        m_host->selectRangeModeSegment(tag);
}

// Stores the chosen display and then makes sure it can be seen. With display 0 stored and the area
// hidden, tag 2 writes 2, synchronizes and posts the toggle; with 2 already stored and the area
// visible, nothing happens.
void HVMainMenuController::setDataDisplayView(int tag)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The default is written on a real change only, which spares its followers a needless update.
    if (MainWindowKeys::selectedDataDisplay(defaults) != HVSelectedDataDisplay(tag)) {
        MainWindowKeys::setSelectedDataDisplay(defaults, HVSelectedDataDisplay(tag));
        defaults.synchronize();
    }
    // The notification is a toggle, so it is posted only while the area is hidden; sent while the
    // area is visible, it would ask for the opposite.
    if (defaults.boolForKey(MainWindowKeys::HVDataDisplayHidden))
        post(MainWindowNotifications::ToggleDataDisplay);
}

// Static and free of side effects, so an address can be checked without opening it. The comparison
// is case-sensitive, and an unknown name falls through to an empty QUrl.
QUrl HVMainMenuController::linkOf(const QString& action)
{
    if (action == QLatin1String("horavantHelp"))
        return QUrl(MainMenuLinks::Website + QStringLiteral("/documentation/"));
    if (action == QLatin1String("horavantSupport"))
        return QUrl(MainMenuLinks::SupportSite + QLatin1Char('/'));
    if (action == QLatin1String("whatsNew"))
        return QUrl(MainMenuLinks::Website + QStringLiteral("/blog/"));
    if (action == QLatin1String("featureRequests"))
        return QUrl(MainMenuLinks::SupportSite + QStringLiteral("/discussions/suggestions#new-discussion-form"));
    if (action == QLatin1String("bugReports"))
        return QUrl(MainMenuLinks::Website + QStringLiteral("/documentation/known_issues/"));
    if (action == QLatin1String("emailUs"))
        return QUrl(QStringLiteral("mailto:") + MainMenuLinks::FeedbackAddress);
    if (action == QLatin1String("visitWebsite"))
        return QUrl(MainMenuLinks::Website + QLatin1Char('/'));
    return {};
}

void HVMainMenuController::open(const QString& action)
{
    // setUrlOpener accepts an empty function, and calling one would throw, hence the test. The
    // opener's result is dropped, so a failed attempt is not reported to the user from here.
    if (m_openUrl)
        m_openUrl(linkOf(action));
}

void HVMainMenuController::horavantHelp()
{
    open(QStringLiteral("horavantHelp"));
}

void HVMainMenuController::horavantSupport()
{
    open(QStringLiteral("horavantSupport"));
}

void HVMainMenuController::whatsNew()
{
    open(QStringLiteral("whatsNew"));
}

void HVMainMenuController::featureRequests()
{
    open(QStringLiteral("featureRequests"));
}

void HVMainMenuController::bugReports()
{
    open(QStringLiteral("bugReports"));
}

void HVMainMenuController::emailUs()
{
    open(QStringLiteral("emailUs"));
}

void HVMainMenuController::visitWebsite()
{
    open(QStringLiteral("visitWebsite"));
}

// ---- Items the editors hide -------------------------------------------------------------------------

void HVMainMenuController::setSubmenuItemHidden(int submenuTag, int itemTag, bool hidden)
{
    // The key is the pair of menu tag and item tag, so equal item tags in two menus do not
    // collide.
    const QPair<int, int> item(submenuTag, itemTag);
    // Returns when the stored state already matches, so the signal marks a real change. Hiding
    // (1979, 1980) twice inserts it once and emits once, and a single call with false shows it
    // again: calls are not counted.
    if (m_hiddenItems.contains(item) == hidden)
        return;
    if (hidden)
        m_hiddenItems.insert(item);
    else
        m_hiddenItems.remove(item);
    // Emitted after the set is updated, because MainMenu's slot ignores the arguments and asks
    // isSubmenuItemHidden again.
    emit submenuItemHiddenChanged(submenuTag, itemTag, hidden);
}

bool HVMainMenuController::isSubmenuItemHidden(int submenuTag, int itemTag) const
{
    return m_hiddenItems.contains(QPair<int, int>(submenuTag, itemTag));
}

// ---- The notes-only copy item and the export items ------------------------------------------------

void HVMainMenuController::addCopySpecial()
{
    // A repeated call emits nothing, and one removeCopySpecial undoes several calls of this
    // method.
    if (m_notesOnlyCopyVisible)
        return;
    m_notesOnlyCopyVisible = true;
    emit notesOnlyCopyVisibilityChanged(true);
}

void HVMainMenuController::removeCopySpecial()
{
    if (!m_notesOnlyCopyVisible)
        return;
    m_notesOnlyCopyVisible = false;
    emit notesOnlyCopyVisibilityChanged(false);
}

void HVMainMenuController::enableButton()
{
    if (m_exportItemEnabled)
        return;
    // The flag has to change before the signal: the connected menu bar reads exportItemEnabled()
    // and not the signal's argument.
    m_exportItemEnabled = true;
    emit exportItemEnabledChanged(true);
}

void HVMainMenuController::disableButton()
{
    // The flag starts as false, so a ShowLogo that arrives before the first HideLogo ends here
    // without a signal.
    if (!m_exportItemEnabled)
        return;
    m_exportItemEnabled = false;
    emit exportItemEnabledChanged(false);
}
