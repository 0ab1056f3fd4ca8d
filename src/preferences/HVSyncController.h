// The Cloud Sync pane's state, without widgets: the connection state, the last sync, merge
// progress and the end of sync activities turned into what the pane shows (the service
// popup, the status bar's theme, value, spinner and label, the force-sync button). It reads
// a SyncStatusSource; the source's signals may come from any thread and are handled on the
// main thread. A merge that makes no progress for 6 s turns the bar into a spinner (the
// Scheduler's delayed call). SyncPane draws what `display()` holds.
//
// Bar themes: 2 green, 3 red, 6 yellow. Main thread only.
#pragma once

#include "app/interfaces/SyncStatusSource.h"

#include <QObject>

struct SyncPaneDisplay
{
    int popupIndex = 0;     // 0 none, 1, 2, 3 the services
    bool popupEnabled = true;
    bool forceSyncEnabled = false;
    QString label;
    int theme = 3;
    double value = 0.0;
    bool indeterminate = false;
    bool animating = false;
    bool operator==(const SyncPaneDisplay&) const = default;
};

class HVSyncController : public QObject
{
    Q_OBJECT
public:
    static constexpr double kIndeterminateDelay = 6.0;
    static inline const QString kTimerKey = QStringLiteral("setProgressBarIndeterminate");

    // The labels.
    static inline const QString kNotConnected = QStringLiteral("Not connected");
    static inline const QString kConnected = QStringLiteral("Connected");
    static inline const QString kConnecting = QStringLiteral("Connecting...");
    static inline const QString kDisconnecting = QStringLiteral("Disconnecting...");
    static inline const QString kNetworkUnavailable = QStringLiteral("Network unavailable, will sync when back online.");
    static inline const QString kResynching = QStringLiteral("Resynching");
    static inline const QString kUnableToSync = QStringLiteral("Unable to sync, trying again in a few seconds.");
    // "Connected - Last sync: " and the date in the short date and time styles of `locale`.
    static QString lastSyncLabel(const QDateTime& lastSync, const QLocale& locale);

    explicit HVSyncController(const SyncStatusSource& source, QObject* parent = nullptr);
    ~HVSyncController() override;

    const SyncPaneDisplay& display() const { return m_display; }
    bool timerPending() const;

    void connectionStateChanged();
    void lastSyncChanged();
    void mergeMadeProgress(int activity, bool hasPhase, double fraction);
    void syncActivityDidBegin();
    void syncActivityDidEnd(bool failed, const SyncError& error);
    void setProgressBarIndeterminate();

signals:
    void displayChanged();

private:
    void stopSpinner();
    void startSpinner();
    void cancelTimer();
    void changed();

    const SyncStatusSource& m_source;
    SyncPaneDisplay m_display;
    double m_previousLastSync = 0.0;
};
