// Undo registration: when pending changes are processed, inside the group that is open
// then, never while registration is disabled; undo and redo replay through the context.
#include "StoreFixture.h"
#include "platform/UndoRegistrationDisabler.h"

using namespace pred;

// Checks how edits to managed objects become groups on an undo stack and how replaying those
// groups restores objects, relationships and stored rows. Setters only leave pending changes;
// processing them, directly, through the scheduler, at a save or when a group closes, turns them
// into calls in the open group. Ending the event closes that group, so the tests do it before
// undoing or before starting a change that needs its own group. Setup steps are saved, closed and
// often cleared from the stack, leaving just the change under test to count or replay.
class UndoTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Has to follow the base set-up, which provides the context. The manager belongs to one
        // context, so a test that reopens the store and still wants undo must attach it again.
        ctx->setUndoManager(&undo);
    }
};

TEST_F(UndoTest, RegistersWhenPendingChangesAreProcessedNotPerSetter)
{
    auto* f = newFolder("a");
    EXPECT_TRUE(undo.undoStack.empty()) << "nothing registered by the setter itself";
    ctx->processPendingChanges();
    ASSERT_EQ(undo.undoStack.size(), 1u);
    ctx->processPendingChanges(); // idempotent: nothing new
    // The second processing must not add a call for the same insertion, or the group would hold
    // two.
    EXPECT_EQ(undo.undoStack.back().calls.size(), 1u);
    undo.endEvent();
    undo.undo();
    EXPECT_TRUE(f->isDeleted());
    EXPECT_TRUE(fetch("Folder").isEmpty());
    EXPECT_FALSE(ctx->hasChanges());
    undo.redo();
    EXPECT_FALSE(f->isDeleted());
    EXPECT_EQ(fetch("Folder"), ObjectList{f});
    EXPECT_EQ(f->name(), "a");
}

TEST_F(UndoTest, EndOfEventRegistersThroughTheScheduler)
{
    auto* f = newFolder("a");
    // Nothing here processes changes by hand: running the due work is what registers the
    // insertion, and later the rename.
    scheduler->runDue();
    ASSERT_EQ(undo.undoStack.size(), 1u);
    // Closes the first group. Without this the rename would join the insertion's group and the
    // stack would stay at one.
    undo.endEvent();
    f->setName("b");
    scheduler->runDue();
    EXPECT_EQ(undo.undoStack.size(), 2u);
}

TEST_F(UndoTest, GroupNamedAfterItsChangesHoldsThem)
{
    auto* f = newFolder("a");
    save();
    undo.endEvent();
    // Drops the insertion's group so that the size checked below counts the rename alone.
    undo.undoStack.clear();

    undo.beginUndoGrouping();
    f->setName("renamed");
    undo.setActionName("Rename");
    undo.endUndoGrouping(); // its checkpoint processes the pending change into this group
    ASSERT_EQ(undo.undoStack.size(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Rename");
    EXPECT_EQ(undo.undoStack.back().calls.size(), 1u);
    undo.undo();
    EXPECT_EQ(f->name(), "a");
    EXPECT_FALSE(f->boolValue("flag"));
}

TEST_F(UndoTest, NoRegistrationWhileDisabled)
{
    auto* f = newFolder("a");
    ctx->processPendingChanges();
    undo.endEvent();
    undo.undoStack.clear();
    {
        UndoRegistrationDisabler off(&undo);
        f->setValue("rank", 5);
        // Must run while the disabler is still in scope. Registration happens here and not in the
        // setter, so processing after the closing brace would register the rank change.
        ctx->processPendingChanges();
    }
    undo.endEvent();
    EXPECT_TRUE(undo.undoStack.empty());
    // Disabling stops only the registration; the new value itself stays.
    EXPECT_EQ(f->intValue("rank"), 5);
}

TEST_F(UndoTest, UndoRestoresUpdatesDeletesAndLinksAndTrackingSeesIt)
{
    auto* a = newFolder("a");
    auto* b = newFolder("b");
    auto* n = newNote("n", a);
    auto* t = ctx->insertNewObject("Tag");
    n->addToMany("tags", t);
    a->setToOne("next", b);
    save();
    undo.endEvent();
    undo.undoStack.clear();

    // The check runs twice for each step, after the change itself and again after its redo, so it
    // must hold for both.
    struct Step
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> checkChanged;
    };
    // Several steps change one side of a relationship and check the other: setting b's next to a
    // must make b the prev of a, and clearing b's prev must clear a's next.
    const std::vector<Step> steps = {
        {"attribute", [&] { n->setValue("text", "x"); }, [&] { EXPECT_EQ(n->stringValue("text"), "x"); }},
        {"to-one", [&] { n->setToOne("folder", b); }, [&] { EXPECT_EQ(b->toMany("notes"), ObjectList{n}); }},
        {"one-to-one", [&] { b->setToOne("next", a); }, [&] { EXPECT_EQ(a->toOne("prev"), b); }},
        {"one-to-one unlink", [&] { b->setToOne("prev", nullptr); },
         [&] { EXPECT_EQ(a->toOne("next"), nullptr); }},
        {"many-to-many", [&] { t->removeFromMany("notes", n); },
         [&] { EXPECT_EQ(n->toManyCount("tags"), 0); }},
        {"delete with cascade", [&] { ctx->deleteObject(a); }, [&] { EXPECT_TRUE(n->isDeleted()); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        ctx->processPendingChanges();
        undo.endEvent();
        s.checkChanged();
        EXPECT_TRUE(ctx->hasChanges());
        undo.undo();
        EXPECT_FALSE(ctx->hasChanges()) << "undo brought every object back to its saved state";
        // The whole starting graph is compared after every step, not just the property that step
        // touched, so a side effect left behind on another object shows up too.
        EXPECT_EQ(n->toOne("folder"), a);
        EXPECT_EQ(a->toOne("next"), b);
        EXPECT_EQ(b->toOne("prev"), a);
        EXPECT_EQ(n->toMany("tags"), ObjectList{t});
        EXPECT_EQ(n->stringValue("text"), "n");
        EXPECT_FALSE(a->isDeleted());
        EXPECT_EQ(a->toMany("notes"), ObjectList{n});
        undo.redo();
        s.checkChanged();
        // Returns to the saved state, which the next step takes as its starting point.
        undo.undo();
    }
}

TEST_F(UndoTest, UndoOfADeletionAfterItsSaveBringsTheRowBack)
{
    auto* f = newFolder("keep");
    save();
    QString uri = f->objectID().URIRepresentation();
    // Puts the insertion in a group of its own, so the single undo below reverses the deletion and
    // not the folder's creation.
    undo.endEvent();
    ctx->deleteObject(f);
    save();
    undo.endEvent();
    undo.undo();
    // The saved deletion removed the row, so the revived object counts as inserted and the next
    // save writes the row again.
    EXPECT_TRUE(f->isInserted());
    save();
    open();
    auto* back = ctx->objectWithURI(uri);
    ASSERT_NE(back, nullptr) << "same primary key as before";
    EXPECT_EQ(back->stringValue("name"), "keep");
}

TEST_F(UndoTest, RollbackAndResetForgetRegisteredUndo)
{
    auto* f = newFolder("a");
    save();
    undo.endEvent();
    f->setName("b");
    ctx->processPendingChanges();
    undo.endEvent();
    ctx->rollback();
    EXPECT_EQ(f->name(), "a");
    EXPECT_FALSE(ctx->hasChanges());
    // Groups may remain on the stack after a rollback, but none may still hold a call that would
    // replay discarded changes.
    for (const auto& g : undo.undoStack)
        EXPECT_TRUE(g.calls.empty());
    auto* g = newFolder("new");
    ctx->rollback();
    EXPECT_TRUE(g->isDeleted());
    EXPECT_TRUE(fetch("Folder", key("name") == "new").isEmpty());
}

TEST_F(UndoTest, UndoAfterASaveIsAChangeTheNextSaveSees)
{
    auto* f = newFolder("a");
    auto* n = newNote("n", f);
    save();
    undo.endEvent();
    f->setName("b");
    n->setToOne("folder", nullptr);
    save();
    undo.endEvent();
    EXPECT_FALSE(ctx->hasChanges());
    undo.undo();
    // Both ends count as updated: f for its name and its notes, n for its folder.
    EXPECT_EQ(ctx->updatedObjects().size(), 2);
    EXPECT_EQ(f->changedValues().value("name"), QVariant("a"));
    // The second save made "b" the committed name, so undoing to "a" is a fresh change against it.
    EXPECT_EQ(f->committedValuesForKeys({"name"}).value("name"), QVariant("b"));
    EXPECT_EQ(f->changedValues().value("notes").value<ObjectList>(), ObjectList{n});
    EXPECT_EQ(n->changedValues().value("folder").value<ManagedObject*>(), f);
    save();
    open();
    EXPECT_EQ(only("Folder")->stringValue("name"), "a");
    EXPECT_EQ(only("Note")->toOne("folder"), only("Folder"));
}

// An event of thousands of objects (an import's push) is registered as one call: undone,
// redone and forgotten as the objects' calls one by one are.
TEST_F(UndoTest, AnEventOfThousandsOfObjectsUndoesRedoesAndIsForgottenLikeASmallOne)
{
    for (const int count : {4, 1500}) {
        SCOPED_TRACE(count);
        open();
        ctx->setUndoManager(&undo);
        undo.undoStack.clear();
        undo.redoStack.clear();
        // The store file is shared by both rounds, so the second one first removes the notes and
        // folder saved by the first.
        for (auto* n : fetch("Note"))
            ctx->deleteObject(n);
        for (auto* f : fetch("Folder"))
            ctx->deleteObject(f);
        auto* folder = newFolder("a");
        std::vector<ManagedObject*> saved;
        for (int i = 0; i < count; ++i)
            saved.push_back(newNote(QStringLiteral("old %1").arg(i), folder, i));
        save();
        undo.endEvent();
        undo.undoStack.clear();

        // One event mixes all three kinds of change: every third saved note is deleted, the others
        // get new text, and as many new notes are added.
        auto change = [&] {
            for (int i = 0; i < count; ++i) {
                if (i % 3 == 0)
                    ctx->deleteObject(saved[size_t(i)]);
                else
                    saved[size_t(i)]->setValue("text", QStringLiteral("new %1").arg(i));
                newNote(QStringLiteral("made %1").arg(i), folder, i);
            }
            ctx->processPendingChanges();
            undo.endEvent();
        };
        auto expectBefore = [&] {
            EXPECT_FALSE(ctx->hasChanges());
            EXPECT_EQ(folder->toManyCount("notes"), count);
            for (int i = 0; i < count; ++i) {
                // The pointers kept from the set-up are checked, so undo has to revive the same
                // objects, not make replacements.
                ManagedObject* n = saved[size_t(i)];
                ASSERT_FALSE(n->isDeleted()) << i;
                EXPECT_EQ(n->stringValue("text"), QStringLiteral("old %1").arg(i));
                EXPECT_EQ(n->toOne("folder"), folder);
            }
            EXPECT_TRUE(fetch("Note", key("text").beginsWith("made")).isEmpty());
        };
        auto expectAfter = [&] {
            // Rounds up, since index 0 is deleted too: for 4 notes, 0 and 3 go, (4 + 2) / 3 = 2,
            // leaving 2 * 4 - 2 = 6 in the folder; for 1500 it is 500, leaving 2500.
            const int deleted = (count + 2) / 3;
            EXPECT_EQ(folder->toManyCount("notes"), 2 * count - deleted);
            for (int i = 0; i < count; ++i) {
                if (i % 3 == 0) {
                    EXPECT_TRUE(saved[size_t(i)]->isDeleted()) << i;
                } else {
                    EXPECT_EQ(saved[size_t(i)]->stringValue("text"), QStringLiteral("new %1").arg(i));
                }
            }
            const ObjectList made = fetch("Note", key("text").beginsWith("made"));
            ASSERT_EQ(made.size(), count);
            for (auto* n : made)
                EXPECT_EQ(n->toOne("folder"), folder);
        };

        change();
        expectAfter();
        undo.undo();
        expectBefore();
        undo.redo();
        expectAfter();
        undo.undo();
        expectBefore();

        // Thrown away with the changes it undoes.
        change();
        ctx->rollback();
        expectBefore();
        for (const auto& g : undo.undoStack)
            EXPECT_TRUE(g.calls.empty());
    }
}
