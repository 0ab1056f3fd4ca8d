// One import or restore of a checked file, owned by the composition root (closing the
// preferences window never ends it):
//
// - the file's bytes (read once, checked by XmlImportCheck) are read by the reader of their
//   version in a private child context of the main context, on the child's thread; a
//   restore first deletes every timing, task and timing set there, not in the main context,
//   so nothing of it can be saved by a timer toggle or the tick while the file is read;
// - only a read that went through is repaired and pushed into the main context (an import
//   as one undo group "Import Horavant Data"; a restore without undo registration, the
//   history cleared once it is saved) and saved (ImportCommit: the child works out its
//   changes on its thread, the push and the save are one main-thread call);
// - a read error discards the child (the main context never saw anything); a failed save
//   rolls the main context back and drops the import's undo group: the store and the
//   history stay as they were;
// - progress: an atomic count the reader raises, shown by a 50 ms main-thread timer.
//
// The automatic refresh is off while a run goes; at its end the whole interface is
// refreshed once. Main thread.
#pragma once

#include "exchange/import/ImportCommit.h"
#include "exchange/import/XmlImportReader.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

class AppDelegate;
class HVManagedObjectContext;

class XmlImportRun : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Import, Restore };
    struct Result
    {
        Mode mode = Mode::Import;
        bool success = false;
        ImportCounts counts;
        QString message;         // "Horavant data successfully imported!", ...
        QString informativeText; // the counts, or "No changes have been made."
        QString detail;          // why it failed, for the log
        using Phases = ImportCommit::Phases;
        Phases phases;
    };

    explicit XmlImportRun(AppDelegate& delegate, QObject* parent = nullptr);
    ~XmlImportRun() override;

    // Starts reading `bytes` (a file of `version` whose check counted `records`); false when
    // a run is going already.
    bool start(const QByteArray& bytes, int version, Mode mode, qint64 records);
    bool isRunning() const { return m_running; }
    qint64 progress() const { return m_progress ? m_progress->load() : 0; }
    qint64 maximum() const { return m_maximum; }

    // Deletes every task, timing, timing set and origin (the preferences records stay) in
    // one save, all or nothing, and empties the undo history; the interface is refreshed
    // 0.3 s later. False when the save failed (nothing changed).
    static bool clearAllData(AppDelegate& delegate);

    // The texts of a result.
    static Result describe(Mode mode, bool success, const ImportCounts& counts);
    // The reader of `version` over `target`.
    static std::unique_ptr<XmlImportReader> readerFor(int version, ImportTarget& target, bool merging,
                                                      std::atomic<qint64>* progress);

    // Runs a test's code once the child has read the file (a timer toggle, a tick), on the
    // main thread in the same call as the push and the save, ahead of the push.
    void setBeforePushForTesting(std::function<void()> hook) { m_beforePush = std::move(hook); }

signals:
    void progressChanged(qint64 value, qint64 maximum);
    void finished(const XmlImportRun::Result& result);

private:
    void finish(bool success, const ImportCounts& counts, const QString& detail);

    AppDelegate& m_delegate;
    std::unique_ptr<HVManagedObjectContext> m_child;
    std::shared_ptr<std::atomic<qint64>> m_progress;
    QTimer m_progressTimer;
    qint64 m_maximum = 0;
    Mode m_mode = Mode::Import;
    bool m_running = false;
    std::function<void()> m_beforePush;
    Result::Phases m_phases;
};
