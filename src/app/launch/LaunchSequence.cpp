#include "app/launch/LaunchSequence.h"

#include "app/delegate/AppDelegate.h"
#include "app/launch/CrashRecovery.h"
#include "app/tasklists/HVConsideredTasks.h"
#include "app/delegate/HVUserDefaults.h"
#include "app/lifecycle/MaintenanceTick.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVDeviceUDID.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/timings/HVTimingSupport.h"
#include "model/records/HVUserUID.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Alerts.h"
#include "platform/AppPaths.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/colours/HVColorManager.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LaunchSequence", text);
}

const QString kNewDay = QStringLiteral("HVNewDay");
const QString kOpenMainWindowKey = QStringLiteral("openMainWindow");
const QString kCheckStoreKey = QStringLiteral("checkStore");
constexpr double kCheckStoreDelay = 2.0;

} // namespace

LaunchSequence::LaunchSequence(AppDelegate& delegate, LaunchServices services)
    : m_delegate(delegate), m_services(std::move(services))
{
}

bool LaunchSequence::run()
{
    if (!versionCheck())
        return false;
    if (!moveOlderStore())
        return false;
    resetDelegateState();
    if (!calendarIsGregorian()) {
        if (m_services.handleGregorianAlertWithMode) {
            m_services.handleGregorianAlertWithMode(0);
        } else {
            m_delegate.setCodds(true);
            qWarning() << "The calendar is not the Gregorian one: timers are locked";
        }
    }

    // 5. The store and the preferences record (a first start saves the new record here,
    // before any controller exists).
    if (!m_delegate.buildStoreStack(m_services.storePath))
        return false;
    m_delegate.loadPreferences();
    // The sets of the current periods' days and no older ones: the first screen's period
    // totals are summed from them; the all-time totals wait for the history's worker,
    // started below, rather than read the history here. Before the first frame only the
    // days a total asks for are read (today's, for a panel on today); the whole window
    // once the frame is on screen.
    const HVHistoryTotals::Window window = HVHistoryTotals::currentPeriods(
        HVTimingSupport::newDayHour(m_delegate.managedObjectContext()));
    HVHistoryTotals& history = m_delegate.managedObjectContext()->historyTotals();
    history.deferWindow(window);
    history.setPending(true);

    const bool existed = HVUserDefaults2::exists();
    m_firstStart = !existed;
    if (existed)
        repairUserDefaults();
    updateOriginNames();
    makeControllers();
    if (!UserDefaults::standard().hasKey(HVDefaultsKey::ShowTasks))
        HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    m_delegate.maintenanceTick().start();
    HVColorManager::sharedColorManager();
    if (m_services.firstVersionMigration)
        m_services.firstVersionMigration();
    m_delegate.setAllowTogglePanel(true);

    // 14. The repairs and the history's sums on workers, once the first frame is on screen:
    // their reads of the whole store would otherwise share the processor with it.
    m_delegate.startLaunchWorkAfterFirstFrame(m_services.repairs.value_or(LaunchRepairPass::standardRepairs()),
                                              m_services.repairMode,
                                              window);
    // 15. Timers left running by a crash.
    CrashRecovery::run(m_delegate, calendarIsGregorian());
    if (m_delegate.quitCoordinator().hasTerminated())
        return false;
    HVUserDefaults2::setDidQuitProperly(false);
    // On disk now: a crash from here on must find it cleared.
    UserDefaults::standard().synchronize();

    if (m_firstStart)
        m_delegate.togglePanel();
    moveLegacyNewDayHour();
    if (HVUserDefaults2::openMainWindowAtStart())
        Scheduler::shared().scheduleAfter(&m_delegate, kOpenMainWindowKey, kOpenMainWindowDelay,
                                          [delegate = &m_delegate] { delegate->openMainWindow(); });
    // The check of the whole store file, on a worker once the first window is up.
    Scheduler::shared().scheduleAfter(&m_delegate, kCheckStoreKey, kCheckStoreDelay,
                                      [delegate = &m_delegate] { delegate->checkStoreInBackground(); });
    return true;
}

bool LaunchSequence::versionCheck()
{
    const qint64 bundle = m_services.bundleVersion;
    m_delegate.setBundleVersion(bundle);
    const qint64 stored = HVUserDefaults2::versionNumber();
    if (stored < bundle) {
        if (stored < 1500 && !HVUserDefaults2::autoBackupEnabled()) {
            HVUserDefaults2::setAutoBackupEnabled(true);
            HVUserDefaults2::setAutoBackupCount(4);
            UserDefaults::standard().removeObjectForKey(HVUserDefaults::kAutoBackupLocationData);
        }
        HVUserDefaults2::setVersionNumber(bundle);
    } else if (stored > bundle) {
        AlertRequest alert;
        alert.title = QStringLiteral("Horavant");
        alert.message = tr("You are running an outdated version of Horavant.");
        alert.informativeText = tr("Please use the latest version available.");
        alert.buttons = {tr("Quit")};
        Alerts::shared().runModal(alert);
        if (m_delegate.quitCoordinator().quitExplicitly() == QuitCoordinator::Answer::Now)
            return false;
    }
    return true;
}

bool LaunchSequence::moveOlderStore()
{
    const QString current = AppPaths::groupApplicationFilesDirectory();
    const QString old = AppPaths::oldGroupApplicationFilesDirectory();
    const OlderStoreMove::Result result = OlderStoreMove::run(current, old, m_services.storeMover);
    if (result.outcome == OlderStoreMove::Outcome::Moved)
        qInfo().noquote() << "Moved the data of an older release into" << current;
    if (result.outcome != OlderStoreMove::Outcome::Failed)
        return true;
    // Nothing new is made before the user knows where the data is.
    Alerts::shared().runModal(OlderStoreMove::failureAlert(result, current, old));
    m_delegate.terminate(EXIT_FAILURE);
    return false;
}

void LaunchSequence::resetDelegateState()
{
    m_delegate.resetLaunchState();
}

bool LaunchSequence::calendarIsGregorian() const
{
    return !m_services.calendarIsGregorian || m_services.calendarIsGregorian();
}

void LaunchSequence::repairUserDefaults()
{
    UserDefaults& defaults = UserDefaults::standard();
    HVUserDefaults2::fixUserDefaults();
    HVUserDefaults2::setMenuBarSearchTerm(QStringLiteral(""));
    const QVariant duration = defaults.objectForKey(HVDefaultsKey::MenuBarCustomDuration);
    if (duration.typeId() == QMetaType::QString) {
        const QString text = duration.toString();
        const qint64 number = text == QLatin1String("this week")      ? 1
                              : text == QLatin1String("this month")   ? 2
                              : text == QLatin1String("this year  ") ? 3
                                                                       : 0;
        defaults.setInteger(number, HVDefaultsKey::MenuBarCustomDuration);
    }
    defaults.synchronize();
}

void LaunchSequence::updateOriginNames()
{
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    const UserDefaults& defaults = UserDefaults::standard();
    // Not saved here: the next save of the main context takes them.
    if (defaults.stringForKey(HVDefaultsKey::DeviceName).isEmpty())
        HVCDOrigin::writeDeviceName(HVDeviceUDID::localizedHostName(), context);
    if (defaults.stringForKey(HVDefaultsKey::UserName).isEmpty())
        HVCDOrigin::writeUserName(HVUserUID::fullUserName(), context);
}

void LaunchSequence::makeControllers()
{
    if (m_services.timerController)
        m_delegate.adoptTimerController(m_services.timerController(m_delegate));
    const ViewFactories& factories = m_delegate.viewFactories();
    if (factories.menubarController)
        m_delegate.adoptMenubarController(factories.menubarController(m_delegate));
    if (!m_delegate.menubarController())
        qInfo() << "There is no status item in this version yet";
    if (factories.panelController)
        m_delegate.adoptPanelController(factories.panelController(m_delegate));
    if (!m_delegate.panelController())
        qInfo() << "There is no menu-bar panel in this version yet";
    // The one list of considered tasks for the whole run (the date picker's state lends it
    // out); the program's own unless a factory makes another.
    if (factories.consideredTasks)
        m_delegate.adoptConsideredTasks(factories.consideredTasks(m_delegate));
    else
        m_delegate.adoptConsideredTasks(std::make_unique<HVConsideredTasks>(m_delegate.managedObjectContext()));
    m_delegate.setMainWindowIsOpen(false);
    m_delegate.setAllowCloseMainWindow(true);
    m_delegate.startWatchingDisplays();
}

void LaunchSequence::moveLegacyNewDayHour()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.hasKey(kNewDay))
        return;
    const qint64 hour = defaults.integerForKey(kNewDay);
    if (hour > 0)
        HVCDPreferences::setNewDayTo(qint32(hour), m_delegate.managedObjectContext());
    defaults.removeObjectForKey(kNewDay);
    defaults.synchronize();
}
