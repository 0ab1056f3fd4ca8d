/*
 * Ties the global hot keys to their actions and locks the application while the calendar is not
 * Gregorian. awakeFromNib sets up the event filter, the registry's actions and the keys; the
 * destructor takes them back. The registry and the hot-key centre get their handlers from the same
 * place, actionFor. Locale changes arrive through eventFilter and end in
 * handleGregorianAlertWithMode, where m_appIsInNonGregorianMode makes sure that each change of
 * state acts once.
 */
#include "app/hotkeys/AppController.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/AppTimer.h"
#include "app/delegate/ApplicationState.h"
#include "app/delegate/MissingViews.h"
#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/CalendarLockAlert.h"
#include "app/hotkeys/CalendarProvider.h"
#include "app/hotkeys/GlobalHotKeyCenter.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "timer/TimerAddNoteRequests.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeySequence>

namespace {
const QString kShowAlertKey = QStringLiteral("showGregorianAlert");
} // namespace

const QList<AppController::HotKey>& AppController::hotKeys()
{
    // The titles are translated once, on the first call, so a translator installed after that does
    // not change them. The order of the rows matters too: actionFor picks its handlers by row
    // index.
    static const QList<HotKey> table = {
        {QStringLiteral("HVToggleTimerHotKey"), QStringLiteral("hitToggleTimerHotKey"),
         QCoreApplication::translate("AppController", "Toggle Timer")},
        {QStringLiteral("HVAddNoteHotKey"), QStringLiteral("hitAddNoteHotKey"),
         QCoreApplication::translate("AppController", "Add Note")},
        {QStringLiteral("HVToggleMenuBarPanelHotKey"), QStringLiteral("hitToggleMenuBarPanelHotKey"),
         QCoreApplication::translate("AppController", "Toggle Panel")},
        {QStringLiteral("HVToggleTimerAndAddNoteHotKey"), QStringLiteral("hitToggleTimerAndAddNoteHotKey"),
         QCoreApplication::translate("AppController", "Toggle Timer and Add Note")},
        {QStringLiteral("HVShowRecentTasksHotKey"), QStringLiteral("hitShowRecentTasksHotKey"),
         QCoreApplication::translate("AppController", "Show Recent Tasks")},
    };
    return table;
}

QString AppController::identifierForKey(const QString& defaultsKey)
{
    return QStringLiteral("values.") + defaultsKey;
}

QString AppController::gregorianAlertText(int mode)
{
    // The first sentence as the original has it; the settings it names are this desktop's.
    return mode == 1 ? tr("Horavant will become fully functional again after you switch back to the Gregorian "
                          "calendar in the region settings of your desktop.")
                     : tr("Horavant will become fully functional after you switch to the Gregorian calendar in the "
                          "region settings of your desktop.");
}

AppController::AppController(AppDelegate& delegate, GlobalHotKeyCenter* hotKeyCenter,
                             const CalendarProvider* calendar, CalendarLockAlert* alert, ActionRegistry* registry,
                             QObject* parent)
    : QObject(parent), m_delegate(delegate), m_hotKeys(hotKeyCenter), m_calendar(calendar), m_alert(alert),
      m_registry(registry)
{
}

AppController::~AppController()
{
    // The application object may already be gone when the controller is destroyed late in the
    // shutdown.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The delayed alert, the hot keys and the registry's handlers all hold `this`, so each must be
    // withdrawn before the object goes.
    Scheduler::shared().cancelAll(this);
    if (m_hotKeys)
        for (const HotKey& hotKey : hotKeys())
            m_hotKeys->unregisterHotKey(identifierForKey(hotKey.defaultsKey));
    // The actions stay listed in the registry but become unavailable.
    if (m_registry)
        for (const HotKey& hotKey : hotKeys())
            m_registry->setTrigger(hotKey.action, {});
}

std::function<void()> AppController::actionFor(const QString& action)
{
    // Runs parallel to hotKeys(): row i there must belong to handler i here, so a new or moved key
    // needs the same change in both. "HVAddNoteHotKey" and "hitAddNoteHotKey" both match row 1 and
    // give the second handler. An unknown name gives an empty function.
    const QList<std::function<void()>> actions = {
        [this] { hitToggleTimerHotKey(); }, [this] { hitAddNoteHotKey(); }, [this] { hitToggleMenuBarPanelHotKey(); },
        [this] { hitToggleTimerAndAddNoteHotKey(); }, [this] { hitShowRecentTasksHotKey(); }};
    for (qsizetype i = 0; i < hotKeys().size(); ++i)
        if (hotKeys()[i].action == action || hotKeys()[i].defaultsKey == action)
            return actions[i];
    return {};
}

void AppController::awakeFromNib()
{
    // Only the flag is reset here; the calendar itself is looked at when
    // handleGregorianAlertWithMode is called.
    m_appIsInNonGregorianMode = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // The key equivalent is left empty because the combination is the user's and goes to the
    // hot-key centre instead. Running this again replaces the entries in place, as add() goes by
    // name.
    if (m_registry)
        for (const HotKey& hotKey : hotKeys())
            m_registry->add({hotKey.action, hotKey.title, QKeySequence(), actionFor(hotKey.action)});
    for (const HotKey& hotKey : hotKeys())
        registerHotKey(hotKey.defaultsKey);
}

bool AppController::registerHotKey(const QString& defaultsKey)
{
    if (!m_hotKeys)
        return false;
    const QString identifier = identifierForKey(defaultsKey);
    // The old registration goes before the default is read, so each early return below leaves the
    // key unregistered. Calling this after the default has changed is therefore enough to move,
    // set or clear a hot key.
    m_hotKeys->unregisterHotKey(identifier);
    const QVariant stored = UserDefaults::standard().objectForKey(defaultsKey);
    // No value or an empty text is the normal state of an unset hot key, so it is not logged,
    // unlike a value that cannot be read.
    if (!stored.isValid() || stored.isNull() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty()))
        return false;
    // Only the portable text form is read; another form (a dictionary of the other
    // platform's key codes) names no key here.
    const QKeySequence combination = stored.typeId() == QMetaType::QString
                                         ? QKeySequence::fromString(stored.toString(), QKeySequence::PortableText)
                                         : QKeySequence();
    // Both tests are needed: text that Qt cannot parse may come back as a sequence holding
    // Key_unknown rather than as an empty one. "Ctrl+Alt+T" passes with the key T; a stored
    // dictionary became an empty sequence above and stops here.
    if (combination.isEmpty() || combination[0].key() == Qt::Key_unknown) {
        qWarning().noquote() << "The hot key" << defaultsKey << "holds no key combination:" << stored;
        return false;
    }
    // The handler is looked up by the defaults key here and by the action name in awakeFromNib;
    // actionFor accepts either.
    const bool registered = m_hotKeys->registerHotKey(identifier, combination, actionFor(defaultsKey));
    if (!registered)
        qWarning().noquote() << "The hot key" << combination.toString() << "for" << defaultsKey
                             << "could not be registered";
    return registered;
}

// ---- Actions ----------------------------------------------------------------------------------

void AppController::hitToggleTimerHotKey()
{
    // The context, the view and the selected UUID may each be missing. Any such gap leaves the
    // task null, which ends in the same refusal sound as a task that has children.
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    StatusItemViewInterface* view = m_delegate.statusItemViewForPanelController();
    const QString uuid = view ? view->currentSelectedTaskUUID() : QString();
    HVCDTask* task = context && !uuid.isEmpty() ? HVCDTask::getCoreDataTaskWithUUID(uuid, context) : nullptr;
    if (!task || task->hasChildren()) {
        Feedback::shared().playRefusalSound();
        return;
    }
    AppTimer::toggleTask(m_delegate, task, 0.0, HVTimerControllerOSX::AddNoteOverride::AsUsual, false, true);
}

void AppController::hitAddNoteHotKey()
{
    // Without an add-note controller the request is handed to MissingViews under the name of the
    // panel.
    if (TimerAddNoteRequests* addNote = m_delegate.addNoteController())
        addNote->openAddTimingNotePanelWithType(HVAddNoteType::ExplicitRequest, nullptr, false);
    else
        MissingViews::refuse(QStringLiteral("Add note"), MissingViews::AddNotePanel);
}

void AppController::hitToggleMenuBarPanelHotKey()
{
    m_delegate.togglePanel();
}

void AppController::hitToggleTimerAndAddNoteHotKey()
{
    // Unlike hitToggleTimerHotKey, this does not depend on the status item: the task comes from
    // the data, and the note is forced instead of following the usual rule.
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    HVCDTask* task = context ? HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(context) : nullptr;
    // No such task: the toggle refuses with the refusal sound.
    AppTimer::toggleTask(m_delegate, task, 0.0, HVTimerControllerOSX::AddNoteOverride::ForcedNote, false, true);
}

void AppController::hitShowRecentTasksHotKey()
{
    // Without a status item view the key does nothing, not even a sound.
    if (StatusItemViewInterface* view = m_delegate.statusItemViewForPanelController())
        view->showRecentTasks();
}

// ---- The calendar lock ----------------------------------------------------------------------

bool AppController::calendarIsGregorian() const
{
    // Asked afresh on each call and never cached, so a provider whose answer changes is noticed at
    // the next check.
    return (m_calendar ? *m_calendar : CalendarProvider::system()).isGregorian();
}

bool AppController::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of the other objects in the main thread
    // too; the test on `watched` keeps a locale change from being handled once more for every
    // widget. The event is always passed on.
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance())
        currentLocaleDidChange();
    return QObject::eventFilter(watched, event);
}

void AppController::currentLocaleDidChange()
{
    handleGregorianAlertWithMode(1);
}

void AppController::handleGregorianAlertWithMode(int mode)
{
    // Only a change of state does anything. Locked at launch with mode 0, a later locale change to
    // another non-Gregorian calendar matches neither branch: the alert is not scheduled again and
    // keeps its launch text.
    const bool gregorian = calendarIsGregorian();
    if (!gregorian && !m_appIsInNonGregorianMode) {
        if (m_delegate.mainWindowIsOpen())
            m_delegate.closeMainWindow();
        m_delegate.setCodds(true);
        m_appIsInNonGregorianMode = true;
        m_gregorianAlertAddtlText = gregorianAlertText(mode);
        // The text is stored beforehand because showGregorianAlert reads it when the delay is
        // over. The key lets the unlocking branch cancel this call.
        Scheduler::shared().scheduleAfter(this, kShowAlertKey, kShowAlertDelay, [this] { showGregorianAlert(); });
    } else if (gregorian && m_appIsInNonGregorianMode) {
        // Covers both stages of the alert: a switch back after 0.2 s cancels the pending call, so
        // no window appears; a later one closes the window that is already open.
        Scheduler::shared().cancel(this, kShowAlertKey);
        closeGregorianAlertWindow();
        m_appIsInNonGregorianMode = false;
        m_delegate.setCodds(false);
    }
}

void AppController::showGregorianAlert()
{
    // The lock does not depend on the window: without one it still holds, and the text goes to the
    // log.
    if (!m_alert) {
        qWarning().noquote() << "The calendar is not the Gregorian one:" << m_gregorianAlertAddtlText;
        return;
    }
    m_alert->show(m_gregorianAlertAddtlText);
    ApplicationState::shared().activateIgnoringOtherApps();
}

void AppController::closeGregorianAlertWindow()
{
    // The user may have closed the alert long before the lock is lifted.
    if (m_alert && m_alert->isVisible())
        m_alert->close();
}
