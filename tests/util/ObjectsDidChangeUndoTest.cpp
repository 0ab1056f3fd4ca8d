// The object store's objects-did-change report under the application's undo manager:
// undoing or redoing a group of several objects is reported once, with the objects the
// replay restored, before the manager's save.
#include "UndoTestSupport.h"
#include "platform/ScopedScheduler.h"

#include "platform/objectgraph/FetchRequest.h"
#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "util/undo/GroupUndoManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Owner and parts are inverses on the same entity, so setting a part's owner also changes the
// owner's parts. The coordinator gets only a raw pointer to the model, so the caller must keep the
// returned object alive longer than the coordinator.
std::unique_ptr<ManagedObjectModel> itemModel()
{
    auto model = std::make_unique<ManagedObjectModel>(1);
    model->addEntity("Item")
        .addAttribute("name", AttributeType::String)
        .addToOne("owner", "Item", "parts")
        .addToMany("parts", "Item", "owner", DeleteRule::Cascade);
    model->finalize();
    return model;
}

// Compares lists without regard to order. Duplicates vanish as well, so the result says which
// objects were reported, not how often.
QSet<ManagedObject*> setOf(const ObjectList& list)
{
    return QSet<ManagedObject*>(list.begin(), list.end());
}

TEST(ObjectsDidChangeUndoTest, AnUndoneOrRedoneGroupIsReportedOnce)
{
    ManualClock clock;
    ManualScheduler scheduler(clock);
    ScopedScheduler scoped(scheduler);
    QTemporaryDir dir;
    auto model = itemModel();
    PersistentStoreCoordinator psc(model.get());
    ASSERT_TRUE(psc.addStore(dir.filePath("items.sqlite")));
    ManagedObjectContext context(ConcurrencyType::MainQueue, &psc);
    GroupUndoManager undo(&scheduler);
    FakeSaveDelegate saves;
    undo.setSaveDelegate(&saves);
    context.setUndoManager(&undo);

    std::vector<ObjectsDidChange> posts;
    // Holds the number of reports already received when the manager saves, and stays -1 until a
    // save happens. This is what shows the order of report and save.
    qsizetype postsAtSave = -1;
    saves.onSave = [&] {
        // ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(context.save());
        postsAtSave = qsizetype(posts.size());
    };
    // Declared after posts and so destroyed before it, which means the lambda can't write to a
    // vector that is gone.
    QObject observer; // detaches the observation when the test ends
    NotificationCenter::defaultCenter().addObserver(
        &observer, QLatin1String(kObjectsDidChangeNotification), &context,
        [&](const Notification& n) { posts.push_back(ObjectsDidChange::fromNotification(n)); });

    auto* kept = context.insertNewObject("Item");
    kept->setValue("name", "kept");
    ASSERT_TRUE(context.save());
    // Pending work of the setup runs before the undo stack and the reports are cleared. Otherwise
    // it could end up among the actions and counts checked below.
    scheduler.runDue();
    undo.removeAllActions();
    posts.clear();

    // One event: three new parts of `kept`, and `kept` renamed.
    ObjectList parts;
    for (int i = 0; i < 3; ++i) {
        auto* part = context.insertNewObject("Item");
        // This also changes the parts of `kept`. Together with the rename it still has to appear
        // just once among the updated objects.
        part->setToOne("owner", kept);
        parts << part;
    }
    kept->setValue("name", "renamed");
    scheduler.runDue();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(setOf(posts.back().inserted), setOf(parts));
    EXPECT_EQ(posts.back().updated, ObjectList{kept});
    ASSERT_TRUE(undo.canUndo());

    // No runDue() follows, so both the report and the save must happen inside undo() itself. The
    // count of 2 after that save also shows that saving adds no report of its own.
    undo.undo();
    ASSERT_EQ(posts.size(), 2u) << "one report for the whole group";
    EXPECT_EQ(postsAtSave, 2) << "reported before the manager's save";
    EXPECT_TRUE(posts.back().inserted.isEmpty());
    EXPECT_EQ(posts.back().updated, ObjectList{kept});
    EXPECT_EQ(setOf(posts.back().deleted), setOf(parts));
    EXPECT_EQ(kept->stringValue("name"), "kept");

    undo.redo();
    ASSERT_EQ(posts.size(), 3u);
    // The sets compare pointers, so redo must bring back the same three objects and not new ones
    // with equal values.
    EXPECT_EQ(setOf(posts.back().inserted), setOf(parts));
    EXPECT_EQ(posts.back().updated, ObjectList{kept});
    EXPECT_TRUE(posts.back().deleted.isEmpty());
    // Runs whatever is still scheduled, to show that no second report of the redo arrives late.
    scheduler.runDue();
    EXPECT_EQ(posts.size(), 3u);
    // The manager is declared after the context and is destroyed first, so it is detached here to
    // keep the context from pointing to a dead object.
    context.setUndoManager(nullptr);
}

} // namespace
