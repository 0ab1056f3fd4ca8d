// A store in a temporary folder with a main context, a manual scheduler and an undo manager.
#pragma once

#include "platform/Clock.h"
#include "platform/testing/ManualClock.h"
#include "platform/objectgraph/FetchRequest.h"
#include "platform/testing/ManualScheduler.h"
#include "TestModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Gives each test its own store file in a temporary folder, opened through psc and worked on
// through ctx. gtest calls SetUp before the test body; it installs the scheduler, builds the
// model, sets the path and calls open(), which a test may call again to read back what it saved.
// newFolder() and newNote() insert into ctx and leave saving to the test. ctx is built on psc and
// psc on model, so they are released in the reverse order.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scheduler = std::make_unique<ManualScheduler>(clock);
        Scheduler::setShared(scheduler.get());
        model = makeTestModel();
        path = dir.filePath("store.sqlite");
        open();
    }
    void TearDown() override
    {
        ctx.reset();
        psc.reset();
        Scheduler::setShared(nullptr);
    }
    // (Re)opens the store with a fresh coordinator and main context.
    void open()
    {
        // ctx was built on the raw pointer to psc, so it goes first. The next assignment destroys
        // the old coordinator before addStore opens the path again.
        ctx.reset();
        psc = std::make_unique<PersistentStoreCoordinator>(model.get());
        StoreError e;
        ASSERT_TRUE(psc->addStore(path, {}, &e)) << e.message.toStdString();
        ctx = std::make_unique<ManagedObjectContext>(ConcurrencyType::MainQueue, psc.get());
    }
    void save()
    {
        StoreError e;
        ASSERT_TRUE(ctx->save(&e)) << e.message.toStdString();
    }
    TestFolder* newFolder(const QString& name, ManagedObject* parent = nullptr)
    {
        auto* f = ctx->insertNew<TestFolder>("Folder");
        f->setPrimitiveValue("name", name);
        if (parent)
            f->setToOne("parent", parent);
        return f;
    }
    ManagedObject* newNote(const QString& text, ManagedObject* folder = nullptr, int day = 0)
    {
        auto* n = ctx->insertNewObject("Note");
        n->setValue("text", text);
        n->setValue("day", day);
        if (folder)
            n->setToOne("folder", folder);
        return n;
    }
    ObjectList fetch(const QString& entity, const Predicate& p = {}, QList<SortDescriptor> sort = {})
    {
        return ctx->executeFetchRequest(FetchRequest(entity, p, sort));
    }
    ManagedObject* only(const QString& entity, const Predicate& p = {})
    {
        auto r = fetch(entity, p);
        // No match and several matches both give null.
        return r.size() == 1 ? r.front() : nullptr;
    }
    static QStringList names(const ObjectList& objects, const char* key = "name")
    {
        QStringList r;
        for (auto* o : objects)
            r << o->stringValue(key);
        return r;
    }
    static QStringList sortedNames(const ObjectList& objects, const char* key = "name")
    {
        QStringList r = names(objects, key);
        r.sort();
        return r;
    }

    // Declared before the other members and so destroyed after them: the folder is removed once
    // nothing declared below still uses a file in it.
    QTemporaryDir dir;
    QString path;
    ManualClock clock{Date(1000.0)};
    std::unique_ptr<ManualScheduler> scheduler;
    std::unique_ptr<ManagedObjectModel> model;
    std::unique_ptr<PersistentStoreCoordinator> psc;
    std::unique_ptr<ManagedObjectContext> ctx;
    TestUndoManager undo;
};
