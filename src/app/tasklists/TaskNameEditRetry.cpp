/*
 * Runs an editing attempt through the shared scheduler and repeats it while the row answers
 * NotReady. start refills a single counter shared by all rows, and each attempt takes one from it.
 * The scheduled calls capture this object, so the destructor cancels them.
 */
#include "app/tasklists/TaskNameEditRetry.h"

#include "platform/Scheduler.h"

#include <QString>

namespace {
QString retryKey(int row)
{
    return QStringLiteral("makeTaskAtRowEditing:%1").arg(row);
}
} // namespace

TaskNameEditRetry::TaskNameEditRetry(std::function<void()> before, std::function<Attempt(int)> attempt)
    : m_before(std::move(before)), m_attempt(std::move(attempt))
{}

TaskNameEditRetry::~TaskNameEditRetry()
{
    Scheduler::shared().cancelAll(this);
}

void TaskNameEditRetry::start(int row, double delaySeconds)
{
    m_counter = kAttempts;
    schedule(row, delaySeconds);
}

void TaskNameEditRetry::cancel(int row)
{
    Scheduler::shared().cancel(this, retryKey(row));
}

void TaskNameEditRetry::cancelAll()
{
    Scheduler::shared().cancelAll(this);
}

bool TaskNameEditRetry::isPending(int row) const
{
    return Scheduler::shared().isScheduled(this, retryKey(row));
}

void TaskNameEditRetry::schedule(int row, double delaySeconds)
{
    Scheduler::shared().scheduleAfter(this, retryKey(row), delaySeconds, [this, row] { makeTaskAtRowEditing(row); });
}

void TaskNameEditRetry::makeTaskAtRowEditing(int row)
{
    if (m_before)
        m_before();
    // The old value decides: after start, 12 down to 1 make an attempt and 0 ends the retries,
    // though `m_before` has already run by then.
    const int counter = m_counter--;
    if (counter <= 0)
        return;
    const Attempt result = m_attempt ? m_attempt(row) : Attempt::Stop;
    if (result == Attempt::NotReady)
        schedule(row, kRetryDelay);
}
