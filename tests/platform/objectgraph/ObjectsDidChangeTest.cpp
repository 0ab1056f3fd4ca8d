// The objects-did-change notification: once per event that changed something, with the
// inserted, updated and deleted objects, also for undo, redo and rollback.
#include "StoreFixture.h"

#include "platform/objectgraph/ObjectsDidChange.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

// Records every report of one context. A child context reports on its own thread while the
// test reads on the main thread, so each report and its thread are recorded together under a
// lock, and the test reads copies.
class ChangeRecorder
{
public:
    struct Report
    {
        ObjectsDidChange change;
        QThread* thread = nullptr;
    };

    explicit ChangeRecorder(ManagedObjectContext* context)
    {
        m_id = NotificationCenter::defaultCenter().addObserver(
            nullptr, QLatin1String(kObjectsDidChangeNotification), context, [this](const Notification& n) {
                // The report is built before the lock is taken, so the lock is held only while the
                // vector grows. The current thread has to be asked for here, inside the callback,
                // because the reader runs on another one.
                Report r{ObjectsDidChange::fromNotification(n), QThread::currentThread()};
                std::lock_guard<std::mutex> lock(m_mutex);
                m_reports.push_back(std::move(r));
            });
    }
    // The callback captures this object, so it must be unregistered before the mutex and the
    // reports go away.
    ~ChangeRecorder() { NotificationCenter::defaultCenter().removeObserver(m_id); }
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    std::vector<Report> reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.clear();
    }
    std::vector<ObjectsDidChange> posts() const
    {
        std::vector<ObjectsDidChange> out;
        // reports() takes the lock itself. Locking here as well would hang, since std::mutex
        // cannot be locked twice by one thread.
        for (const auto& r : reports())
            out.push_back(r.change);
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
    int m_id = 0;
};

QSet<ManagedObject*> setOf(const ObjectList& list)
{
    return QSet<ManagedObject*>(list.begin(), list.end());
}

// Checks one report against the expected sets (order aside, no object twice).
void expectReport(const ObjectsDidChange& r, const ObjectList& inserted, const ObjectList& updated,
                  const ObjectList& deleted)
{
    EXPECT_EQ(setOf(r.inserted), setOf(inserted));
    EXPECT_EQ(setOf(r.updated), setOf(updated));
    EXPECT_EQ(setOf(r.deleted), setOf(deleted));
    // The sizes add up to the size of the united set only when no object occurs twice, be it
    // within one list or across two. With a in both inserted and updated, the sum would be 2 and
    // the set 1.
    EXPECT_EQ(r.inserted.size() + r.updated.size() + r.deleted.size(),
              setOf(r.inserted + r.updated + r.deleted).size())
        << "an object is reported once";
}

class ObjectsDidChangeTest : public StoreFixture
{
protected:
    // Saves two linked folders and a note first, then finishes the event and runs what is
    // scheduled, and attaches the recorder last. Any other order could put the set-up's own
    // changes into the first report of a test.
    void SetUp() override
    {
        StoreFixture::SetUp();
        a = newFolder("a");
        b = newFolder("b");
        a->setToOne("next", b);
        note = newNote("n", a);
        save();
        ctx->processPendingChanges();
        scheduler->runDue();
        recorder = std::make_unique<ChangeRecorder>(ctx.get());
    }
    void TearDown() override
    {
        // The recorder is taken off first, while the context it observes is still there.
        recorder.reset();
        StoreFixture::TearDown();
    }
    // One event: a new folder c, a's rank changed, b deleted.
    ManagedObject* changeSomething()
    {
        // The changes stay pending on return; the caller decides how the event ends. The new
        // folder is returned because the reports are checked against it.
        auto* c = newFolder("c");
        a->setValue("rank", 7);
        ctx->deleteObject(b);
        return c;
    }

    TestFolder* a = nullptr;
    TestFolder* b = nullptr;
    ManagedObject* note = nullptr;
    std::unique_ptr<ChangeRecorder> recorder;
};

TEST_F(ObjectsDidChangeTest, OneEventIsReportedOnceWithItsInsertedUpdatedAndDeletedObjects)
{
    auto* c = changeSomething();
    EXPECT_TRUE(recorder->posts().empty()) << "nothing is posted before the event ends";
    ctx->processPendingChanges();
    // The second processing, the scheduler run and the fetch are all chances to post again, and
    // the count must still be one afterwards.
    ctx->processPendingChanges();
    scheduler->runDue();
    fetch("Folder");
    ASSERT_EQ(recorder->posts().size(), 1u);
    const auto r = recorder->posts().front();
    EXPECT_EQ(r.context, ctx.get());
    EXPECT_EQ(recorder->reports().front().thread, QThread::currentThread());
    // a: its rank, and its next link cut by b's deletion.
    expectReport(r, {c}, {a}, {b});
}

TEST_F(ObjectsDidChangeTest, TheEndOfTheEventPostsThroughTheScheduler)
{
    a->setValue("rank", 3);
    // Nothing processes the changes by hand here, so the report has to come from the work the
    // context has scheduled. The second run below finds nothing left to report.
    scheduler->runDue();
    ASSERT_EQ(recorder->posts().size(), 1u);
    expectReport(recorder->posts().front(), {}, {a}, {});
    scheduler->runDue();
    EXPECT_EQ(recorder->posts().size(), 1u);
    a->setValue("rank", 4);
    save(); // the save processes the event first
    ASSERT_EQ(recorder->posts().size(), 2u);
    expectReport(recorder->posts().back(), {}, {a}, {});
}

TEST_F(ObjectsDidChangeTest, CascadesAndInversesAreReported)
{
    auto* child = newFolder("child", a);
    ctx->processPendingChanges();
    ASSERT_EQ(recorder->posts().size(), 1u);
    // Only the child was created, but its parent link also adds it to a's list, so a is reported
    // as updated.
    expectReport(recorder->posts().back(), {child}, {a}, {});

    ctx->deleteObject(a);
    ctx->processPendingChanges();
    ASSERT_EQ(recorder->posts().size(), 2u);
    // The child and the note go with a; b loses its previous folder.
    expectReport(recorder->posts().back(), {}, {b}, {a, child, note});
}

TEST_F(ObjectsDidChangeTest, EventsWithoutANetChangeAreNotReported)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    // The cases run one after another on the same store, so each has to leave it as it was found:
    // rank at -1 and the note in folder a. The object that is inserted and deleted within one
    // event must appear in neither list.
    const std::vector<Case> cases = {
        {"nothing pending", [] {}},
        {"a value set to what it is", [this] { a->setValue("rank", -1); }},
        {"a value set and set back",
         [this] {
             a->setValue("rank", 5);
             a->setValue("rank", -1);
         }},
        {"a link set and set back",
         [this] {
             note->setToOne("folder", b);
             note->setToOne("folder", a);
         }},
        {"an object inserted and deleted",
         [this] {
             auto* x = newFolder("x");
             ctx->deleteObject(x);
         }},
        {"a fetch and a save", [this] {
             fetch("Note");
             save();
         }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        ctx->processPendingChanges();
        scheduler->runDue();
        EXPECT_TRUE(recorder->posts().empty());
        // Empties the recorder so that one failing case does not make the following ones fail as
        // well.
        recorder->clear();
    }
}

TEST_F(ObjectsDidChangeTest, UndoAndRedoReplaysAreReportedOncePerGroup)
{
    ctx->setUndoManager(&undo);
    auto* c = changeSomething();
    // Processing comes before the end of the undo event, so that the calls the context registers
    // are in the group that is then closed.
    ctx->processPendingChanges();
    undo.endEvent();
    ASSERT_EQ(recorder->posts().size(), 1u);
    ASSERT_EQ(undo.undoStack.size(), 1u);
    ASSERT_GE(undo.undoStack.back().calls.size(), 3u) << "one call per object: the replay has several";

    undo.undo();
    ASSERT_EQ(recorder->posts().size(), 2u);
    // Undo turns the first report round: b comes back as inserted, c goes as deleted, and a is
    // updated again. Redo below gives the first report's sets once more, and each replay adds
    // exactly one post however many calls it makes.
    expectReport(recorder->posts().back(), {b}, {a}, {c});
    EXPECT_EQ(a->intValue("rank"), -1);
    EXPECT_EQ(a->toOne("next"), b);

    undo.redo();
    ASSERT_EQ(recorder->posts().size(), 3u);
    expectReport(recorder->posts().back(), {c}, {a}, {b});
    scheduler->runDue();
    EXPECT_EQ(recorder->posts().size(), 3u);
    ctx->setUndoManager(nullptr);
}

TEST_F(ObjectsDidChangeTest, AReplayIsReportedAtTheEndOfTheEventWithoutACheckpoint)
{
    // A manager that posts no checkpoint after replaying: the scheduled end of the event
    // reports the replay.
    struct QuietUndo : UndoRegistrar
    {
        std::vector<std::function<void()>> calls;
        void registerUndoWithTarget(const void*, const QString&, std::function<void()> call) override
        {
            calls.push_back(std::move(call));
        }
        bool isUndoRegistrationEnabled() const override { return true; }
        void disableUndoRegistration() override {}
        void enableUndoRegistration() override {}
        // Stays false even while the calls are replayed below, so the context cannot learn from
        // this manager that an undo is running.
        bool isUndoing() const override { return false; }
        bool isRedoing() const override { return false; }
        void beginUndoGrouping() override {}
        void endUndoGrouping() override {}
        qint64 groupingLevel() const override { return 0; }
        void setActionName(const QString&) override {}
        void removeAllActionsWithTarget(const void*) override {}
    } quiet;
    ctx->setUndoManager(&quiet);
    // Detaches the manager however the test ends, also when a failed ASSERT returns early. It is
    // declared after the manager and so destroyed before it, which keeps the context from holding
    // a pointer to a dead object.
    struct Detach
    {
        ManagedObjectContext* context;
        ~Detach() { context->setUndoManager(nullptr); }
    } detach{ctx.get()};
    auto* c = changeSomething();
    ctx->processPendingChanges();
    ASSERT_EQ(recorder->posts().size(), 1u);
    // The calls are moved out before they run, because replaying changes objects and may register
    // new calls in the same vector while it is being walked. The clear gives the moved-from vector
    // a known state.
    auto calls = std::move(quiet.calls);
    quiet.calls.clear();
    // Runs the newest call first, since an undo has to take the steps back in reverse order.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        (*it)();
    EXPECT_EQ(recorder->posts().size(), 1u) << "the replay is reported as a whole";
    scheduler->runDue();
    ASSERT_EQ(recorder->posts().size(), 2u);
    expectReport(recorder->posts().back(), {b}, {a}, {c});
}

TEST_F(ObjectsDidChangeTest, RollbackReportsWhatItTakesBack)
{
    auto* c = changeSomething();
    ctx->processPendingChanges();
    ASSERT_EQ(recorder->posts().size(), 1u);
    auto* d = newFolder("d"); // not processed yet: rolled back all the same
    ctx->rollback();
    ASSERT_EQ(recorder->posts().size(), 2u);
    // The first event was already processed and reported, yet it was not saved, so rollback takes
    // it back together with d. The report names b as inserted, c and d as deleted, and a as
    // updated.
    expectReport(recorder->posts().back(), {b}, {a}, {c, d});
    ctx->rollback();
    scheduler->runDue();
    EXPECT_EQ(recorder->posts().size(), 2u) << "nothing left to take back";
}

TEST_F(ObjectsDidChangeTest, AChildReportsOnItsQueueAndItsSaveIsReportedByTheParent)
{
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    // Declared after the child context, so it is destroyed first and stops observing before the
    // context goes.
    ChangeRecorder childRecorder(&child);
    // Written on the child's thread while the main thread may be polling, hence the atomic.
    std::atomic<QThread*> childThread{nullptr};
    child.perform([&] {
        childThread = QThread::currentThread();
        auto* x = child.insertNewObject("Folder");
        x->setValue("name", "x");
    });
    // perform ends with processing the child's changes on the child's thread.
    for (int i = 0; i < 500 && childRecorder.posts().empty(); ++i) {
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(childRecorder.posts().size(), 1u);
    EXPECT_EQ(childRecorder.posts().front().context, &child);
    EXPECT_EQ(childRecorder.reports().front().thread, childThread.load());
    EXPECT_NE(childThread.load(), QThread::currentThread());
    EXPECT_TRUE(recorder->posts().empty()) << "the parent sees nothing before the child saves";

    // A failed ASSERT leaves only the lambda and not the test; the check of the report count below
    // then stops the test.
    child.performAndWait([&] { ASSERT_TRUE(child.save()); });
    ASSERT_EQ(recorder->posts().size(), 1u);
    // The save is started on the child's queue, but the parent must report on its own thread,
    // which is the one waiting here.
    EXPECT_EQ(recorder->reports().front().thread, QThread::currentThread());
    ASSERT_EQ(recorder->posts().front().inserted.size(), 1);
    // The object made in the block belongs to the child context, so the parent's report is checked
    // by name and not by pointer.
    EXPECT_EQ(recorder->posts().front().inserted.front()->stringValue("name"), "x");
}

} // namespace
