// Read errors of the store reach the application here, and are seen once.
//
// Every failed read of the store (on either connection: fetches, faults, to-manys, link
// tables) and a failed check of the file arrive at storeReadFailed(), on any thread. The
// first one holds saving at once (savesHeld(): the application saves nothing over a store
// that failed to read) and schedules the read-error alert on the main thread, from the
// event loop (never inside the read that failed): "There was a problem reading the
// database." with the file's path and SQLite's message as its detail. "Quit" ends the
// process at once without saving anything (no quit sequence, as after a failed save);
// "Continue" ends the hold, and the changes held meanwhile are saved (resumeSaving).
// Later read errors are logged only.
//
// The check of the file: SQLite's quick_check of the whole file on a worker thread and a
// connection of its own (the store stays usable meanwhile); damage found is a read error
// like any other. The guard waits for a running check when it is destroyed, so it must be
// destroyed before the coordinators it watches.
//
// Made and destroyed on the main thread; storeReadFailed() may be called from any thread.
#pragma once

#include "platform/Alerts.h"
#include "platform/objectgraph/StoreError.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

class PersistentStoreCoordinator;

class StoreReadGuard : public QObject
{
public:
    struct Actions
    {
        std::function<void()> resumeSaving;      // "Continue": save what was held
        std::function<void(int status)> terminate; // "Quit": end the process now
    };
    explicit StoreReadGuard(Actions actions, QObject* parent = nullptr);
    ~StoreReadGuard() override;

    // Sends the read errors of `coordinator` here (until the guard is destroyed).
    void watch(PersistentStoreCoordinator* coordinator);
    // A read of the store failed (any thread).
    void storeReadFailed(const StoreError& error);
    // True from the first read error until the user has answered its alert with "Continue".
    bool savesHeld() const { return m_state.load() == Unseen; }
    // A read error has been shown and answered.
    bool errorSeen() const { return m_state.load() == Seen; }

    // Runs the check of the store's file on a worker thread, once per guard (later calls do
    // nothing). Damage goes to storeReadFailed() when `coordinator` is watched.
    void checkFileInBackground(PersistentStoreCoordinator* coordinator);
    // Waits for a running check to end (tests).
    void waitForFileCheck();

    // The alert of a read error.
    static AlertRequest readErrorAlert(const StoreError& error);
    // The alert telling that opening set a journal of another store aside (`notice`: the
    // coordinator's opening notice).
    static AlertRequest journalSetAsideAlert(const StoreError& notice);

private:
    enum State { None, Unseen, Seen };
    void present(const StoreError& error);

    Actions m_actions;
    std::atomic<int> m_state{None};
    QList<PersistentStoreCoordinator*> m_watched;
    std::thread m_check;
};
