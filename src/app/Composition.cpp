/*
 * Puts the application together and runs it until the final save. prepareDisplay must come before
 * the QApplication is built, since Qt reads the platform there; it returns an error text, or an
 * empty string when the start may go on. run then creates the delegate, hands it the view
 * factories, connects the requests to end or come forward, and queues the launch. Signals, a
 * session end and a plain return from the event loop all lead to the same shutdown call on the
 * QuitCoordinator.
 */
#include "app/Composition.h"

#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "app/HVAboutWindowController.h"
#include "app/LaunchSequence.h"
#include "app/LogindPowerEvents.h"
#include "app/ProgramEntry.h"
#include "app/QuitCoordinator.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/TimerControllerAdapter.h"
#include "app/TimersRunningOnQuitWindow.h"
#include "mainwindow/HVMainWindowController.h"
#include "menubar/StatusItemFactory.h"
#include "menubar/StatusItemSleepWatch.h"
#include "model/HVCDTask.h"
#include "model/HVCDTiming.h"
#include "platform/AppPaths.h"
#include "timer/HVTimerControllerOSX.h"
#include "timer/IdleSource.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDebug>
#include <QSessionManager>
#include <QTimer>

namespace {

// The views of the other folders join here as they are built (status item, panel, main
// window, preferences, date picker, considered tasks).
ViewFactories viewFactories()
{
    ViewFactories factories;
    factories.menubarController = [](AppDelegate& delegate) { return makeStatusItemController(delegate); };
    factories.aboutWindow = [] { return std::make_unique<HVAboutWindowController>(); };
    factories.timersRunningWindow = [] { return std::make_unique<TimersRunningOnQuitWindow>(); };
    factories.mainWindowController = [](AppDelegate& delegate) {
        return std::make_unique<HVMainWindowController>(delegate);
    };
    return factories;
}

LaunchServices launchServices()
{
    LaunchServices services;
    services.bundleVersion = AppVersion::kBundleVersion;
    // AppTimer::controller looks for this adapter type by dynamic_cast, so without the wrapper its
    // callers would find no timer.
    services.timerController = [](AppDelegate& delegate) {
        return std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(&delegate, &delegate, IdleSource::chooseSystemSource()));
    };
    return services;
}

void reportReady(AppDelegate& delegate)
{
    HVManagedObjectContext* context = delegate.managedObjectContext();
    qInfo().noquote() << QStringLiteral("Horavant %1 runs with the store %2: %3 tasks, %4 running timers")
                             .arg(QCoreApplication::applicationVersion(), AppPaths::storePath())
                             .arg(HVCDTask::numberOfTasks_inContext(context))
                             .arg(HVCDTiming::numberOfRunningTimings_inContext(context));
}

} // namespace

QString Composition::prepareDisplay()
{
    // An empty value counts as unset. With QT_QPA_PLATFORM=wayland nothing is changed and DISPLAY
    // is not looked at; with it unset and DISPLAY=:0, xcb is chosen.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return QString(); // the user's choice
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("Horavant needs a display: no X display is set (DISPLAY is empty).");
    // An X11 client, also under XWayland: panel placement, hot keys and idle time need it.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return QString();
}

int Composition::run(QApplication& app, SingleInstance& instance)
{
    ProgramEntry::prepareDefaults();
    // Locals are destroyed in reverse order: power and terminationSignals outlive the delegate,
    // and sleepWatch, which uses both power and the delegate, goes before them.
    LogindPowerEvents power(QDBusConnection::systemBus());
    TerminationSignals terminationSignals;
    AppDelegate delegate;
    delegate.setViewFactories(viewFactories());
    QuitCoordinator& quit = delegate.quitCoordinator();

    // The delegate is the context object of these connections, so they end with it.
    QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, [&quit](int number) {
        qInfo() << "Signal" << number << "received: saving and ending";
        quit.computerWillShutdownRestartLogout();
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&quit](QSessionManager&) { quit.computerWillShutdownRestartLogout(); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     [&delegate] { delegate.activateFromOutside(); });
    delegate.watchPowerEvents(&power);
    StatusItemSleepWatch sleepWatch(&power, [&delegate] { return statusItemModelOf(delegate); });

    const LaunchServices services = launchServices();
    // The zero delay runs the launch once exec has started, because a quit asked for before that
    // would have no effect. The lambda holds services by reference, so that local must live until
    // exec returns.
    QTimer::singleShot(0, &delegate, [&delegate, &services] {
        LaunchSequence launch(delegate, services);
        if (launch.run())
            reportReady(delegate);
    });
    const int code = app.exec();
    // Whatever ended the event loop, the data is saved and the end recorded.
    if (!quit.hasTerminated())
        quit.computerWillShutdownRestartLogout();
    return code;
}
