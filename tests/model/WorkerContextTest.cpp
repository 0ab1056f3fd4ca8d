// A worker's context (a private queue) that is thrown away while work is still queued on
// it, as at quit while the launch's workers run: the queued work finishes first, on the
// whole application context.
#include "ModelTestSupport.h"

#include "model/tasks/HVCDTask.h"

#include <QThread>

#include <atomic>

namespace {

class WorkerContextTest : public StoreFixture
{
};

TEST_F(WorkerContextTest, WorkQueuedAtTheEndRunsOnTheWholeContext)
{
    task(QStringLiteral("Mail"));
    ASSERT_TRUE(context()->save());

    auto worker = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, context());
    ManagedObjectContext* base = worker.get();
    std::atomic<bool> ranWhole{false};
    std::atomic<int> tasksSeen{-1};
    // The first block holds the queue while the context is deleted; the second runs during
    // the deletion.
    worker->perform([] { QThread::msleep(100); });
    worker->perform([&] {
        auto* whole = dynamic_cast<HVManagedObjectContext*>(base);
        ranWhole = whole != nullptr;
        if (whole)
            tasksSeen = int(HVCDTask::getAllTasks_inContext(whole).size());
    });
    worker.reset();

    EXPECT_TRUE(ranWhole) << "the queued work ran on what was left of the context";
    EXPECT_EQ(tasksSeen, 1);
}

} // namespace
