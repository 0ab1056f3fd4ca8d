// The change count of an entity: every way an object of it can change in memory moves
// it; reading does not.
#include "StoreFixture.h"

#include <QSet>

#include <functional>
#include <optional>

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

// The log of changes names the objects a change count moved for, or says it cannot.
TEST_F(ChangeCountTest, TheLogNamesTheChangedObjectsOrSaysItCannot)
{
    const EntityDescription* notes = model->entity("Note");
    const EntityDescription* folders = model->entity("Folder");
    auto changedSince = [this](const EntityDescription* e, quint64 since) {
        std::optional<QSet<ManagedObject*>> found;
        if (auto log = ctx->objectsChangedSince(e, since, 100))
            found = QSet<ManagedObject*>(log->begin(), log->end());
        return found;
    };
    struct Case
    {
        const char* what;
        std::function<ManagedObject*()> run; // the object it names (null: none can be named)
        bool folderNamed;                    // the folder's log names the folder
    };
    const std::vector<Case> cases = {
        {"an attribute set", [this] { note->setValue("day", 4); return note; }, false},
        {"a to-one set names both sides", [this] { note->setToOne("folder", nullptr); return note; }, true},
        {"an insertion", [this] { return newNote("m"); }, false},
        {"a deletion", [this] { ctx->deleteObject(note); ctx->processPendingChanges(); return note; }, true},
        {"a rollback", [this] { note->setValue("day", 4); ctx->rollback(); return nullptr; }, false},
        {"a reset", [this] { ctx->reset(); return nullptr; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        folder = only("Folder");
        note = only("Note");
        // Every set read, so that no change below needs a load (a load names nothing).
        note->toMany("tags");
        folder->toMany("children");
        ctx->processPendingChanges();
        const quint64 noteCount = ctx->changeCount(notes), folderCount = ctx->changeCount(folders);
        EXPECT_EQ(changedSince(notes, noteCount), QSet<ManagedObject*>()) << "nothing since now";
        ManagedObject* named = c.run();
        const auto found = changedSince(notes, noteCount);
        if (!named) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, QSet<ManagedObject*>{named});
        const auto foldersFound = changedSince(folders, folderCount);
        ASSERT_TRUE(foldersFound.has_value());
        EXPECT_EQ(foldersFound->contains(folder), c.folderNamed);
    }

    // Beyond the limit, from the future, and after a load that filled sets: not named.
    open();
    note = only("Note");
    const quint64 before = ctx->changeCount(notes);
    for (int day = 10; day < 15; ++day)
        note->setValue("day", day);
    EXPECT_EQ(ctx->objectsChangedSince(notes, before, 5)->size(), 5u);
    EXPECT_FALSE(ctx->objectsChangedSince(notes, before, 4).has_value());
    EXPECT_FALSE(ctx->objectsChangedSince(notes, ctx->changeCount(notes) + 1, 100).has_value());
    open();
    ManagedObject* f = only("Folder");
    const quint64 folderCount = ctx->changeCount(folders);
    f->toMany("notes");
    EXPECT_FALSE(ctx->objectsChangedSince(folders, folderCount, 100).has_value());
    // A long run of changes drops the log: an old count cannot be answered, a new one can.
    note = only("Note");
    const quint64 old = ctx->changeCount(notes);
    for (int i = 0; i < 5000; ++i)
        note->setValue("day", i);
    EXPECT_FALSE(ctx->objectsChangedSince(notes, old, 1 << 20).has_value());
    const quint64 recent = ctx->changeCount(notes);
    note->setValue("day", -1);
    EXPECT_EQ(ctx->objectsChangedSince(notes, recent, 10)->size(), 1u);
}
