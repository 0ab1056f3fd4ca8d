// One CSV import of an accepted file, owned by the composition root (closing the
// preferences window never ends it):
//
// - the text that was validated is read again, with the mapping and formats that validated
//   it, by the import pass in a private child context of the main context, on the child's
//   thread; the automatic refresh is off meanwhile;
// - only a read that went through is repaired, pushed into the main context as one undo
//   group "CSV Data Import" and saved (ImportCommit: the child works out its changes on its
//   thread, the push and the save are one main-thread call); a reader failure discards the
//   child, and a failed save rolls the main context back and drops the group: store and
//   history stay as they were, and the result says "There has been a problem during
//   import.";
// - progress: an atomic count the pass raises, shown by a 50 ms main-thread timer;
// - at the end the whole interface is refreshed once.
// Main thread.
#pragma once

#include "exchange/csvimport/CsvImportPass.h"
#include "exchange/csvimport/CsvRowRules.h"
#include "exchange/import/ImportCommit.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class AppDelegate;
class HVManagedObjectContext;

class CsvImportRun : public QObject
{
    Q_OBJECT

public:
    // What a run reads: the accepted file's text and what it was validated with.
    struct Snapshot
    {
        QString text;
        CsvImportSettings settings;
        qint64 numberOfGoodRows = 0;
    };
    struct Result
    {
        bool success = false;
        CsvImportPass::Counts counts;
        QString message;         // "CSV data successfully imported!", ...
        QString informativeText; // the counts, or "No changes have been made."
        QString detail;          // why it failed, for the log
        using Phases = ImportCommit::Phases;
        Phases phases;
    };

    explicit CsvImportRun(AppDelegate& delegate, QObject* parent = nullptr);
    ~CsvImportRun() override;

    // Starts the import; false when a run is going already or there is no store.
    bool start(const Snapshot& snapshot);
    bool isRunning() const { return m_running; }
    qint64 progress() const { return m_progress ? m_progress->load() : 0; }
    qint64 maximum() const { return m_maximum; }

    static Result describe(bool success, const CsvImportPass::Counts& counts);
    // Whether the application's main window is open (the result brings the application to
    // the front only when it is not).
    bool mainWindowIsOpen() const;

    // Runs a test's code after the child has read the file, on the main thread in the same
    // call as the push and the save, ahead of the push.
    void setBeforePushForTesting(std::function<void()> hook) { m_beforePush = std::move(hook); }

signals:
    void progressChanged(qint64 value, qint64 maximum);
    // The child has read the file: repairs and saves follow.
    void finishing();
    void finished(const CsvImportRun::Result& result);

private:
    void finish(bool success, const CsvImportPass::Counts& counts, const QString& detail);

    AppDelegate& m_delegate;
    std::unique_ptr<HVManagedObjectContext> m_child;
    std::shared_ptr<std::atomic<qint64>> m_progress;
    QTimer m_progressTimer;
    qint64 m_maximum = 0;
    bool m_running = false;
    std::function<void()> m_beforePush;
    Result::Phases m_phases;
};
