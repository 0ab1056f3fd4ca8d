// Contexts and threads: private child contexts of the main context, a second coordinator on
// the same file, and the merge policy.
#include "StoreFixture.h"

#include "platform/Date.h"
#include "platform/objectgraph/FreeObjects.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

using namespace pred;

class ContextsTest : public StoreFixture
{
protected:
    // Turns the main event loop until `done` (a worker may need the main thread meanwhile).
    static void waitFor(const std::atomic<bool>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(done);
    }
};

TEST_F(ContextsTest, ChildSavePushesIntoTheParentOnlyAndParentSavesIt)
{
    auto* inbox = newFolder("inbox");
    save();
    inbox->setValue("rank", 7); // unsaved in the parent: the child sees it

    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    std::atomic<bool> done{false};
    int seenRank = 0;
    ManagedObjectID childId;
    child.perform([&] {
        auto folders = child.executeFetchRequest(FetchRequest("Folder"));
        seenRank = int(folders.front()->intValue("rank"));
        auto* note = child.insertNewObject("Note");
        note->setValue("text", "from the child");
        note->setToOne("folder", folders.front());
        folders.front()->setValue("name", "renamed by the child");
        StoreError e;
        EXPECT_TRUE(child.save(&e));
        childId = note->objectID();
        done = true;
    });
    waitFor(done);
    EXPECT_EQ(seenRank, 7);
    EXPECT_EQ(inbox->stringValue("name"), "renamed by the child");
    EXPECT_EQ(inbox->intValue("rank"), 7) << "the child did not change it, the parent's value stays";
    ASSERT_EQ(inbox->toManyCount("notes"), 1);
    auto* note = inbox->toMany("notes").front();
    EXPECT_TRUE(note->isInserted());
    EXPECT_EQ(ctx->existingObjectWithID(childId), note) << "same temporary id in both contexts";

    PersistentStoreCoordinator reader(model.get());
    ASSERT_TRUE(reader.addStore(path));
    ManagedObjectContext readerCtx(ConcurrencyType::MainQueue, &reader);
    EXPECT_TRUE(readerCtx.executeFetchRequest(FetchRequest("Note")).isEmpty()) << "nothing in the file yet";
    save();
    readerCtx.reset();
    EXPECT_EQ(readerCtx.executeFetchRequest(FetchRequest("Note")).size(), 1);
}

// Temporary numbers come from one counter for every context, so a context can meet its
// unsaved objects out of the numbers' order: a child's insertions pushed after the parent
// made its own, and the parent's copied into a later child. Each is found by its id.
TEST_F(ContextsTest, UnsavedObjectsAreFoundByTheirTemporaryIdsInAnyOrder)
{
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    std::vector<ManagedObjectID> childIds;
    std::atomic<bool> made{false};
    child.perform([&] {
        for (const char* text : {"child 1", "child 2"}) {
            auto* note = child.insertNewObject("Note");
            note->setValue("text", text);
            childIds.push_back(note->objectID());
        }
        made = true;
    });
    waitFor(made);
    // The parent's own, numbered after the child's.
    std::vector<ManagedObjectID> parentIds;
    for (const char* text : {"parent 1", "parent 2"}) {
        auto* note = ctx->insertNewObject("Note");
        note->setValue("text", text);
        parentIds.push_back(note->objectID());
    }
    std::atomic<bool> pushed{false};
    child.perform([&] {
        StoreError e;
        EXPECT_TRUE(child.save(&e));
        pushed = true;
    });
    waitFor(pushed);

    const auto texts = [](ManagedObjectContext& context, const std::vector<ManagedObjectID>& ids) {
        QStringList found;
        for (const ManagedObjectID& id : ids) {
            ManagedObject* o = context.existingObjectWithID(id);
            found << (o ? o->stringValue("text") : QStringLiteral("(none)"));
        }
        return found;
    };
    EXPECT_EQ(texts(*ctx, childIds), QStringList({"child 1", "child 2"})) << "pushed after the parent's own";
    EXPECT_EQ(texts(*ctx, parentIds), QStringList({"parent 1", "parent 2"}));

    ManagedObjectContext later(ConcurrencyType::PrivateQueue, ctx.get());
    std::atomic<bool> read{false};
    QStringList inLater;
    later.perform([&] {
        inLater = texts(later, parentIds) + texts(later, childIds);
        read = true;
    });
    waitFor(read);
    EXPECT_EQ(inLater, QStringList({"parent 1", "parent 2", "child 1", "child 2"})) << "copied from the parent";
}

TEST_F(ContextsTest, ChangeToAnObjectTheParentDeletedIsDropped)
{
    auto* a = newFolder("a");
    auto* b = newFolder("b");
    save();
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    ManagedObject *ca = nullptr, *cb = nullptr;
    child.performAndWait([&] {
        for (auto* f : child.executeFetchRequest(FetchRequest("Folder")))
            (f->stringValue("name") == "a" ? ca : cb) = f;
    });
    ctx->deleteObject(a);
    ctx->processPendingChanges();
    child.performAndWait([&] {
        ca->setValue("rank", 99);
        cb->setValue("rank", 5);
        auto* n = child.insertNewObject("Note");
        n->setToOne("folder", ca);
        EXPECT_TRUE(child.save());
    });
    EXPECT_TRUE(a->isDeleted()) << "not resurrected";
    EXPECT_EQ(b->intValue("rank"), 5);
    auto notes = fetch("Note");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.front()->toOne("folder"), nullptr) << "the link to the deleted folder is dropped";
    save();
}

TEST_F(ContextsTest, ChildSaveBecomesOneNamedUndoStepOfTheMainContext)
{
    ctx->setUndoManager(&undo);
    newFolder("existing");
    save();
    undo.endEvent();
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    child.setParentUndoActionName("Import");
    std::atomic<bool> done{false};
    child.perform([&] {
        for (int i = 0; i < 3; ++i)
            child.insertNewObject("Folder")->setValue("name", QString("imported %1").arg(i));
        child.executeFetchRequest(FetchRequest("Folder", key("name") == "existing"))
            .front()
            ->setValue("rank", 2);
        EXPECT_TRUE(child.save());
        done = true;
    });
    waitFor(done);
    undo.endEvent();
    ASSERT_FALSE(undo.undoStack.empty());
    EXPECT_EQ(undo.undoActionName(), "Import");
    EXPECT_EQ(fetch("Folder").size(), 4);
    undo.undo();
    EXPECT_EQ(names(fetch("Folder")), QStringList({"existing"}));
    EXPECT_EQ(only("Folder")->intValue("rank"), -1);
    undo.redo();
    EXPECT_EQ(fetch("Folder").size(), 4);
}

// The push hooks: `before` and `after` run on the main thread in the same call as the push
// (a main-thread call posted from `before` runs only after `after`), around the named undo
// group, and also for a child with nothing to push; the parent saved in `after` holds the push.
TEST_F(ContextsTest, PushHooksRunAroundThePushInOneMainThreadCall)
{
    ctx->setUndoManager(&undo);
    newFolder("existing");
    save();
    undo.endEvent();
    struct Case
    {
        const char* name;
        int inserts;
    };
    for (const Case& c : {Case{"three folders", 3}, Case{"nothing", 0}}) {
        SCOPED_TRACE(c.name);
        const size_t stackBefore = undo.undoStack.size();
        ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
        child.setParentUndoActionName("Import");
        QStringList order;
        bool beforeOnMain = false, afterOnMain = false, savedInAfter = false;
        child.setParentPushHooks(
            [&] {
                beforeOnMain = QThread::currentThread() == qApp->thread();
                order << "before";
                EXPECT_EQ(undo.groupingLevel(), 0) << "ahead of the push's group";
                QMetaObject::invokeMethod(qApp, [&] { order << "posted"; }, Qt::QueuedConnection);
            },
            [&] {
                afterOnMain = QThread::currentThread() == qApp->thread();
                order << "after";
                savedInAfter = ctx->save();
            });
        std::atomic<bool> done{false};
        child.perform([&] {
            child.executeFetchRequest(FetchRequest("Folder"));
            for (int i = 0; i < c.inserts; ++i)
                child.insertNewObject("Folder")->setValue("name", QString("imported %1").arg(i));
            EXPECT_TRUE(child.save());
            done = true;
        });
        waitFor(done);
        QCoreApplication::processEvents();
        EXPECT_EQ(order, QStringList({"before", "after", "posted"}));
        EXPECT_TRUE(beforeOnMain);
        EXPECT_TRUE(afterOnMain);
        EXPECT_TRUE(savedInAfter);
        EXPECT_FALSE(ctx->hasChanges()) << "the push was in the parent's save";
        EXPECT_EQ(fetch("Folder").size(), 1 + c.inserts);
        undo.endEvent();
        EXPECT_EQ(undo.undoStack.size(), stackBefore + (c.inserts > 0 ? 1 : 0));
        if (c.inserts > 0) {
            EXPECT_EQ(undo.undoActionName(), "Import");
            undo.undo();
            EXPECT_EQ(names(fetch("Folder")), QStringList({"existing"}));
            save();
            undo.endEvent();
            undo.undoStack.clear();
            undo.redoStack.clear();
        }
    }
}

TEST_F(ContextsTest, SecondCoordinatorSeesCommittedDataOnItsOwnThread)
{
    newFolder("first");
    save();
    PersistentStoreCoordinator background(model.get());
    ASSERT_TRUE(background.addStore(path));
    EXPECT_EQ(background.storeUUID(), psc->storeUUID());
    ManagedObjectContext worker(ConcurrencyType::PrivateQueue, &background);
    newFolder("unsaved");
    QStringList seen;
    std::atomic<bool> done{false};
    worker.perform([&] {
        seen = sortedNames(worker.executeFetchRequest(FetchRequest("Folder")));
        auto* f = worker.insertNewObject("Folder");
        f->setValue("name", "from the worker");
        EXPECT_TRUE(worker.save());
        done = true;
    });
    waitFor(done);
    EXPECT_EQ(seen, QStringList({"first"}));
    save();
    ctx->reset();
    EXPECT_EQ(sortedNames(fetch("Folder")), QStringList({"first", "from the worker", "unsaved"}));
}

TEST_F(ContextsTest, InMemoryValuesWinPropertyByProperty)
{
    auto* f = newFolder("a");
    f->setValue("rank", 1);
    save();
    PersistentStoreCoordinator other(model.get());
    ASSERT_TRUE(other.addStore(path));
    ManagedObjectContext otherCtx(ConcurrencyType::MainQueue, &other);
    auto* g = otherCtx.executeFetchRequest(FetchRequest("Folder")).front();
    g->setValue("rank", 5);
    g->setValue("name", "theirs");
    ASSERT_TRUE(otherCtx.save());
    f->setName("mine");
    save();
    open();
    auto* h = only("Folder");
    EXPECT_EQ(h->stringValue("name"), "mine") << "changed in memory: ours wins";
    EXPECT_EQ(h->intValue("rank"), 5) << "not changed in memory: the store's value stays";
    EXPECT_TRUE(h->boolValue("flag"));
}

TEST_F(ContextsTest, WaitingOnTheMainThreadServesAWorkerThatNeedsTheParent)
{
    newFolder("a");
    save();
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    std::atomic<bool> started{false};
    qsizetype seenAsync = -1, seenSync = -1;
    child.perform([&] {
        started = true;
        QThread::msleep(20); // the main thread is inside performAndWait by now
        seenAsync = child.executeFetchRequest(FetchRequest("Folder")).size(); // reads the parent
    });
    while (!started)
        QThread::yieldCurrentThread();
    child.performAndWait([&] { seenSync = child.executeFetchRequest(FetchRequest("Folder")).size(); });
    EXPECT_EQ(seenAsync, 1);
    EXPECT_EQ(seenSync, 1);
}

TEST_F(ContextsTest, WorkerHandsResultsBackToTheMainContextOnTheMainThread)
{
    auto* f = newFolder("a");
    save();
    ManagedObjectContext worker(ConcurrencyType::PrivateQueue, psc.get());
    std::atomic<bool> done{false};
    QThread* ranOn = nullptr;
    worker.perform([&] {
        qsizetype n = worker.executeFetchRequest(FetchRequest("Folder")).size();
        ctx->performAndWait([&] { f->setValue("rank", int(n)); });
        ctx->perform([&] {
            ranOn = QThread::currentThread();
            done = true;
        });
    });
    waitFor(done);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(f->intValue("rank"), 1);
}

// A worker frees what it read on its own thread: the objects of the last reset and of the
// earlier ones go at once, weak handles to them answer null, the context reads the store
// again afterwards, and destroying it later frees nothing twice.
TEST_F(ContextsTest, WorkerFreesItsObjectsOnItsOwnThreadAndReadsAgainAfter)
{
    auto* inbox = newFolder("inbox");
    auto* tag = ctx->insertNewObject("Tag");
    tag->setValue("label", "urgent");
    for (int i = 0; i < 3; ++i) {
        auto* note = newNote(QStringLiteral("note %1").arg(i), inbox, i);
        note->addToMany("tags", tag);
    }
    save();
    PersistentStoreCoordinator background(model.get());
    ASSERT_TRUE(background.addStore(path));
    auto worker = std::make_unique<ManagedObjectContext>(ConcurrencyType::PrivateQueue, &background);
    std::atomic<bool> done{false};
    qsizetype registeredAfter = -1;
    bool handleAnswersNull = false;
    QStringList readAgain;
    qsizetype tagsReadAgain = -1;
    worker->perform([&] {
        // Read once and reset (into the graveyard), then read again with a link table and
        // a weak handle, then free both generations.
        worker->executeFetchRequest(FetchRequest("Note"));
        worker->reset();
        const ObjectList notes = worker->executeFetchRequest(FetchRequest("Note"));
        const WeakObjectHandle<> held(notes.front());
        for (ManagedObject* note : notes)
            (void)note->toMany("tags").size();
        resetAndFreeObjects(*worker);
        registeredAfter = worker->registeredObjectCount();
        handleAnswersNull = held.get() == nullptr;
        const ObjectList again = worker->executeFetchRequest(FetchRequest("Note"));
        readAgain = sortedNames(again, "text");
        tagsReadAgain = again.isEmpty() ? -1 : again.front()->toMany("tags").size();
        resetAndFreeObjects(*worker);
        done = true;
    });
    waitFor(done);
    worker.reset();
    EXPECT_EQ(registeredAfter, 0);
    EXPECT_TRUE(handleAnswersNull);
    EXPECT_EQ(readAgain, QStringList({"note 0", "note 1", "note 2"}));
    EXPECT_EQ(tagsReadAgain, 1);
}

namespace {

QString idOf(const ManagedObject* o)
{
    return o ? o->objectID().URIRepresentation() : QStringLiteral("none");
}

// Every live object of the context as one line: its id, each attribute (null told apart from
// an empty value), its to-ones and its to-manys in their order, by ids. Links to deleted
// objects are left out: a child never sees them. Sorted by id.
QStringList describeAll(ManagedObjectContext& c, const ManagedObjectModel& m)
{
    QStringList lines;
    for (const auto& e : m.entities()) {
        for (ManagedObject* o : c.executeFetchRequest(FetchRequest(e->name()))) {
            QString line = idOf(o);
            for (const auto& a : e->attributes()) {
                const QVariant v = o->value(a.name);
                line += QLatin1Char(' ') + a.name + QLatin1Char('=');
                if (!v.isValid()) {
                    line += QStringLiteral("null");
                    continue;
                }
                switch (a.type) {
                case AttributeType::String:
                    line += QLatin1Char('"') + v.toString() + QLatin1Char('"');
                    break;
                case AttributeType::Data:
                    line += QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
                    break;
                case AttributeType::Date:
                    line += QString::number(v.value<Date>().timeIntervalSinceReferenceDate(), 'g', 17);
                    break;
                case AttributeType::Double:
                    line += QString::number(v.toDouble(), 'g', 17);
                    break;
                default:
                    line += QString::number(v.toLongLong());
                }
            }
            for (const auto& r : e->relationships()) {
                line += QLatin1Char(' ') + r.name + QLatin1Char('=');
                if (!r.toMany) {
                    ManagedObject* t = o->toOne(r.name);
                    line += idOf(t && !t->isDeleted() ? t : nullptr);
                    continue;
                }
                QStringList members;
                for (ManagedObject* x : o->toMany(r.name))
                    if (!x->isDeleted())
                        members << idOf(x);
                line += QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
            }
            lines << line;
        }
    }
    lines.sort();
    return lines;
}

} // namespace

// What a child reads at its first need is the parent's state as it is in memory, value by
// value and link by link: saved objects, pending inserts (temporary ids), changes (values
// set to null or to empty ones, a set's order changed), and deletions not yet processed.
TEST_F(ContextsTest, ChildSeesEveryValueAndLinkOfTheParentAsItIs)
{
    // Notes with a value of every type, some null, in a folder of more than 32 notes (a set
    // with its positions hash) and tagged.
    auto makeSaved = [this] {
        auto* root = newFolder("root");
        auto* inbox = newFolder("inbox", root);
        inbox->setValue("rank", 3);
        inbox->setValue("created", QVariant::fromValue(Date(-978307200.25)));
        inbox->setToOne("next", root);
        auto* tag = ctx->insertNewObject("Tag");
        tag->setValue("label", "urgent");
        for (int i = 0; i < 40; ++i) {
            auto* n = newNote(QStringLiteral("note %1").arg(i), inbox, i);
            n->setValue("start", QVariant::fromValue(Date(700000000.5 + i)));
            n->setValue("length", i % 3 ? QVariant(i / 7.0) : QVariant());
            n->setValue("big", qlonglong(1) << (33 + i % 20));
            n->setValue("count", -i);
            n->setValue("blob", i % 2 ? QVariant(QByteArray("\0\1\2\3\4\5\6", 3 + i % 4)) : QVariant());
            if (i % 4 == 0)
                n->addToMany("tags", tag);
        }
    };
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"saved objects only", [&] {
             makeSaved();
             save();
         }},
        {"nothing saved yet: temporary ids everywhere", [&] { makeSaved(); }},
        {"pending changes over saved objects", [&] {
             makeSaved();
             save();
             auto* inbox = only("Folder", key("name") == "inbox");
             inbox->setValue("rank", QVariant());
             inbox->setValue("name", QString(""));
             auto notes = inbox->toMany("notes");
             ManagedObject* fifth = notes.at(5);
             inbox->removeFromMany("notes", fifth);
             inbox->addToMany("notes", fifth); // now last
             fifth->setValue("text", QVariant());
             fifth->setValue("blob", QByteArray());
             notes.at(7)->setValue("start", QVariant::fromValue(Date(1.0)));
             // Inserted beside saved ones, linked both ways.
             auto* fresh = newFolder("fresh", inbox);
             auto* n = newNote("new note", fresh, 99);
             n->addToMany("tags", only("Tag"));
             notes.at(9)->setToOne("folder", fresh);
         }},
        {"pending deletions, not processed yet", [&] {
             makeSaved();
             save();
             auto* inbox = only("Folder", key("name") == "inbox");
             auto notes = inbox->toMany("notes");
             ctx->deleteObject(notes.at(0)); // tagged, in the inbox
             auto* fresh = newFolder("fresh", inbox);
             newNote("goes with its folder", fresh);
             ctx->deleteObject(fresh);
             ctx->deleteObject(only("Folder", key("name") == "root"));
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = dir.filePath(QStringLiteral("store-%1.sqlite").arg(++round));
        open();
        c.setUp();
        const QStringList expected = describeAll(*ctx, *model);
        ASSERT_FALSE(expected.isEmpty());
        ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
        QStringList seen;
        int folders = 0, awoken = 0;
        child.performAndWait([&] {
            seen = describeAll(child, *model);
            for (ManagedObject* f : child.executeFetchRequest(FetchRequest("Folder"))) {
                ++folders;
                awoken += static_cast<TestFolder*>(f)->awakeFetches;
            }
        });
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(awoken, folders) << "each copied object is awoken once";
    }
}

// Objects a child pushed before it read anything are its own when it reads the parent after:
// the copy finds them, neither making a second object nor changing them.
TEST_F(ContextsTest, ObjectsPushedBeforeTheFirstReadStayTheChildsOwn)
{
    newFolder("inbox");
    save();
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    child.performAndWait([&] {
        auto* n = child.insertNewObject("Note");
        n->setValue("text", "pushed");
        ASSERT_TRUE(child.save());
        n->setValue("text", "changed after the push");
        const ObjectList notes = child.executeFetchRequest(FetchRequest("Note"));
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes.front(), n);
        EXPECT_EQ(n->stringValue("text"), "changed after the push");
        EXPECT_EQ(child.executeFetchRequest(FetchRequest("Folder")).size(), 1);
    });
}
