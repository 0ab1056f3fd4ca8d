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
// - progress: an atomic count the reader raises, shown by a 50 ms main-thread timer;
// - a file can be read ahead of its run, while it is checked and while the user decides
//   (readAhead): its child reads and repairs it then, and the run only pushes and saves,
//   unless the main context changed meanwhile, when the run reads the file again.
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
#include <vector>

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
        bool tookReadAhead = false; // the records were those read ahead (readAhead)
    };

    explicit XmlImportRun(AppDelegate& delegate, QObject* parent = nullptr);
    ~XmlImportRun() override;

    // Starts reading `bytes` (a file of `version` whose check counted `records`); false when
    // a run is going already. A read ahead of the same bytes, version and mode is taken
    // (waited for while it still reads) when the main context has not changed since it
    // began; any other is dropped.
    bool start(const QByteArray& bytes, int version, Mode mode, qint64 records);

    // Reading a chosen file before its run is started: a file is checked before the user can
    // start its run (and a restore passes its warning first), and meanwhile a child context
    // of its own can read and repair it on its thread, nothing reaching the main context.
    // Starts that for `bytes` in `mode` (the version from the root's name); false while a
    // run goes or when the bytes name no root. A read ahead already there is dropped first.
    // What the read ahead holds is used by start() only while the main context stayed as it
    // was when the read ahead began (no object made, changed or deleted, the rounding switch
    // the same): then its result is what a read started by start() would give. Otherwise
    // start() drops it and reads the file again. Main thread.
    bool readAhead(const QByteArray& bytes, Mode mode);
    // Throws the read ahead away (the check failed, another file was chosen, the user
    // cancelled): its read stops at its next record and its child is freed on its own
    // thread. Nothing when there is none.
    void dropReadAhead();
    bool hasReadAhead() const { return m_ahead != nullptr; }
    // Whether the read ahead has read (and repaired) the whole file, or given up.
    bool readAheadDone() const;
    // How many children (of a run that ended, of a dropped read ahead) still free their
    // objects on their threads.
    qsizetype childrenBeingFreed() const { return qsizetype(m_retired.size()); }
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
    // What the child's thread made of the file: written by the read's work and read by the
    // push's work queued after it on the same thread.
    struct Prepared
    {
        bool read = false;
        ImportCounts counts;
        QString error;
        double readMs = 0;
        double repairMs = 0;
        std::atomic<bool> done{false};
    };
    struct ReadAhead;

    void finish(bool success, const ImportCounts& counts, const QString& detail);
    // The records deleted (a restore), the file read and repaired, on the child's thread.
    static void prepare(HVManagedObjectContext* child, const QByteArray& bytes, int version, Mode mode,
                        std::atomic<qint64>* progress, const std::atomic<bool>* stop, Prepared& prepared);
    // Whether `ahead` is the read start() would make now.
    bool stillHolds(const ReadAhead& ahead, const QByteArray& bytes, int version, Mode mode) const;
    // Stops the read ahead and frees its child on the child's thread, then drops it.
    void retire(std::unique_ptr<ReadAhead> ahead);
    // Frees a child's objects on its thread (and gives the memory back), then drops it.
    void retire(std::unique_ptr<HVManagedObjectContext> child);

    AppDelegate& m_delegate;
    std::unique_ptr<HVManagedObjectContext> m_child;
    std::shared_ptr<std::atomic<qint64>> m_progress;
    QTimer m_progressTimer;
    qint64 m_maximum = 0;
    Mode m_mode = Mode::Import;
    bool m_running = false;
    std::function<void()> m_beforePush;
    Result::Phases m_phases;
    std::unique_ptr<ReadAhead> m_ahead;
    // Children of ended runs and dropped reads ahead, until their threads have freed them.
    std::vector<std::unique_ptr<HVManagedObjectContext>> m_retired;
    bool m_tookReadAhead = false;
    bool m_closing = false;
};
