// What a sync engine reports, and the names it reports under. The sync pane, the sync
// indicator and the sync alerts read a SyncStatusSource; this program has no sync engine,
// so the only source is NoSyncEngine: never connected, no last sync, no activity. Values a
// defaults file may hold under the engine's keys (left by another build) are not read.
//
// A source may emit from any thread; readers connect with a receiver on the main thread,
// so their handlers run there.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace SyncNames {

// The connection state: hundreds name the service (1, 2, 5), the whole code the state.
inline const QString kConnectionState = QStringLiteral("HVConnectionState");
// The end of the last successful sync (the application group's defaults).
inline const QString kLastSync = QStringLiteral("HVLastSync");
inline const QString kSyncActivityDidBegin = QStringLiteral("HVSyncActivityDidBegin");
// User info "error": the error that ended the activity; absent on success.
inline const QString kSyncActivityDidEnd = QStringLiteral("HVSyncActivityDidEnd");
// The progress of a merge: activity code, phase (present or not), fraction 0.0 to 1.0.
inline const QString kMergeProgress = QStringLiteral("HVSyncMergeProgress");

} // namespace SyncNames

// An error that ended a sync activity: its domain and code.
struct SyncError
{
    QString domain;
    int code = 0;
};

class SyncStatusSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SyncStatusSource() override = default;

    virtual int connectionState() const = 0;
    virtual std::optional<QDateTime> lastSync() const = 0;

signals:
    void connectionStateChanged();
    void lastSyncChanged();
    void activityDidBegin();
    // `failed` false: the activity ended well (`error` then means nothing).
    void activityDidEnd(bool failed, const SyncError& error);
    void mergeMadeProgress(int activity, bool hasPhase, double fraction);
};

// No sync service: state 0 for ever.
class NoSyncEngine final : public SyncStatusSource
{
public:
    using SyncStatusSource::SyncStatusSource;
    int connectionState() const override { return 0; }
    std::optional<QDateTime> lastSync() const override { return std::nullopt; }
};
