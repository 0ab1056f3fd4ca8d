/*
 * Brings a read error from whichever thread met it to a single alert on the guard's own thread.
 * The handlers installed by watch() lead to storeReadFailed(), which schedules present() through
 * the event loop. An atomic state moves from None to Unseen to Seen and never back, which both
 * limits the alert to one and tells other threads whether saving is held.
 */
#include "app/store/StoreReadGuard.h"

#include "app/delegate/AppDelegate.h"
#include "platform/Scheduler.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QThread>

#include <cstdlib>

namespace {

const QString kReadErrorKey = QStringLiteral("presentReadError");

// The guard's texts, in its own translation context (the class has no Q_OBJECT of its own).
QString translated(const char* text)
{
    return QCoreApplication::translate("StoreReadGuard", text);
}

} // namespace

StoreReadGuard::StoreReadGuard(Actions actions, QObject* parent) : QObject(parent), m_actions(std::move(actions)) {}

StoreReadGuard::~StoreReadGuard()
{
    // The order matters: the worker still uses its coordinator and may report through the handler,
    // so it is joined first. Then the handlers, which capture this guard, are removed, and last an
    // alert still waiting in the scheduler is cancelled.
    waitForFileCheck();
    for (PersistentStoreCoordinator* coordinator : std::as_const(m_watched))
        coordinator->setReadErrorHandler({});
    Scheduler::shared().cancelAll(this);
}

void StoreReadGuard::watch(PersistentStoreCoordinator* coordinator)
{
    if (!coordinator || m_watched.contains(coordinator))
        return;
    m_watched.append(coordinator);
    coordinator->setReadErrorHandler([this](const StoreError& error) { storeReadFailed(error); });
}

void StoreReadGuard::storeReadFailed(const StoreError& error)
{
    qCritical().noquote() << "Reading the store failed:" << error.filePath << error.message;
    // Only the change from None succeeds, so of two threads failing together exactly one schedules
    // the alert. Saving is held from this moment, before the alert appears.
    int expected = None;
    if (!m_state.compare_exchange_strong(expected, Unseen))
        return; // shown once
    // The error is captured by copy, because the alert runs after the caller's reference may be
    // gone.
    const auto schedule = [this, error] {
        Scheduler::shared().scheduleAfter(this, kReadErrorKey, 0, [this, error] { present(error); });
    };
    if (QThread::currentThread() == thread())
        schedule();
    else
        QMetaObject::invokeMethod(this, schedule, Qt::QueuedConnection);
}

AlertRequest StoreReadGuard::readErrorAlert(const StoreError& error)
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = translated("There was a problem reading the database.");
    request.informativeText =
        translated("Don't worry it's not your fault! ") + QStringLiteral("\n\n")
        + translated("Part of the data file could not be read, so Horavant may show less than was saved. Nothing is saved "
             "until you choose: Quit leaves the data file as it is (you can restore it from a backup); Continue "
             "goes on with what could be read and saves again. Please keep the error information below. You can "
             "contact the developer and send it to ")
        + AppDelegate::kSupportAddress + translated(". Thank you!");
    request.detail = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(error.filePath), error.message);
    request.buttons = {translated("Quit"), translated("Continue")};
    return request;
}

AlertRequest StoreReadGuard::journalSetAsideAlert(const StoreError& notice)
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = translated("A journal beside the data file belonged to another data file and was set aside.");
    request.informativeText = notice.message;
    return request;
}

void StoreReadGuard::present(const StoreError& error)
{
    const int answer = Alerts::shared().runModal(readErrorAlert(error));
    // The answer is an index into the buttons of readErrorAlert(), so Quit must stay first there.
    // The state remains Unseen on this path, which keeps saving held.
    if (answer == 0) {
        qCritical().noquote() << "Unresolved read error" << error.filePath << error.message;
        if (m_actions.terminate)
            m_actions.terminate(EXIT_FAILURE);
        return;
    }
    // Set before resumeSaving, or savesHeld() would still be true during the save it starts.
    m_state = Seen;
    if (m_actions.resumeSaving)
        m_actions.resumeSaving();
}

void StoreReadGuard::checkFileInBackground(PersistentStoreCoordinator* coordinator)
{
    // Assigning to a thread that is still joinable would terminate the process, so a second call
    // returns here.
    if (!coordinator || m_check.joinable())
        return;
    m_check = std::thread([coordinator] { coordinator->quickCheck(); });
}

void StoreReadGuard::waitForFileCheck()
{
    if (m_check.joinable())
        m_check.join();
}
