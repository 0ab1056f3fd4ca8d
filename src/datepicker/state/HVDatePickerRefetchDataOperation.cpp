/*
 * Computes a date picker snapshot on a worker and passes it to the main thread. main() waits,
 * opens its own context and runs compute() inside a store snapshot; compute() reads the tasks and
 * their set days, derives the span, then fills a builder day by day. Between these steps stopsAt()
 * tells whether to give up. The finished result travels in a queued call that also keeps the
 * operation alive.
 */
#include "datepicker/state/HVDatePickerRefetchDataOperation.h"

#include "datepicker/state/HVDatePickerManager.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "util/colours/ColorAdditions.h"

#include "platform/ThreadHandoff.h"
#include "platform/objectgraph/StoreSnapshot.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>

std::shared_ptr<HVDatePickerRefetchDataOperation> HVDatePickerRefetchDataOperation::create(HVDatePickerManager* manager,
                                                                                           quint64 generation,
                                                                                           double delaySeconds)
{
    // The constructor is private, so std::make_shared cannot reach it. Ownership by a shared_ptr
    // is required from the start, because main() calls shared_from_this().
    return std::shared_ptr<HVDatePickerRefetchDataOperation>(
        new HVDatePickerRefetchDataOperation(manager, generation, delaySeconds));
}

// The coordinator is copied out here, on the creating thread, so that main() can open its context
// on the worker without going through m_manager.
HVDatePickerRefetchDataOperation::HVDatePickerRefetchDataOperation(HVDatePickerManager* manager, quint64 generation,
                                                                   double delaySeconds)
    : m_manager(manager),
      m_coordinator(manager ? manager->coordinator() : nullptr),
      m_generation(generation),
      m_delay(delaySeconds)
{
    setQueuePriority(QueuePriority::Low);
    setName(QStringLiteral("HVDatePickerRefetchDataOperation"));
}

bool HVDatePickerRefetchDataOperation::stopsAt(Checkpoint point)
{
    // The hook runs before the flag is read, so a cancel made inside it takes effect at this very
    // checkpoint.
    if (m_checkpointHook)
        m_checkpointHook(point);
    return isCancelled();
}

bool HVDatePickerRefetchDataOperation::waitQuietly()
{
    QElapsedTimer timer;
    timer.start();
    // Seconds become whole milliseconds: 0.25 gives 250. A delay of zero or less skips the loop.
    const qint64 total = qint64(m_delay * 1000.0);
    while (!isCancelled() && timer.elapsed() < total)
        QThread::msleep(quint64(std::min<qint64>(5, total - timer.elapsed())));
    // Asked again because a cancel may have arrived during the last sleep.
    return !isCancelled();
}

std::shared_ptr<const DatePickerSnapshot> HVDatePickerRefetchDataOperation::compute(HVManagedObjectContext* context,
                                                                                    quint64 generation,
                                                                                    const std::function<bool()>& stopAfterSpan)
{
    // A failed read counts as no tasks here; main() tells the two apart through the context's
    // lastReadError().
    const QList<HVCDTask*> tasks = HVCDTask::getSelectedCoreDataTasks_inContext(context).value_or(QList<HVCDTask*>());
    // Every considered task's days: from the store's rows, not from an object of each set
    // (all of them, over a long history); a context with changes walks its sets (a read
    // error is the context's, which the caller looks at).
    const std::optional<HVCDTask::SetDaysByTask> days = HVCDTask::readSetDaysOfEveryTask(context);
    const HVCDTask::SetDaysByTask* setDays = days ? &*days : nullptr;
    const HVDayRange span = HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks(tasks, context, setDays);
    if (stopAfterSpan && stopAfterSpan())
        return nullptr;
    DatePickerSnapshot::Builder builder;
    QHash<qsizetype, quint32> entries;
    HVCDTask::forEachTaskDayOfTasks(
        tasks, span, context, [&](const HVCDTask* task, qsizetype taskIndex, qint64 month, int dayIndex) {
            // One entry per task, made on the first day the task turns up and reused afterwards: a
            // task with time on 20 days adds one dot entry and 20 days that refer to it. Tasks
            // without a visited day add no entry.
            auto it = entries.constFind(taskIndex);
            if (it == entries.constEnd())
                it = entries.insert(taskIndex, builder.addEntry(HVTaskDayDot{
                                                   task->uuid(), ColorAdditions::colorFromInt(task->taskColor())}));
            builder.addDay(month, dayIndex, *it);
        },
        setDays);
    return builder.build(span, generation);
}

void HVDatePickerRefetchDataOperation::main()
{
    if (!waitQuietly() || stopsAt(Checkpoint::Waited))
        return;
    std::shared_ptr<const DatePickerSnapshot> snapshot;
    StoreError readError;
    {
        // The inner block ends the context's life on this worker before the hand-over. The
        // snapshot and the read error are therefore copied to variables outside it.
        HVManagedObjectContext context(ConcurrencyType::PrivateQueue, m_coordinator);
        if (stopsAt(Checkpoint::ContextMade))
            return;
        context.performAndWait([&] {
            const StoreSnapshot storeSnapshot(&context);
            snapshot = compute(&context, m_generation, [this] { return stopsAt(Checkpoint::SpanRead); });
            readError = context.lastReadError();
        });
        if (!snapshot)
            return;
    }
    // Cancellation is looked at before the read error, so a cancelled refetch leaves without
    // logging the warning.
    if (stopsAt(Checkpoint::TableBuilt))
        return;
    if (readError) {
        qWarning().noquote() << "The date picker could not read the store; it keeps what it shows:"
                             << readError.message;
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The lambda's copy keeps the operation alive until the main thread has run it, even if the
    // queue has let go of it by then.
    std::shared_ptr<HVDatePickerRefetchDataOperation> self = shared_from_this();
    ThreadHandoff::release(self.get());
    // The application object is the receiver, so the call is queued to its thread; the manager
    // cannot serve as receiver, since the worker must not dereference it.
    QMetaObject::invokeMethod(
        app,
        [self, snapshot] {
            ThreadHandoff::acquire(self.get());
            // A newer refetch may have cancelled this one while the call sat in the event queue.
            if (self->stopsAt(Checkpoint::HandOver))
                return;
            if (HVDatePickerManager* manager = self->m_manager.data())
                manager->publish(snapshot);
        },
        Qt::QueuedConnection);
}
