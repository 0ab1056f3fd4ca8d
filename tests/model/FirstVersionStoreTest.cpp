// The first-version store: written with the first model, reopened and read as the
// transfer into the current store reads it.
#include "ModelTestSupport.h"

#include "model/repairs/CoreDataTask.h"
#include "model/repairs/CoreDataTimedEntry.h"
#include "model/repairs/CoreDataUniqueID.h"
#include "model/repairs/HVV1Model.h"

namespace {

// Tests that need stored values go through writeStore(); PathsByTier works on objects inserted and
// left unsaved, so it needs no reopening.
class FirstVersionStoreTest : public DefaultsFixture
{
protected:
    QString path() const { return tempPath(HVV1Model::kStoreFileName); }

    // Writes a store: top-level tasks B (viewPosition 2) and A (1); A has child C, C has
    // child D; D has two entries (days 17002 and 17000) and the store three unique ids.
    void writeStore()
    {
        // Coordinator and context are locals, so both are gone when this returns and the test has
        // to read its values from the file. The context is declared second and so destroyed first,
        // while its coordinator still exists.
        PersistentStoreCoordinator coordinator(&HVV1Model::model());
        StoreError error;
        ASSERT_TRUE(coordinator.addStore(path(), {}, &error)) << error.message.toStdString();
        ManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
        // Links a task from the child's side; a null parent makes it top-level. The test then
        // walks down through childTasks(), so it also depends on the parent's side of the link
        // being filled.
        auto makeTask = [&](const QString& name, qint64 id, qint64 position, ManagedObject* parent) {
            ManagedObject* t = context.insertNewObject(HVV1Entity::Task);
            t->setValue("taskName", name);
            t->setValue("taskID", id);
            t->setValue("viewPosition", position);
            t->setValue("createdDay", 20160301);
            t->setToOne("parentTask", parent);
            return t;
        };
        // B goes in before A, so a list in insertion order would read B, A; the test expects A, B,
        // the order of viewPosition 1 and 2.
        ManagedObject* b = makeTask("B", 2, 2, nullptr);
        ManagedObject* a = makeTask("A", 1, 1, nullptr);
        ManagedObject* c = makeTask("C", 3, 3, a);
        ManagedObject* d = makeTask("D", 4, 4, c);
        Q_UNUSED(b);
        // Notes and start are derived from the day so the test can tell the entries apart: day
        // 17002 gives "note 17002" and Date(1700200.0).
        auto makeEntry = [&](ManagedObject* task, int absDay, double duration) {
            ManagedObject* e = context.insertNewObject(HVV1Entity::TimedEntry);
            e->setValue("absDay", absDay);
            e->setValue("duration", duration);
            e->setValue("notes", QStringLiteral("note %1").arg(absDay));
            e->setValue("timezoneOffset", 3600);
            e->setValue("startDate", QVariant::fromValue(Date(100.0 * absDay)));
            e->setToOne("task", task);
            return e;
        };
        // The later day is inserted first, so the sorted read has to turn 17002, 17000 round. The
        // pointer is kept for the unique id that links to this entry below.
        ManagedObject* late = makeEntry(d, 17002, 60);
        makeEntry(d, 17000, 30);
        // Gives uids 1000, 1001 and 1002, all on D; the first is also tied to the later entry,
        // hence three ids on the task and one, 1000, on that entry.
        for (int i = 0; i < 3; ++i) {
            ManagedObject* u = context.insertNewObject(HVV1Entity::UniqueID);
            u->setValue("uid", qint64(1000 + i));
            u->setValue("origin", 1);
            u->setToOne("task", d);
            if (i == 0)
                u->setToOne("timedEntry", late);
        }
        ASSERT_TRUE(context.save(&error)) << error.message.toStdString();
    }
};

TEST_F(FirstVersionStoreTest, WrittenStoreReopensAndReadsAsTheTransferReadsIt)
{
    writeStore();

    PersistentStoreCoordinator coordinator(&HVV1Model::model());
    StoreError error;
    ASSERT_TRUE(coordinator.addStore(path(), {}, &error)) << error.message.toStdString();
    ManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    // getUIDCount() and getAllTier1CoreDataTasks() take no context; they find it through the
    // application delegate, so v1Context and the scoped delegate must be in place before the first
    // call.
    FakeDelegate delegate;
    delegate.v1Context = &context;
    ScopedApplicationDelegate scoped(&delegate);

    EXPECT_EQ(CoreDataUniqueID::getUIDCount(), 3u);

    const QList<CoreDataTask*> tier1 = CoreDataTask::getAllTier1CoreDataTasks();
    ASSERT_EQ(tier1.size(), 2);
    EXPECT_EQ(tier1[0]->taskName(), "A");
    EXPECT_EQ(tier1[1]->taskName(), "B");

    CoreDataTask* a = tier1[0];
    ASSERT_EQ(a->childTasks().size(), 1);
    CoreDataTask* c = a->childTasks().first();
    ASSERT_EQ(c->childTasks().size(), 1);
    CoreDataTask* d = c->childTasks().first();
    // The count is of the parents above a task: A has none, C has A, D has C and A.
    EXPECT_EQ(a->numberOfAncestorTiers(), 0);
    EXPECT_EQ(c->numberOfAncestorTiers(), 1);
    EXPECT_EQ(d->numberOfAncestorTiers(), 2);
    EXPECT_EQ(d->taskID(), 4);
    EXPECT_EQ(d->createdDay(), 20160301);
    EXPECT_EQ(d->uniqueIDs().size(), 3);

    const QList<CoreDataTimedEntry*> entries = d->getAllTimedEntriesOfThisTaskSortedByDay();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->absDay(), 17000);
    EXPECT_EQ(entries[1]->absDay(), 17002);
    EXPECT_EQ(entries[1]->duration(), 60.0);
    EXPECT_EQ(entries[1]->notes(), "note 17002");
    EXPECT_EQ(entries[1]->timezoneOffset(), 3600);
    EXPECT_EQ(entries[1]->startDate(), Date(1700200.0));
    EXPECT_EQ(entries[1]->uniqueIDs().size(), 1);
    EXPECT_EQ(entries[1]->uniqueIDs().first()->uid(), 1000);
    // Both entries hang on D, and an ancestor's list does not take in those of its descendants.
    EXPECT_TRUE(a->getAllTimedEntriesOfThisTaskSortedByDay().isEmpty());

    // A task with a grandparent: three names in its entries' path.
    EXPECT_EQ(entries[0]->getFullTaskName(), QString::fromUtf16(u"\uFE46A \u276F C \u276F D"));
    EXPECT_EQ(entries[0]->taskNameArray(), (QStringList{"A", "C", "D"}));
}

TEST_F(FirstVersionStoreTest, PathsByTier)
{
    PersistentStoreCoordinator coordinator(&HVV1Model::model());
    ASSERT_TRUE(coordinator.addStore(path()));
    ManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    ManagedObject* top = context.insertNewObject(HVV1Entity::Task);
    top->setValue("taskName", "Top");
    ManagedObject* sub = context.insertNewObject(HVV1Entity::Task);
    sub->setValue("taskName", "Sub");
    sub->setToOne("parentTask", top);
    auto* onTop = static_cast<CoreDataTimedEntry*>(context.insertNewObject(HVV1Entity::TimedEntry));
    onTop->setToOne("task", top);
    auto* onSub = static_cast<CoreDataTimedEntry*>(context.insertNewObject(HVV1Entity::TimedEntry));
    onSub->setToOne("task", sub);
    // Without a task there is no path to build, so the name is empty; the offset was not set and
    // reads as no value instead of 0.
    auto* orphan = static_cast<CoreDataTimedEntry*>(context.insertNewObject(HVV1Entity::TimedEntry));

    EXPECT_EQ(onTop->getFullTaskName(), QString::fromUtf16(u"\uFE46Top"));
    EXPECT_EQ(onTop->taskNameArray(), QStringList{"Top"});
    EXPECT_EQ(onSub->getFullTaskName(), QString::fromUtf16(u"\uFE46Top \u276F Sub"));
    EXPECT_EQ(onSub->taskNameArray(), (QStringList{"Top", "Sub"}));
    EXPECT_TRUE(orphan->getFullTaskName().isEmpty());
    EXPECT_FALSE(orphan->timezoneOffset().has_value());
}

TEST_F(FirstVersionStoreTest, WithoutStoreOrIdsTheCountsAreZero)
{
    // No application delegate, or one without a first-version context.
    EXPECT_EQ(CoreDataUniqueID::getUIDCount(), 0u);
    EXPECT_TRUE(CoreDataTask::getAllTier1CoreDataTasks().isEmpty());
    FakeDelegate delegate;
    ScopedApplicationDelegate scoped(&delegate);
    EXPECT_EQ(CoreDataUniqueID::getUIDCount(), 0u);

    // Third state: the context exists but its store holds no rows, which gives the same 0 and
    // empty list as having no context.
    PersistentStoreCoordinator coordinator(&HVV1Model::model());
    ASSERT_TRUE(coordinator.addStore(path()));
    ManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    delegate.v1Context = &context;
    EXPECT_EQ(CoreDataUniqueID::getUIDCount(), 0u);
    EXPECT_TRUE(CoreDataTask::getAllTier1CoreDataTasks().isEmpty());
}

TEST_F(FirstVersionStoreTest, CurrentStoreIsRefusedAsFirstVersionStoreAndLeftAlone)
{
    const QString current = tempPath("current.sqlite");
    {
        // The inner scope destroys the coordinator before the bytes are taken, so whatever closing
        // the store writes is already in the snapshot.
        PersistentStoreCoordinator coordinator(&HVModelSchema::model());
        ASSERT_TRUE(coordinator.addStore(current));
    }
    QFile file(current);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // Closed so that the same QFile can be opened again after the refusal and read from its start.
    file.close();

    PersistentStoreCoordinator coordinator(&HVV1Model::model());
    StoreError error;
    EXPECT_FALSE(coordinator.addStore(current, {}, &error));
    EXPECT_EQ(error.code, StoreErrorCode::NewerVersion);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
