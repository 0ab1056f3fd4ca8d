#include "program/Composition.h"

#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/ActionsAdaptor.h"
#include "app/hotkeys/AppController.h"
#include "app/delegate/AppDelegate.h"
#include "app/delegate/AppVersion.h"
#include "app/delegate/AppWindows.h"
#include "app/hotkeys/CalendarLockAlertWindow.h"
#include "app/hotkeys/CalendarProvider.h"
#include "app/delegate/CurrentInputEvent.h"
#include "app/launch/FirstVersionMigration.h"
#include "app/delegate/HVAboutWindowController.h"
#include "app/scripting/HVApplication.h"
#include "app/menu/HVMainMenuController.h"
#include "app/launch/LaunchSequence.h"
#include "app/lifecycle/LogindPowerEvents.h"
#include "app/lifecycle/MaintenanceTick.h"
#include "app/interfaces/PreferencePanes.h"
#include "app/delegate/SyncIndicatorState.h"
#include "app/interfaces/SyncStatusSource.h"
#include "app/launch/ProgramEntry.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "app/scripting/ScriptingAdaptor.h"
#include "app/launch/SingleInstance.h"
#include "app/lifecycle/TerminationSignals.h"
#include "app/delegate/TimerControllerAdapter.h"
#include "app/lifecycle/TimersRunningOnQuitWindow.h"
#include "app/launch/UpdatingDatabaseWindow.h"
#include "app/scripting/UserScriptHook.h"
#include "app/hotkeys/XcbHotKeyCenter.h"
#include "charts/bar/HVBarChartDisplay.h"
#include "charts/line/HVLineChartDisplay.h"
#include "charts/pie/HVPieChartDisplay.h"
#include "charts/display/HVTaskPopoverView.h"
#include "datepicker/frame/HVDatePickerViewController.h"
#include "datepicker/monthlist/TaskDrop.h"
#include "datepicker/state/HVDatePickerManager.h"
#include "exchange/backup/BackupController.h"
#include "exchange/backup/BackupPane.h"
#include "exchange/import/FirstVersionXmlImporter.h"
#include "exchange/import/XmlImportPane.h"
#include "exchange/import/XmlImportRun.h"
#include "exchange/csvimport/CsvImportPane.h"
#include "exchange/csvimport/CsvImportRun.h"
#include "exchange/sheets/HVExportTimedEntriesController.h"
#include "exchange/sheets/HVExportDataDisplayImageController.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/sidebar/HVPlaceholderDataDisplay.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "menubar/panel/window/NotePanelWindow.h"
#include "menubar/statusitem/StatusItemFactory.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemSleepWatch.h"
#include "model/records/HVCDExportPreferences.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/AnimationTicks.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "popovers/addnote/HVAddNoteController.h"
#include "popovers/addtiming/HVAddTimingPopoverViewController.h"
#include "popovers/colour/HVColorPickerPopoverController.h"
#include "app/tasklists/TaskAtScreenPoint.h"
#include "app/interfaces/TaskColorPickerInterface.h"
#include "util/dates/DateAdditions.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/HVTaskGetInfoPopoverViewContoller.h"
#include "popovers/info/HVTimingGetInfoPopoverViewController.h"
#include "preferences/AppPreferencesHost.h"
#include "preferences/HVPreferenceController.h"
#include "preferences/HotKeysPane.h"
#include "platform/TextMeasurer.h"
#include "timer/HVTimerControllerOSX.h"
#include "timings/data/HVTimedEntriesArrayController.h"
#include "timer/TimerNames.h"
#include "timings/display/HVTimedEntriesTableViewController.h"
#include "timer/IdleSource.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDebug>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <utility>

#include <xcb/xcb.h>

namespace {

// The main menu controller of the application, read when asked (the note views' Edit items).
std::function<HVMainMenuController*()> mainMenuOf(AppDelegate& delegate)
{
    return [&delegate] { return dynamic_cast<HVMainMenuController*>(delegate.mainMenuController()); };
}

// The rows of the timings table of the window `host` is in, kept by that window for the
// tables it shows one after another (a chart in between costs no fetch of every row): made
// on the main context for its first table. None without a window.
HVTimedEntriesArrayController* keptTimingsRows(AppDelegate& delegate, const DataDisplayHost& host)
{
    QWidget* window = host.container ? host.container->window() : nullptr;
    if (!window)
        return nullptr;
    const QString name = QStringLiteral("keptTimingsRows");
    if (auto* kept = window->findChild<HVTimedEntriesArrayController*>(name, Qt::FindDirectChildrenOnly))
        return kept;
    auto* kept = new HVTimedEntriesArrayController(delegate.managedObjectContext(), window);
    kept->setObjectName(name);
    // Every timing of a long history is read on a worker, and looked up here as rows show.
    kept->setBackgroundStore(delegate.persistentStoreCoordinatorForBackground());
    return kept;
}

// The timings display on the main context; its info popover comes from the factory when
// there is one.
std::unique_ptr<DataDisplayInterface> makeTimingsDisplay(AppDelegate& delegate, const DataDisplayHost& host)
{
    HVTimedEntriesTableViewDelegate::PopoverFactory popover;
    if (delegate.viewFactories().timingInfoPopover) {
        AppDelegate* app = &delegate;
        popover = [app] { return app->viewFactories().timingInfoPopover(*app); };
    }
    HVTimedEntriesArrayController* kept = keptTimingsRows(delegate, host);
    auto display = kept ? std::make_unique<HVTimedEntriesTableViewController>(kept, host, popover)
                        : std::make_unique<HVTimedEntriesTableViewController>(delegate.managedObjectContext(), host, popover);
    AppDelegate* app = &delegate;
    display->setConsideredTasks([app] {
        ConsideredTasksInterface* tasks = app->consideredTasks();
        return tasks ? tasks->array() : QList<HVCDTask*>();
    });
    display->setMainMenuSource(mainMenuOf(delegate));
    if (delegate.viewFactories().timingsExportController)
        display->setExportController(
            delegate.viewFactories().timingsExportController(delegate, *display->arrayController(), display->view()));
    return display;
}

// A task's full path by its uuid in the main context (empty for none): the task popovers' rows.
HVTaskPopoverView::PathLookup taskPathLookup(AppDelegate& delegate)
{
    return [&delegate](const QString& uuid) {
        HVCDTask* task = delegate.managedObjectContext()
                             ? HVCDTask::getCoreDataTaskWithUUID(uuid, delegate.managedObjectContext())
                             : nullptr;
        return task ? task->getFullTaskName() : QString();
    };
}

// The export preferences record's image choices in the main context (none without a record).
std::function<std::optional<ChartImageOptions>()> chartExportOptions(AppDelegate& delegate)
{
    return [&delegate]() -> std::optional<ChartImageOptions> {
        HVManagedObjectContext* context = delegate.managedObjectContext();
        HVCDExportPreferences* prefs = context ? HVCDExportPreferences::getPreferences_inContext(context) : nullptr;
        if (!prefs)
            return std::nullopt;
        return ChartImageOptions{prefs->imageFileType(), prefs->imageQuality(), prefs->imageTransparent(),
                                 prefs->imageLegend(), prefs->imageLegendFullName()};
    };
}

// A chart display's image export, when the factory makes one.
template <typename Display>
std::unique_ptr<DataDisplayInterface> withChartExport(AppDelegate& delegate, std::unique_ptr<Display> display)
{
    if (delegate.viewFactories().chartExportController && display->chart())
        display->setExportController(
            delegate.viewFactories().chartExportController(delegate, *display->chart(), display->view()));
    return display;
}

// Shift of the input event being handled (the slow slides of the settings bars and of the
// preferences window's panes).
bool shiftKeyHeld()
{
    return CurrentInputEvent::current().modifiers.testFlag(Qt::ShiftModifier);
}

// The views of the other folders join here as they are built (status item, panel, main
// window, preferences, date picker, considered tasks). The objects the views hand each
// other beside the delegate's interfaces: the status item's model, entered when the
// status item is made (it empties itself when the model goes), and the main menu.
// The add-note panel, handed to the menu-bar panel controller: its window is the menu-bar
// panel's window class, made by menubar/ under the status item.
std::unique_ptr<HVAddNoteController> makeAddNoteController(AppDelegate& delegate,
                                                           QPointer<StatusItemModel>& statusItem)
{
    HVAddNoteController::Hooks hooks;
    hooks.context = [&delegate] { return delegate.managedObjectContext(); };
    hooks.panelController = [&delegate] { return delegate.panelController(); };
    hooks.showSetting = [] {
        return TimerNames::showAddNoteToTimingFor(UserDefaults::standard().integerForKey(TimerNames::kShowAddNoteToTimingKey));
    };
    hooks.mainMenu = mainMenuOf(delegate);
    auto window = [&statusItem](QWidget* content, QSize size, AddNotePanelWindow::Delegate* windowDelegate) {
        return makeNotePanelWindow(content, size, windowDelegate, [&statusItem] { return statusItem.data(); });
    };
    return std::make_unique<HVAddNoteController>(hooks, window);
}

ViewFactories viewFactories(AppDelegate& app, QPointer<StatusItemModel>& statusItem,
                            std::unique_ptr<HVMainMenuController>& mainMenu,
                            std::unique_ptr<HVAddNoteController>& addNote,
                            std::unique_ptr<HVAddTimingPopoverViewController>& addTiming)
{
    ViewFactories factories;
    factories.menubarController = [&statusItem](AppDelegate& delegate) {
        std::unique_ptr<HVMenubarController> controller = makeStatusItemController(delegate);
        statusItem = &controller->model();
        return controller;
    };
    factories.panelController = [&statusItem, &addNote](AppDelegate& delegate) {
        auto panel = makeMenuBarPanelController(delegate, [&statusItem] { return statusItem.data(); });
        addNote = makeAddNoteController(delegate, statusItem);
        panel->setAddNoteController(addNote.get());
        return panel;
    };
    factories.aboutWindow = [&app] {
        return std::make_unique<HVAboutWindowController>(QString(), [&app] { app.quitCoordinator().terminate(); });
    };
    factories.timersRunningWindow = [] { return std::make_unique<TimersRunningOnQuitWindow>(); };
    factories.timingsExportController = [](AppDelegate& delegate, TimedEntriesSource& rows, QWidget* topView) {
        return std::make_unique<HVExportTimedEntriesController>(delegate, rows, topView);
    };
    factories.chartExportController = [](AppDelegate& delegate, PlotItemInterface& chart, QWidget* topView) {
        return std::make_unique<HVExportDataDisplayImageController>(delegate.managedObjectContext(), chart, topView);
    };
    // The info popovers: one per task list, one for the timings table.
    factories.taskInfoPopover = [](AppDelegate& delegate) {
        auto popover = std::make_unique<HVTaskGetInfoPopoverViewContoller>();
        popover->popover().notesView()->setMainMenuHook(mainMenuOf(delegate));
        return popover;
    };
    factories.timingInfoPopover = [](AppDelegate& delegate) {
        auto popover = std::make_unique<HVTimingGetInfoPopoverViewController>();
        popover->popover().notesView()->setMainMenuHook(mainMenuOf(delegate));
        return popover;
    };
    // The tree's colour picker; a colour dragged out of it lands on the task row under the pointer.
    TaskColorPickers::setFactory([] {
        return std::make_unique<HVColorPickerPopoverController>(
            UserDefaults::standard(), [](const QColor& color, QPoint point) { TaskColorDrop::dropColor(color, point); });
    });
    factories.mainWindowController = [&mainMenu](AppDelegate& delegate) {
        return std::make_unique<HVMainWindowController>(delegate, mainMenu.get());
    };
    factories.datePickerManager = [](AppDelegate& delegate) -> std::unique_ptr<HVDatePickerManagerService> {
        return std::make_unique<HVDatePickerManager>(delegate.consideredTasks(),
                                                     delegate.persistentStoreCoordinatorForBackground());
    };
    factories.datePickerView = [&addTiming](AppDelegate& delegate,
                                  const DatePickerHost& host) -> std::unique_ptr<DatePickerViewInterface> {
        auto* manager = dynamic_cast<HVDatePickerManager*>(delegate.datePickerManager());
        auto picker = std::make_unique<HVDatePickerViewController>(
            host, manager, [&delegate] { delegate.setAllowCloseMainWindow(true); }, TextMeasurer::shared());
        // A task dropped on a day opens the add-timing popover for it; without the popover,
        // or for a uuid that names no task, the drop is refused and nothing changes.
        // The popover then shows the dropped day (its noon, whole minutes) until it closes.
        picker->setAddTimingOpener([&delegate, &addTiming](const QString& uuid, HVDate day, QWidget* view, QRect rect) {
            const bool opened = TaskDrop::openAddTiming(delegate.addTimingPopover(), delegate.managedObjectContext(),
                                                        uuid, view, rect);
            if (opened && addTiming && delegate.addTimingPopover() == addTiming.get())
                addTiming->setCustomDay(DateAdditions::setSecondsToZero(DateAdditions::noonOfDayFromHVDate(day)));
            return opened;
        });
        // A day's tasks (the right click) in the charts' task popover view.
        picker->setDayTasksContentFactory([&delegate] { return new HVTaskPopoverView(taskPathLookup(delegate)); });
        return picker;
    };
    // The timings table, the bar and pie charts; placeholders fill the display column for the
    // displays not built yet.
    factories.dataDisplay = [](AppDelegate& delegate, const QString& name,
                               const DataDisplayHost& host) -> std::unique_ptr<DataDisplayInterface> {
        if (name == DataDisplayResources::TimedEntries && delegate.managedObjectContext())
            return makeTimingsDisplay(delegate, host);
        if (name == DataDisplayResources::BarChart && delegate.managedObjectContext()) {
            HVBarChart::Services services;
            services.coordinator = delegate.persistentStoreCoordinatorForBackground();
            services.pathLookup = taskPathLookup(delegate);
            services.exportOptions = chartExportOptions(delegate);
            services.taskName = [&delegate](const QString& uuid, bool fullName) -> std::optional<QString> {
                HVCDTask* task = delegate.managedObjectContext()
                                     ? HVCDTask::getCoreDataTaskWithUUID(uuid, delegate.managedObjectContext())
                                     : nullptr;
                if (!task)
                    return std::nullopt;
                return fullName ? task->getFullTaskName() : task->taskName();
            };
            return withChartExport(delegate, std::make_unique<HVBarChartDisplay>(std::move(services), shiftKeyHeld, host));
        }
        if (name == DataDisplayResources::LineChart && delegate.managedObjectContext()) {
            HVLineChart::Services services;
            services.coordinator = delegate.persistentStoreCoordinatorForBackground();
            services.exportOptions = chartExportOptions(delegate);
            return withChartExport(delegate, std::make_unique<HVLineChartDisplay>(std::move(services), shiftKeyHeld, host));
        }
        if (name == DataDisplayResources::PieChart && delegate.managedObjectContext()) {
            HVPieChart::Services services;
            services.coordinator = delegate.persistentStoreCoordinatorForBackground();
            services.pathLookup = taskPathLookup(delegate);
            services.exportOptions = chartExportOptions(delegate);
            return withChartExport(delegate, std::make_unique<HVPieChartDisplay>(std::move(services), shiftKeyHeld, host));
        }
        return std::make_unique<HVPlaceholderDataDisplay>(name, host);
    };
    return factories;
}

LaunchServices launchServices()
{
    LaunchServices services;
    services.bundleVersion = AppVersion::kBundleVersion;
    services.timerController = [](AppDelegate& delegate) {
        return std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(&delegate, &delegate, IdleSource::chooseSystemSource()));
    };
    return services;
}

// With HV_REPORT_FIRST_FRAME set (a benchmark's run of the program), one line on standard
// error once the menu-bar panel has painted for the first time, and another once the main
// window has: the monotonic clock then and the main thread's CPU time so far, in
// nanoseconds, and its minor page faults so far. Off otherwise: nothing is installed.
class FirstFrameReport : public QObject
{
public:
    static void installIfAsked(QApplication& app)
    {
        if (qEnvironmentVariableIsSet("HV_REPORT_FIRST_FRAME"))
            app.installEventFilter(new FirstFrameReport(&app));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || (m_panelSeen && m_mainWindowSeen))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        const char* line = nullptr;
        if (!m_panelSeen && widget->windowTitle() == QLatin1String("Horavant panel")) {
            m_panelSeen = true;
            line = "hv-first-frame";
        } else if (!m_mainWindowSeen && widget->objectName() == QLatin1String("MainWindow")) {
            m_mainWindowSeen = true;
            line = "hv-main-window-frame";
        } else {
            return false;
        }
        // Posted: it runs once the repaint that delivers this event has flushed the window.
        QMetaObject::invokeMethod(
            this,
            [this, line] {
                timespec now{};
                timespec cpu{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                rusage usage{};
                ::getrusage(RUSAGE_THREAD, &usage);
                std::fprintf(stderr, "%s monotonic_ns=%lld main_cpu_ns=%lld main_faults=%ld\n", line,
                             qint64(now.tv_sec) * 1000000000LL + now.tv_nsec,
                             qint64(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec, usage.ru_minflt);
                std::fflush(stderr);
                if (m_panelSeen && m_mainWindowSeen)
                    QCoreApplication::instance()->removeEventFilter(this);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    using QObject::QObject;
    bool m_panelSeen = false;
    bool m_mainWindowSeen = false;
};

void reportReady(AppDelegate& delegate)
{
    HVManagedObjectContext* context = delegate.managedObjectContext();
    qInfo().noquote() << QStringLiteral("Horavant %1 runs with the store %2: %3 tasks, %4 running timers")
                             .arg(QCoreApplication::applicationVersion(), AppPaths::storePath())
                             .arg(HVCDTask::numberOfTasks_inContext(context))
                             .arg(HVCDTiming::numberOfRunningTimings_inContext(context));
}

} // namespace

namespace {
// The connection of the display's check, open until the toolkit has connected.
xcb_connection_t* s_displayCheck = nullptr;
} // namespace

QString Composition::prepareDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QString(); // the user's choice
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("Horavant needs a display: no X display is set (DISPLAY is empty).");
    // A display that is set but cannot be reached (a stale DISPLAY of a closed session)
    // would end in the toolkit's own page of messages and an abort: one line instead.
    const QByteArray display = qgetenv("DISPLAY");
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool reachable = connection && xcb_connection_has_error(connection) == 0;
    // A reachable display's connection stays open until the toolkit has its own
    // (displayChecked): an X server whose last client leaves resets itself, rebuilding its
    // keyboard map, and the toolkit's connection would then wait for that.
    if (connection && !reachable)
        xcb_disconnect(connection);
    else
        s_displayCheck = connection;
    if (!reachable)
        return QStringLiteral("Horavant needs a display: the X display \"%1\" cannot be reached.")
            .arg(QString::fromLocal8Bit(display));
    // An X11 client, also under XWayland: panel placement, hot keys and idle time need it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return QString();
}

void Composition::displayChecked()
{
    if (xcb_connection_t* connection = std::exchange(s_displayCheck, nullptr))
        xcb_disconnect(connection);
}

int Composition::run(QApplication& app, SingleInstance& instance, const QStringList& startActions)
{
    ProgramEntry::prepareDefaults();
    FirstFrameReport::installIfAsked(app);
    // The animation timer, with the calls that ride on its ticks (the spinners' steps while
    // other animations run), before any animation starts.
    AnimationTicks::install();
    // The last input event, for the decisions that depend on the keys held at a click.
    CurrentInputEvent inputRecorder(&app);
    LogindPowerEvents power(QDBusConnection::systemBus());
    TerminationSignals terminationSignals;
    // The main menu goes after the delegate: an open main window (which the delegate drops)
    // takes its menu bar back from it.
    std::unique_ptr<HVMainMenuController> mainMenu;
    // The status item's model, for the panel and the sleep watch (see viewFactories).
    QPointer<StatusItemModel> statusItem;
    // The add-note panel, made with the menu-bar panel (which refers to it); dropped before
    // the delegate's store goes (see the end).
    std::unique_ptr<HVAddNoteController> addNote;
    // The add-timing popover the task lists and the month list share: made once the launch
    // is through (before any input reaches an opener), dropped before the delegate's store.
    std::unique_ptr<HVAddTimingPopoverViewController> addTiming;
    AppDelegate delegate;
    // The backups live for the whole run (the tick's, and the ones the backup pane starts).
    BackupController backups([&delegate] { return delegate.persistentStoreCoordinatorForBackground(); });
    delegate.maintenanceTick().setBackup([&backups](bool force) { backups.backupForce(force); });
    backups.removeStaleTemporaryFiles(); // what backups killed while writing left behind
    if (const double interval = qEnvironmentVariable("HV_MAINTENANCE_INTERVAL").toDouble(); interval >= 1.0)
        delegate.maintenanceTick().setInterval(interval); // a test run of the program
    // The panes other folders build, for the preferences window.
    // No sync service: the sync pane shows "Not connected" and the indicator stays hidden.
    NoSyncEngine syncStatus;
    // The panel's and the main window's indicators follow its activity (state 0: hidden).
    SyncIndicatorState::shared().follow(syncStatus);
    PreferencePanes preferencePanes;
    preferencePanes.syncStatus = &syncStatus;
    preferencePanes.backupPane = [&backups](QWidget* window) { return BackupPane::make(backups, window); };
    // An import or restore lives for the whole run: closing the preferences window does not end it.
    XmlImportRun importRun(delegate);
    preferencePanes.importPane = [&delegate, &importRun](QWidget* window) {
        return XmlImportPane::make(delegate, importRun, window);
    };
    // A CSV import too.
    CsvImportRun csvImportRun(delegate);
    preferencePanes.csvPane = [&csvImportRun](QWidget* window) {
        return CsvImportPane::make(UserDefaults::standard(), csvImportRun, window);
    };
    ViewFactories factories = viewFactories(delegate, statusItem, mainMenu, addNote, addTiming);
    factories.preferencesController = [&preferencePanes](AppDelegate& app, std::function<void()> didClose) {
        return std::make_unique<HVPreferenceController>(
            std::make_unique<AppPreferencesHost>(app), preferencePanes,
            StartAtLogin(StartAtLogin::defaultAutostartFolder(), StartAtLogin::defaultLauncherPath()), shiftKeyHeld,
            std::move(didClose));
    };
    delegate.setViewFactories(std::move(factories));
    QuitCoordinator& quit = delegate.quitCoordinator();

    QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, [&quit](int number) {
        qInfo() << "Signal" << number << "received: saving and ending";
        quit.computerWillShutdownRestartLogout();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&quit](QSessionManager&) { quit.computerWillShutdownRestartLogout(); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     [&delegate] { delegate.activateFromOutside(); });
    delegate.watchPowerEvents(&power);
    StatusItemSleepWatch sleepWatch(&power, [&statusItem] { return statusItem.data(); });

    // The ways in from outside the windows: scripts over the session bus and the user
    // script, the global hot keys (an X11 client only), the calendar lock.
    HVApplication application(delegate);
    application.loadUserScript(UserScriptHook::defaultScriptPath());
    delegate.setApplicationObject(&application);
    ActionRegistry actions;
    std::unique_ptr<XcbHotKeyCenter> hotKeys;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        hotKeys = std::make_unique<XcbHotKeyCenter>();
    LazyCalendarLockAlert calendarAlert;
    AppController appController(delegate, hotKeys.get(), &CalendarProvider::system(), &calendarAlert, &actions);
    appController.awakeFromNib();
    // The Hotkeys pane records into the same defaults and re-registers through the controller.
    preferencePanes.hotKeysPane = [&hotKeys, &appController](QWidget*) -> std::unique_ptr<QWidget> {
        HVShortcutsController::Services services;
        services.center = hotKeys.get();
        services.registerHotKey = [&appController](const QString& key) { return appController.registerHotKey(key); };
        if (XcbHotKeyCenter* center = hotKeys.get())
            services.systemUse = [center](QKeyCombination combination) {
                switch (center->probe(QKeySequence(combination))) {
                case XcbHotKeyCenter::Probe::HeldElsewhere: return SystemShortcutUse::HeldElsewhere;
                case XcbHotKeyCenter::Probe::NotOnKeyboard: return SystemShortcutUse::NotOnKeyboard;
                default: return SystemShortcutUse::Free;
                }
            };
        return std::make_unique<HotKeysPane>(std::move(services));
    };
    ScriptingAdaptor scripting(application);
    QStringList remoteActions;
    for (const AppController::HotKey& hotKey : AppController::hotKeys())
        remoteActions << hotKey.action;
    ActionsAdaptor actionsAdaptor(actions, remoteActions);
    // Beside the single-instance object, under the application's name on the session bus.
    scripting.registerOn(QDBusConnection::sessionBus());
    actionsAdaptor.registerOn(QDBusConnection::sessionBus());
    // The main menu, installed by the main window when it opens.
    mainMenu = std::make_unique<HVMainMenuController>(delegate, nullptr);
    delegate.setMainMenuController(mainMenu.get());
    // The first-version migration reads its transfer file with the import's version-1 reader.
    // Made only when a migration runs.
    LazyUpdatingDatabaseWindow updatingWindow;
    FirstVersionXmlImporter firstVersionReader;
    FirstVersionMigration migration(delegate, &firstVersionReader, &updatingWindow);

    LaunchServices services = launchServices();
    services.calendarIsGregorian = [&appController] { return appController.calendarIsGregorian(); };
    services.handleGregorianAlertWithMode = [&appController](int mode) {
        appController.handleGregorianAlertWithMode(mode);
    };
    services.firstVersionMigration = [&migration] { migration.run(); };
    QTimer::singleShot(0, &delegate, [&delegate, &services, &actions, &addTiming, startActions] {
        LaunchSequence launch(delegate, services);
        if (!launch.run())
            return;
        reportReady(delegate);
        addTiming = std::make_unique<HVAddTimingPopoverViewController>();
        addTiming->popover().notesView()->setMainMenuHook(mainMenuOf(delegate));
        addTiming->setCalendarLocked([&delegate] { return delegate.codds(); });
        delegate.setAddTimingPopover(addTiming.get());
        for (const QString& action : startActions)
            actions.trigger(action);
    });
    const int code = app.exec();
    // Whatever ended the event loop, the data is saved and the end recorded.
    if (!quit.hasTerminated())
        quit.computerWillShutdownRestartLogout();
    // The preferences' panes use objects of this scope (the backups).
    delegate.windows().dropPreferenceController();
    delegate.setApplicationObject(nullptr);
    delegate.setMainMenuController(nullptr);
    if (auto* panel = dynamic_cast<HVMenuBarPanelController*>(delegate.panelController()))
        panel->setAddNoteController(nullptr);
    addNote.reset();
    delegate.setAddTimingPopover(nullptr);
    addTiming.reset();
    delegate.maintenanceTick().setBackup({});
    return code;
}
