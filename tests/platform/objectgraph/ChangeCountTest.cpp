// The change count of an entity: every way an object of it can change in memory moves
// it; reading does not.
#include "StoreFixture.h"

#include <functional>

class ChangeCountTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        folder = newFolder("f");
        note = newNote("n", folder, 3);
        save();
        ctx->processPendingChanges();
    }
    ManagedObject* folder = nullptr;
    ManagedObject* note = nullptr;
};

TEST_F(ChangeCountTest, MovesOnEveryChangeAndNotOnReads)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
        bool notes; // the note count moves
    };
    const std::vector<Case> cases = {
        {"an attribute set", [this] { note->setValue("day", 4); }, true},
        {"a to-one set (the other side too)", [this] { note->setToOne("folder", nullptr); }, true},
        {"an insertion", [this] { newNote("m"); }, true},
        {"a deletion", [this] { ctx->deleteObject(note); }, true},
        {"a rollback", [this] { ctx->rollback(); }, true},
        {"a reset", [this] { ctx->reset(); }, true},
        {"a folder's own attribute", [this] { folder->setValue("rank", 9); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        folder = only("Folder");
        note = only("Note");
        const quint64 notes = ctx->changeCount("Note");
        c.run();
        EXPECT_EQ(ctx->changeCount("Note") != notes, c.notes);
    }
    // Reading moves nothing.
    open();
    only("Note")->toOne("folder")->toMany("notes");
    const quint64 notes = ctx->changeCount("Note"), folders = ctx->changeCount("Folder");
    only("Note")->value("text");
    fetch("Note");
    ctx->processPendingChanges();
    save();
    EXPECT_EQ(ctx->changeCount("Note"), notes);
    EXPECT_EQ(ctx->changeCount("Folder"), folders);
}

TEST_F(ChangeCountTest, MovesOnUndoReplayAndWhenALoadFillsRelationships)
{
    ctx->setUndoManager(&undo);
    note->setValue("day", 8);
    ctx->processPendingChanges();
    undo.endEvent();
    const quint64 before = ctx->changeCount("Note");
    undo.undo();
    EXPECT_NE(ctx->changeCount("Note"), before);
    EXPECT_EQ(note->intValue("day"), 3);
    ctx->setUndoManager(nullptr);

    open();
    ManagedObject* f = only("Folder");
    const quint64 folders = ctx->changeCount("Folder");
    f->toMany("notes"); // reads the notes, which fills the folder's set
    EXPECT_NE(ctx->changeCount("Folder"), folders);
}
