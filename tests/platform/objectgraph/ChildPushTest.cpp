// A child's save pushed into the main context, where the push of new objects takes its own
// way: they arrive with the child's values (every type, nulls, empty values, indexed
// attributes findable), with their links and the inverses in the order the child made them,
// without the links to objects the parent deleted meanwhile, as one named undo step that
// undoes and redoes the whole push, and in one change report with the right sets.
#include "ObjectsDidChangeRecorder.h"
#include "StoreFixture.h"

#include <cmath>
#include <limits>

using namespace pred;

namespace {

// A value as the tests compare it: its kind and its exact content (null apart from empty).
QString shown(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("null");
    if (v.metaType() == QMetaType::fromType<Date>())
        return QStringLiteral("date ") + QString::number(v.value<Date>().timeIntervalSinceReferenceDate(), 'g', 17);
    if (v.metaType() == QMetaType::fromType<QByteArray>())
        return QStringLiteral("data [") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char(']');
    if (v.metaType() == QMetaType::fromType<double>())
        return QStringLiteral("double ") + QString::number(v.toDouble(), 'g', 17) +
               (std::signbit(v.toDouble()) ? QStringLiteral(" (negative)") : QString());
    return QString::fromLatin1(v.metaType().name()) + QStringLiteral(" [") + v.toString() + QLatin1Char(']');
}

const QStringList kNoteKeys = {"text", "start", "length", "count", "big", "blob", "day"};
const QStringList kFolderKeys = {"name", "rank", "uuid", "flag", "created"};

QStringList shownValues(const ManagedObject* o, const QStringList& keys)
{
    QStringList r;
    for (const QString& k : keys)
        r << k + QStringLiteral(": ") + shown(o->value(k));
    return r;
}

QStringList texts(const ObjectList& objects)
{
    QStringList r;
    for (auto* o : objects)
        r << o->stringValue("text");
    return r;
}

}  // namespace

class ChildPushTest : public StoreFixture
{
};

TEST_F(ChildPushTest, NewObjectsArriveWithTheChildsValues)
{
    using Values = std::vector<std::pair<QString, QVariant>>;
    struct Case
    {
        const char* name;
        const char* entity;
        Values values;
    };
    const std::vector<Case> cases = {
        {"a note with nothing set", "Note", {}},
        {"a note with every type",
         "Note",
         {{"text", QStringLiteral("naïve € \U0001F600")},
          {"start", QVariant::fromValue(Date(123456789.125))},
          {"length", 0.25},
          {"count", -7},
          {"big", qlonglong(1) << 40},
          {"blob", QByteArray("\0x\xff", 3)},
          {"day", 20261215}}},
        {"a note with empty text and data and zeros",
         "Note",
         {{"text", QString::fromLatin1("")},
          {"blob", QByteArray("")},
          {"start", QVariant::fromValue(Date(0))},
          {"length", 0.0},
          {"count", 0},
          {"big", 0},
          {"day", 0}}},
        {"a note with extremes",
         "Note",
         {{"length", -0.0},
          {"big", std::numeric_limits<qlonglong>::min()},
          {"count", std::numeric_limits<int>::max()},
          {"start", QVariant::fromValue(Date(-978307200.5))}}},
        {"a folder with its defaults", "Folder", {}},
        {"a folder with every value",
         "Folder",
         {{"name", "pushed"}, {"rank", 3}, {"uuid", "U-1"}, {"flag", true},
          {"created", QVariant::fromValue(Date(42.5))}}},
    };
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    std::vector<ManagedObjectID> ids;
    std::vector<QStringList> inChild;
    child.performAndWait([&] {
        for (const Case& c : cases) {
            ManagedObject* o = child.insertNewObject(c.entity);
            for (const auto& [k, v] : c.values)
                o->setValue(k, v);
            ids.push_back(o->objectID());
        }
        for (size_t i = 0; i < cases.size(); ++i) {
            ManagedObject* o = child.existingObjectWithID(ids[i]);
            inChild.push_back(shownValues(o, QLatin1String(cases[i].entity) == "Note" ? kNoteKeys : kFolderKeys));
        }
        EXPECT_TRUE(child.save());
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ManagedObject* o = ctx->existingObjectWithID(ids[i]);
        ASSERT_NE(o, nullptr) << "the same temporary id in the parent";
        EXPECT_TRUE(o->isInserted());
        const bool note = QLatin1String(c.entity) == "Note";
        EXPECT_EQ(shownValues(o, note ? kNoteKeys : kFolderKeys), inChild[i]);
        if (!note)
            EXPECT_EQ(static_cast<TestFolder*>(o)->awakeInserts, 1);
        // The in-memory indexes hold the pushed values, not the values of a new object.
        for (const auto& [k, v] : c.values)
            if (k == "day" || k == "uuid" || k == "start" || k == "length")
                EXPECT_TRUE(fetch(c.entity, key(k) == value(v)).contains(o)) << k.toStdString();
    }
    EXPECT_FALSE(fetch("Note", key("day").isNil()).isEmpty());
    EXPECT_TRUE(fetch("Folder", key("uuid") == "U-1").size() == 1);

    // What the parent saves is what the child had (the file keeps a zero without its sign).
    save();
    open();
    auto unsigned_ = [](QStringList values) { return values.replaceInStrings(QStringLiteral(" (negative)"), QString()); };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const bool note = QLatin1String(cases[i].entity) == "Note";
        ObjectList all = fetch(cases[i].entity);
        const auto found = std::find_if(all.begin(), all.end(), [&](ManagedObject* o) {
            return unsigned_(shownValues(o, note ? kNoteKeys : kFolderKeys)) == unsigned_(inChild[i]);
        });
        EXPECT_NE(found, all.end()) << "stored as pushed: " << inChild[i].join(", ").toStdString();
    }
}

// The parent has folder `home` with two saved notes and folder `gone`, which it deletes while
// the child links a new note to it.
TEST_F(ChildPushTest, LinksOrderUndoRedoAndTheChangeReport)
{
    ctx->setUndoManager(&undo);
    auto* home = newFolder("home");
    newNote("a", home);
    newNote("b", home);
    auto* gone = newFolder("gone");
    save();
    undo.endEvent();
    undo.undoStack.clear();

    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    child.setParentUndoActionName("Import");
    ManagedObject *cHome = nullptr, *cGone = nullptr;
    child.performAndWait([&] {
        for (auto* f : child.executeFetchRequest(FetchRequest("Folder")))
            (f->stringValue("name") == "home" ? cHome : cGone) = f;
        (void)cHome->toMany("notes").size();
    });
    ctx->deleteObject(gone);
    ctx->processPendingChanges();
    undo.endEvent();
    const size_t groupsBefore = undo.undoStack.size();

    ObjectsDidChangeRecorder recorder(ctx.get());
    QStringList childHomeNotes, childNewNotes;
    child.performAndWait([&] {
        // Notes to the existing folder through their to-one, to a new folder through its
        // to-many, a tag linking notes both ways, and one note to the folder deleted in the
        // parent meanwhile.
        ObjectList made;
        for (const char* t : {"n1", "n2", "n3", "m1", "m2", "m3", "lost"}) {
            made.append(child.insertNewObject("Note"));
            made.back()->setValue("text", t);
        }
        for (int i = 0; i < 3; ++i)
            made[i]->setToOne("folder", cHome);
        auto* fresh = child.insertNewObject("Folder");
        fresh->setValue("name", "fresh");
        fresh->setToOne("parent", cHome);
        for (int i = 3; i < 6; ++i)
            fresh->addToMany("notes", made[i]);
        made[6]->setToOne("folder", cGone);
        auto* tag = child.insertNewObject("Tag");
        tag->setValue("label", "t");
        tag->addToMany("notes", made[0]);
        made[6]->addToMany("tags", tag);
        made[4]->addToMany("tags", tag);
        // A chain of new folders through the one-to-one prev/next, set from both ends.
        ManagedObject* chain[3];
        for (int i = 0; i < 3; ++i) {
            chain[i] = child.insertNewObject("Folder");
            chain[i]->setValue("name", QStringLiteral("c%1").arg(i));
        }
        chain[0]->setToOne("next", chain[1]);
        chain[2]->setToOne("prev", chain[1]);
        cHome->setValue("rank", 9);
        childHomeNotes = texts(cHome->toMany("notes"));
        childNewNotes = texts(fresh->toMany("notes"));
        EXPECT_TRUE(child.save());
    });
    ctx->processPendingChanges();
    EXPECT_EQ(childHomeNotes, QStringList({"a", "b", "n1", "n2", "n3"}));
    auto* fresh = only("Folder", key("name") == "fresh");
    ASSERT_NE(fresh, nullptr);
    auto* lost = only("Note", key("text") == "lost");
    ASSERT_NE(lost, nullptr);
    auto* tag = only("Tag");
    ASSERT_NE(tag, nullptr);
    auto checkPushed = [&] {
        EXPECT_EQ(texts(home->toMany("notes")), childHomeNotes);
        EXPECT_EQ(texts(fresh->toMany("notes")), childNewNotes);
        EXPECT_EQ(fresh->toOne("parent"), home);
        EXPECT_TRUE(home->toMany("children").contains(fresh));
        for (auto* n : fresh->toMany("notes"))
            EXPECT_EQ(n->toOne("folder"), fresh);
        EXPECT_EQ(home->intValue("rank"), 9);
        EXPECT_TRUE(gone->isDeleted()) << "not brought back by the push";
        EXPECT_EQ(lost->toOne("folder"), nullptr) << "the link to the deleted folder is dropped";
        EXPECT_EQ(sortedNames(tag->toMany("notes"), "text"), QStringList({"lost", "m2", "n1"}));
        EXPECT_EQ(lost->toMany("tags"), ObjectList({tag}));
        EXPECT_EQ(fetch("Note").size(), 9);
        auto* c0 = only("Folder", key("name") == "c0");
        auto* c1 = only("Folder", key("name") == "c1");
        auto* c2 = only("Folder", key("name") == "c2");
        ASSERT_TRUE(c0 && c1 && c2);
        EXPECT_EQ(c0->toOne("next"), c1);
        EXPECT_EQ(c1->toOne("prev"), c0);
        EXPECT_EQ(c1->toOne("next"), c2);
        EXPECT_EQ(c2->toOne("prev"), c1);
        EXPECT_EQ(c0->toOne("prev"), nullptr);
        EXPECT_EQ(c2->toOne("next"), nullptr);
    };
    {
        SCOPED_TRACE("pushed");
        checkPushed();
    }

    // One report: every new object inserted, the existing folder updated, nothing deleted.
    ObjectList inserted, updated, deleted;
    for (const auto& p : recorder.posts) {
        inserted += p.inserted;
        updated += p.updated;
        deleted += p.deleted;
    }
    EXPECT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(inserted.size(), 12) << "seven notes, four folders and a tag";
    EXPECT_TRUE(inserted.contains(fresh) && inserted.contains(tag) && inserted.contains(lost));
    EXPECT_EQ(updated, ObjectList({home}));
    EXPECT_TRUE(deleted.isEmpty());

    // One named step undoes the whole push and redoes it.
    undo.endEvent();
    ASSERT_EQ(undo.undoStack.size(), groupsBefore + 1);
    EXPECT_EQ(undo.undoActionName(), "Import");
    undo.undo();
    ctx->processPendingChanges();
    EXPECT_EQ(texts(home->toMany("notes")), QStringList({"a", "b"}));
    EXPECT_TRUE(home->toMany("children").isEmpty());
    EXPECT_EQ(home->intValue("rank"), -1);
    EXPECT_EQ(fetch("Note").size(), 2);
    EXPECT_TRUE(fetch("Tag").isEmpty());
    EXPECT_EQ(names(fetch("Folder")), QStringList({"home"}));
    EXPECT_FALSE(home->toOne("next"));
    undo.redo();
    ctx->processPendingChanges();
    {
        SCOPED_TRACE("redone");
        checkPushed();
    }
    save();
    open();
    EXPECT_EQ(fetch("Note").size(), 9);
    auto* homeAgain = only("Folder", key("name") == "home");
    ASSERT_NE(homeAgain, nullptr);
    EXPECT_EQ(texts(homeAgain->toMany("notes")).size(), 5);
}

// A push of more new objects than fit in the parent's current memory block makes them in
// a block prepared on the child's thread: each keeps its own values and links, objects the
// parent makes after it (and a second push) get memory of their own, and all of them save.
TEST_F(ChildPushTest, ALargePushAndTheObjectsMadeAfterItKeepTheirOwnValues)
{
    auto* home = newFolder("home");
    save();
    constexpr int kNotes = 12000; // well over a megabyte of objects
    auto push = [&](int from, int count) {
        ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
        child.performAndWait([&] {
            ManagedObject* cHome =
                child.executeFetchRequest(FetchRequest("Folder", key("name") == "home")).front();
            for (int i = from; i < from + count; ++i) {
                ManagedObject* n = child.insertNewObject("Note");
                n->setValue("text", QStringLiteral("note %1").arg(i));
                n->setValue("day", i);
                n->setValue("big", qint64(i) * 1000003);
                n->setToOne("folder", cHome);
            }
            EXPECT_TRUE(child.save());
        });
        ctx->processPendingChanges();
    };
    push(0, kNotes);
    for (int i = 0; i < 50; ++i)
        newNote(QStringLiteral("note %1").arg(kNotes + i), home, kNotes + i)
            ->setValue("big", qint64(kNotes + i) * 1000003);
    push(kNotes + 50, 10);
    constexpr int kAll = kNotes + 60;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const ObjectList notes = fetch("Note", {}, {SortDescriptor{QStringLiteral("day"), true}});
        ASSERT_EQ(notes.size(), kAll);
        int wrong = 0;
        for (int i = 0; i < kAll; ++i) {
            const ManagedObject* n = notes[i];
            if (n->stringValue("text") != QStringLiteral("note %1").arg(i) || n->intValue("day") != i ||
                n->value("big").toLongLong() != qint64(i) * 1000003 || n->toOne("folder") == nullptr ||
                n->toOne("folder")->stringValue("name") != "home")
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    };
    check("pushed");
    EXPECT_EQ(home->toMany("notes").size(), kAll);
    save();
    open();
    check("saved and read again");
}
