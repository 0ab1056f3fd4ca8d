/*
 * Forwards the power source's sleep and wake signal to the status item, releasing the sleep delay
 * after the one and taking it again after the other.
 */
#include "menubar/statusitem/StatusItemSleepWatch.h"

#include "menubar/statusitem/StatusItemModel.h"

#include "app/lifecycle/PowerEvents.h"

StatusItemSleepWatch::StatusItemSleepWatch(PowerEvents* events, StatusItemLookup statusItem, QObject* parent)
    : QObject(parent), m_events(events), m_statusItem(std::move(statusItem))
{
    if (!m_events || !m_events->isAvailable()) {
        // A null source stands for "nothing to release", which the destructor and prepareForSleep
        // test.
        m_events = nullptr;
        return;
    }
    m_events->takeDelay(PowerEvents::Delay::Sleep);
    connect(m_events, &PowerEvents::prepareForSleep, this, &StatusItemSleepWatch::prepareForSleep);
    connect(m_events, &QObject::destroyed, this, [this] { m_events = nullptr; });
}

StatusItemSleepWatch::~StatusItemSleepWatch()
{
    if (m_events)
        m_events->releaseDelay(PowerEvents::Delay::Sleep);
}

void StatusItemSleepWatch::prepareForSleep(bool start)
{
    StatusItemModel* model = m_statusItem ? m_statusItem() : nullptr;
    if (start) {
        if (model)
            model->receiveSleepNote();
        // Released after receiveSleepNote has returned, and also without a model; otherwise the
        // system would wait for the lock in vain.
        if (m_events)
            m_events->releaseDelay(PowerEvents::Delay::Sleep);
        return;
    }
    if (model)
        model->wakeFromSleep();
    if (m_events)
        m_events->takeDelay(PowerEvents::Delay::Sleep);
}
