/*
 * Turns the signals of a sync source into one SyncPaneDisplay and emits displayChanged after
 * updating it. The connection state sets the whole picture, while merge progress, a new last sync
 * and the start or end of an activity adjust parts of it. Progress and spinner exclude each other:
 * a progress report stops the spinner and starts a delay, and if the delay runs out before the
 * next report the spinner returns.
 */
#include "preferences/HVSyncController.h"

#include "platform/Scheduler.h"

#include <QLocale>

QString HVSyncController::lastSyncLabel(const QDateTime& lastSync, const QLocale& locale)
{
    return QStringLiteral("Connected - Last sync: %1")
        .arg(locale.toString(lastSync.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             locale.toString(lastSync.time(), QLocale::ShortFormat));
}

HVSyncController::HVSyncController(const SyncStatusSource& source, QObject* parent) : QObject(parent), m_source(source)
{
    m_display.label = kNotConnected;
    // Reads the current state once, since the source signals only later changes. Nobody can be
    // connected to displayChanged yet, so a view has to read display() itself at the start.
    connectionStateChanged();
    // Queued when the source emits on another thread: the display changes on this one.
    connect(&source, &SyncStatusSource::connectionStateChanged, this, &HVSyncController::connectionStateChanged);
    connect(&source, &SyncStatusSource::lastSyncChanged, this, &HVSyncController::lastSyncChanged);
    connect(&source, &SyncStatusSource::mergeMadeProgress, this, &HVSyncController::mergeMadeProgress);
    connect(&source, &SyncStatusSource::activityDidBegin, this, &HVSyncController::syncActivityDidBegin);
    connect(&source, &SyncStatusSource::activityDidEnd, this, &HVSyncController::syncActivityDidEnd);
}

// The delayed call captures `this` and must not outlive the controller.
HVSyncController::~HVSyncController() { Scheduler::shared().cancelAll(this); }

bool HVSyncController::timerPending() const { return Scheduler::shared().isScheduled(this, kTimerKey); }

void HVSyncController::stopSpinner()
{
    if (m_display.indeterminate) {
        m_display.animating = false;
        m_display.indeterminate = false;
    }
}

void HVSyncController::startSpinner()
{
    if (!m_display.indeterminate) {
        m_display.animating = true;
        m_display.indeterminate = true;
    }
}

void HVSyncController::cancelTimer() { Scheduler::shared().cancel(this, kTimerKey); }

void HVSyncController::changed() { emit displayChanged(); }

void HVSyncController::connectionStateChanged()
{
    const int s = m_source.connectionState();
    // The hundreds digit selects the popup entry: 203 gives 2 and entry 2, 503 gives 5 and entry
    // 3, and 2 gives 0 and entry 0.
    const int service = s / 100;
    m_display.popupIndex = service == 1 ? 1 : service == 5 ? 3 : service == 2 ? 2 : 0;
    SyncPaneDisplay& d = m_display;
    switch (s) {
    case 2:
        d.forceSyncEnabled = false;
        d.popupEnabled = false;
        d.theme = 3;
        d.value = 1.0;
        d.label = kDisconnecting;
        startSpinner();
        changed();
        // Returns early so that the popup stays disabled; the other states pass the line after the
        // switch that enables it.
        return;
    case 100:
    case 200:
    case 500: {
        cancelTimer();
        stopSpinner();
        d.value = 1.0;
        d.theme = 2;
        // Always a label of this state: the last sync when there is one, else "Connected".
        const std::optional<QDateTime> last = m_source.lastSync();
        // Remembered so that lastSyncChanged ignores a signal for the time already shown; 0.0
        // stands for no last sync.
        m_previousLastSync = last ? double(last->toSecsSinceEpoch()) : 0.0;
        d.label = last && s != 500 ? lastSyncLabel(*last, QLocale()) : kConnected;
        d.forceSyncEnabled = true;
        break;
    }
    // Theme and value stay as the previous state left them.
    case 101:
    case 203:
    case 503:
        d.forceSyncEnabled = true;
        cancelTimer();
        stopSpinner();
        d.label = kConnected;
        break;
    case 102:
    case 202:
    case 502:
        d.theme = 3;
        startSpinner();
        d.value = 1.0;
        d.animating = true;
        d.label = kConnecting;
        d.forceSyncEnabled = false;
        break;
    case 104:
    case 204:
        d.forceSyncEnabled = true;
        cancelTimer();
        stopSpinner();
        d.value = 1.0;
        d.theme = 6;
        d.label = kNetworkUnavailable;
        break;
    // An unlisted state such as 199 has already selected entry 1 above, so the popup is put back
    // to 0 here.
    default:
        d.popupIndex = 0;
        d.value = 0.0;
        d.theme = 3;
        d.forceSyncEnabled = false;
        // A pending spinner would turn "Not connected" into one.
        cancelTimer();
        stopSpinner();
        d.label = kNotConnected;
        break;
    }
    d.popupEnabled = true;
    changed();
}

void HVSyncController::lastSyncChanged()
{
    const std::optional<QDateTime> last = m_source.lastSync();
    const double t = last ? double(last->toSecsSinceEpoch()) : 0.0;
    // Compares whole seconds. A new time is remembered in every state, but the label changes only
    // in states 100 and 200.
    if (t == m_previousLastSync)
        return;
    m_previousLastSync = t;
    const int s = m_source.connectionState();
    if ((s == 100 || s == 200) && last) {
        m_display.label = lastSyncLabel(*last, QLocale());
        changed();
    }
}

// Activity 300 counts only with a phase, activity 100 only while popup entry 2 is selected, and
// other activities are ignored.
void HVSyncController::mergeMadeProgress(int activity, bool hasPhase, double fraction)
{
    if (activity == 300) {
        if (!hasPhase)
            return;
    } else if (activity == 100) {
        if (m_display.popupIndex != 2)
            return;
        m_display.label = kConnecting;
    } else {
        return;
    }
    m_display.value = fraction;
    cancelTimer();
    stopSpinner();
    // Each report replaces the pending call. With 0.4 at 0 s and 0.5 at 4 s, the spinner starts at
    // 10 s, not at 6 s. A finished merge (1.0) schedules nothing.
    if (fraction < 1.0)
        Scheduler::shared().scheduleAfter(this, kTimerKey, kIndeterminateDelay, [this] { setProgressBarIndeterminate(); });
    changed();
}

void HVSyncController::setProgressBarIndeterminate()
{
    m_display.indeterminate = true;
    m_display.animating = true;
    changed();
}

// Only the bar is emptied; label, theme and spinner keep their state.
void HVSyncController::syncActivityDidBegin()
{
    m_display.value = 0.0;
    changed();
}

// Domain and code are tested together: code 3 in CKErrorDomain gives the network label, while code
// 3 in NSURLErrorDomain falls through to the last branch. The timer is cancelled first, or a
// spinner could replace the final result.
void HVSyncController::syncActivityDidEnd(bool failed, const SyncError& e)
{
    cancelTimer();
    stopSpinner();
    m_display.value = 1.0;
    if (!failed) {
        m_display.theme = 2;
        m_display.label = kConnected;
        m_display.forceSyncEnabled = true;
    } else if ((e.domain == QLatin1String("CKErrorDomain") && (e.code == 3 || e.code == 4)) ||
               (e.domain == QLatin1String("NSURLErrorDomain") && (e.code == -1009 || e.code == -1004))) {
        m_display.theme = 6;
        m_display.label = kNetworkUnavailable;
        m_display.forceSyncEnabled = true;
    } else if (e.domain == QLatin1String("NSCocoaErrorDomain") && (e.code == 1560 || e.code == 1570)) {
        m_display.theme = 6;
        m_display.label = kResynching;
        m_display.forceSyncEnabled = false;
    } else {
        m_display.theme = 3;
        m_display.label = kUnableToSync;
        m_display.forceSyncEnabled = true;
    }
    changed();
}
