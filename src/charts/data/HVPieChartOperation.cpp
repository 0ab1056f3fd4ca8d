/*
 * Runs one pie refresh from pending kinds to a delivered result, and settles what becomes of those
 * kinds. compute() takes them from the shared state, fetches or reuses values, labels them and
 * stores the result last; handOver() delivers it. Both record in m_consumed whether the kinds are
 * spent, and the destructor returns them to the state if they are not.
 */
#include "charts/data/HVPieChartOperation.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"

#include <QCoreApplication>

std::shared_ptr<HVPieChartOperation> HVPieChartOperation::create(ChartResultSink<PieChartResult>* chart,
                                                                 std::shared_ptr<PieRefreshState> state,
                                                                 ChartRequest request,
                                                                 PersistentStoreCoordinator* coordinator,
                                                                 Routine routine)
{
    return std::shared_ptr<HVPieChartOperation>(
        new HVPieChartOperation(chart, std::move(state), std::move(request), coordinator, routine));
}

HVPieChartOperation::HVPieChartOperation(ChartResultSink<PieChartResult>* chart,
                                         std::shared_ptr<PieRefreshState> state, ChartRequest request,
                                         PersistentStoreCoordinator* coordinator, Routine routine)
    : ChartDataOperation(std::move(request), coordinator), m_chart(chart), m_state(std::move(state)),
      m_routine(routine)
{
    setName(QStringLiteral("HVPieChartOperation"));
    // Paired with operationEnded() in the destructor, so an operation that is never run is counted
    // out as well.
    if (m_state)
        m_state->operationStarted();
}

HVPieChartOperation::~HVPieChartOperation()
{
    if (!m_state)
        return;
    // The kinds go back before the operation is counted out and the callback is posted, so that
    // the callback finds them pending. If compute() never took any, the list is empty.
    if (!m_consumed)
        m_state->putBack(m_taken);
    m_state->operationEnded();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The call is queued because the destructor may run on a worker. The weak reference keeps
        // a waiting call from prolonging the state's life.
        std::weak_ptr<PieRefreshState> state = m_state;
        QMetaObject::invokeMethod(
            app,
            [state] {
                if (std::shared_ptr<PieRefreshState> s = state.lock())
                    s->callEndedCallback();
            },
            Qt::QueuedConnection);
    }
}

std::optional<PieTaskInfo> HVPieChartOperation::taskInfo(const HVCDTask* task)
{
    if (!task)
        return std::nullopt;
    return PieTaskInfo{task->taskName(), task->getFullTaskName(), task->taskColor()};
}

void HVPieChartOperation::compute(HVManagedObjectContext* context)
{
    if (!m_state)
        return;
    const PieRefreshSnapshot snapshot = m_state->take();
    // Noted at once, so that any later exit without m_consumed lets the destructor return them.
    m_taken = snapshot.kinds;
    auto result = std::make_shared<PieChartResult>();
    result->options = snapshot.options;
    result->kinds = snapshot.kinds;
    if (snapshot.needsValues()) {
        auto values = std::make_shared<const PieChartData>(m_routine(context, request()));
        if (context->lastReadError()) {
            // The chart keeps what it shows; the kinds are spent.
            m_consumed = true;
            return;
        }
        // Stored only after the read proved free of errors, and before delivery: a later relabel
        // can use these values even if this result is dropped.
        m_state->setValues(values);
        result->values = std::move(values);
        result->fetched = true;
    } else {
        result->values = m_state->values();
    }
    if (snapshot.needsLabels() && result->values) {
        result->texts = PieChartLabelling::labelEntries(*result->values, snapshot.options, [context](const QString& uuid) {
            return taskInfo(uuid.isEmpty() ? nullptr : HVCDTask::getCoreDataTaskWithUUID2(uuid, context));
        });
    }
    // Labelling looks tasks up in the context too, so the error is checked again.
    if (context->lastReadError()) {
        m_consumed = true;
        return;
    }
    if (m_measure && !result->texts.labels.isEmpty() && !isCancelled()) {
        QStringList plain;
        plain.reserve(result->texts.labels.size());
        for (const QString& label : std::as_const(result->texts.labels))
            plain.append(label.startsWith(PieChartLabelling::kSmallSliceMarker)
                             ? label.mid(PieChartLabelling::kSmallSliceMarker.size())
                             : label);
        result->labelAdvances = std::make_shared<const PieLabelAdvances>(m_measure(plain));
    }
    // Set last, so handOver() finds no result after any early return.
    m_result = std::move(result);
}

void HVPieChartOperation::handOver()
{
    ChartResultSink<PieChartResult>* chart = m_chart.get();
    if (!chart || !m_result) {
        m_consumed = true;
        return;
    }
    const quint64 number = request().number;
    chart->deliver(std::move(m_result), number);
    // Dropped for a newer result: the kinds come back.
    m_consumed = chart->lastAppliedRequestNumber() == number;
}
