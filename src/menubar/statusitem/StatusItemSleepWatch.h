// Sleep and wake reach the status item: the system's announcement that it is about to
// sleep runs the status item's sleep handling (stopping the timers and saving, or recording
// the idle time) while a delay lock keeps the system awake, and the lock is released when
// that is done; the wake runs its wake handling and takes the lock again for the next sleep.
// Without a source that is available (no system bus, no logind) nothing is watched.
//
// The status item is looked up at each event (it is made by the launch, after the watch).
// Main thread only; `events` must outlive the watch.
#pragma once

#include <QObject>

#include <functional>

class PowerEvents;
class StatusItemModel;

class StatusItemSleepWatch : public QObject
{
    Q_OBJECT

public:
    using StatusItemLookup = std::function<StatusItemModel*()>;

    StatusItemSleepWatch(PowerEvents* events, StatusItemLookup statusItem, QObject* parent = nullptr);
    // Releases the lock it holds.
    ~StatusItemSleepWatch() override;

    // `start` true: the system is about to sleep; false: it woke.
    void prepareForSleep(bool start);

private:
    PowerEvents* m_events;
    StatusItemLookup m_statusItem;
};
