// The smallest and largest value of the rows related to some owners, computed by the
// store: the same answer through either index, nothing read into the context, the saved
// state (of the snapshot, when one is open), and read errors reported.
#include "StoreFixture.h"

#include "platform/objectgraph/StoreSnapshot.h"

#include <QFile>

#include <sqlite3.h>

#include <optional>

using Range = ManagedObjectContext::IntegerRange;

namespace {

// storeRange is given pointers to const objects, and a QList of plain pointers does not convert to
// one of const pointers, so the pointers are copied into a new list. The objects themselves are
// shared, not copied.
QList<const ManagedObject*> constList(const ObjectList& objects)
{
    return {objects.cbegin(), objects.cend()};
}

} // namespace

// The ranges expected below follow from the days saved in SetUp, so changing a day or a folder
// there means working out the expected numbers again.
class StoreRangeTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // f: days 1, 3, ..., 9; g: days 2, 4, ..., 10; h: none; a note without a day.
        auto* f = newFolder("f");
        auto* g = newFolder("g");
        newFolder("h");
        for (int day = 1; day <= 10; ++day)
            newNote(QStringLiteral("n%1").arg(day), day % 2 ? f : g, day);
        // The empty value sits in g on purpose: g's range must still be 2 to 10, neither starting
        // at an empty day nor coming out as no range.
        newNote("no day", g)->setValue("day", QVariant());
        // Day -5 is below all other days but belongs to no folder, so a search from the low end of
        // the day index has to pass over it rather than return it.
        newNote("no folder", nullptr, -5);
        // Seventy folders of one note each, days 100 to 169: more owners than are read
        // through the relationship's index.
        for (int i = 0; i < 70; ++i)
            newNote(QStringLiteral("m%1").arg(i), newFolder(QStringLiteral("m%1").arg(i)), 100 + i);
        save();
        open(); // a fresh context: nothing read yet
    }
    // Looks the folders up again by name, as the ones made in SetUp belong to the context that
    // open() replaced. The result follows the order of the names given.
    ObjectList folders(const QStringList& names)
    {
        ObjectList result;
        for (const QString& name : names)
            result.append(only("Folder", pred::key("name") == name));
        return result;
    }
    // The prefix matches m0 to m69 but none of f, g and h. The count is checked here because the
    // cases with many owners mean nothing if the list is short.
    ObjectList manyFolders()
    {
        ObjectList many = fetch("Folder", pred::key("name").beginsWith("m"));
        EXPECT_EQ(many.size(), 70);
        return many;
    }
    std::optional<Range> range(const ObjectList& owners, StoreError* error = nullptr)
    {
        return ctx->storeRange("Note", "day", "folder", constList(owners), error);
    }
};

TEST_F(StoreRangeTest, RangeOfTheRowsOfSomeOwnersThroughEitherIndex)
{
    struct Case
    {
        const char* what;
        // A function, so that the folders are fetched inside the loop, before the registered
        // objects are counted; otherwise that fetch would look like objects read by the range.
        std::function<ObjectList()> owners;
        std::optional<Range> expected;
    };
    // In the last case mid(3, 65) takes positions 3 to 67, which are days 103 to 167 when the
    // fetch returns the folders in the order they were made. Days 100 to 102 at one end and 168
    // and 169 at the other then belong to folders left out, so both ends of the index must be
    // passed over.
    const Case cases[] = {
        {"one owner", [&] { return folders({"f"}); }, Range{1, 9}},
        {"a row without a value is passed over", [&] { return folders({"g"}); }, Range{2, 10}},
        {"two owners", [&] { return folders({"f", "g"}); }, Range{1, 10}},
        {"an owner without rows", [&] { return folders({"h"}); }, std::nullopt},
        {"no owner", [] { return ObjectList(); }, std::nullopt},
        {"many owners: the attribute's index is walked", [&] { return manyFolders(); }, Range{100, 169}},
        {"many owners and a few", [&] { return manyFolders() + folders({"g", "f"}); }, Range{1, 169}},
        {"the first and last rows of the index belong to none of many owners",
         [&] { return manyFolders().mid(3, 65); }, Range{103, 167}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectList owners = c.owners();
        const qsizetype before = ctx->registeredObjectCount();
        StoreError error;
        EXPECT_EQ(range(owners, &error), c.expected);
        // Having no rows is an ordinary answer: the cases that expect no range must leave the
        // error unset too.
        EXPECT_FALSE(error);
        EXPECT_EQ(ctx->registeredObjectCount(), before) << "no note was read";
    }
}

TEST_F(StoreRangeTest, TheStoreAnswersNotTheContext)
{
    ObjectList f = folders({"f"});
    // Unsaved: a note moved to day 50, and a new folder with a note.
    fetch("Note", pred::key("day") == 9).front()->setValue("day", 50);
    auto* fresh = newFolder("fresh");
    newNote("new", fresh, 70);
    // The context now has day 50 where the store still has 9, so a range taken from the objects
    // would end at 50.
    EXPECT_EQ(range(f), (Range{1, 9}));
    EXPECT_EQ(range({fresh}), std::nullopt) << "an owner never saved matches no row";
    save();
    // The saved days of f are now 1, 3, 5, 7 and 50.
    EXPECT_EQ(range(f), (Range{1, 50}));
    EXPECT_EQ(range({fresh}), (Range{70, 70}));
}

TEST_F(StoreRangeTest, InsideASnapshotTheSnapshotsState)
{
    // A worker on a second coordinator; the main context saves while its snapshot is open.
    PersistentStoreCoordinator second(model.get());
    ASSERT_TRUE(second.addStore(path));
    ManagedObjectContext worker(ConcurrencyType::PrivateQueue, &second);
    worker.performAndWait([&] {
        // Held until the end of this block, so that both ranges below are read while it is open,
        // one before and one after the other context's save.
        const StoreSnapshot snapshot(&worker);
        const ObjectList f = worker.executeFetchRequest(FetchRequest("Folder", pred::key("name") == "f"));
        // A failed ASSERT inside a lambda leaves only the lambda; the second block below would
        // still run.
        ASSERT_EQ(f.size(), 1);
        EXPECT_EQ(worker.storeRange("Note", "day", "folder", constList(f)), (Range{1, 9}));
        // newNote, only and save work on the fixture's context, not on the worker, so day 300
        // reaches the store from outside the snapshot.
        newNote("later", only("Folder", pred::key("name") == "f"), 300);
        save();
        EXPECT_EQ(worker.storeRange("Note", "day", "folder", constList(f)), (Range{1, 9}));
    });
    // No snapshot is open in this block, so the same question now sees the saved day 300.
    worker.performAndWait([&] {
        const ObjectList f = worker.executeFetchRequest(FetchRequest("Folder", pred::key("name") == "f"));
        EXPECT_EQ(worker.storeRange("Note", "day", "folder", constList(f)), (Range{1, 300}));
    });
}

TEST_F(StoreRangeTest, AFailedReadIsReportedAndGivesNoRange)
{
    const ObjectList f = folders({"f"});
    std::vector<StoreError> reported;
    psc->setReadErrorHandler([&](const StoreError& e) { reported.push_back(e); });
    // The table is dropped through a separate connection, so the context knows nothing of it until
    // its next read of notes fails. The folder was fetched beforehand, and its own table stays in
    // place.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE \"ZNote\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    StoreError error;
    // The missing range alone would look like a folder without notes; the error is what tells the
    // two apart.
    EXPECT_EQ(range(f, &error), std::nullopt);
    EXPECT_EQ(error.code, StoreErrorCode::ReadFailed);
    EXPECT_EQ(ctx->lastReadError().code, StoreErrorCode::ReadFailed);
    // One failed read reaches the handler once, besides being returned through the argument and
    // kept as the context's last read error.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().filePath, path);
}

// Room for every row before a pass over the table, as many as the keys handed out; a count
// of keys no history reaches (a damaged store) makes none rather than failing the pass.
TEST_F(StoreRangeTest, RoomForTheRowsFollowsTheKeysHandedOutWithinABound)
{
    // A failed read of the count becomes 0 and stops the test at the next line, rather than
    // leaving a first case that expects no room and proves nothing.
    const qint64 keys = ctx->storeKeysHandedOut("Note").value_or(0);
    ASSERT_GT(keys, 0);
    struct Case
    {
        const char* what;
        qint64 handedOut;
        size_t atLeast;
        size_t atMost;
    };
    const qint64 bound = kMostStoreRowsReserved;
    // Equal limits ask for an exact capacity. The bound itself still gets its full room, while one
    // key more gets none rather than being cut down to the bound. In the last case, 2^50 keys of 8
    // bytes would need 2^53 bytes, a request that would throw if it were made.
    const std::vector<Case> cases{
        {"as saved", keys, size_t(keys), size_t(keys)},
        {"at the bound", bound, size_t(bound), size_t(bound)},
        {"past the bound", bound + 1, 0, 0},
        {"past any memory", qint64(1) << 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is changed in the file while the context stays open, so the cases pass only if
        // the count is taken from the store at each call.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        const QByteArray update = QStringLiteral("UPDATE Z_PRIMARYKEY SET Z_MAX = %1 WHERE Z_ENTITY = 'Note'")
                                      .arg(c.handedOut)
                                      .toUtf8();
        ASSERT_EQ(sqlite3_exec(db, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // New vectors in each round start without room, so the capacity measured comes from this
        // call alone.
        std::vector<qint64> first;
        std::vector<std::pair<qint64, double>> second;
        reserveForStoreRows(*ctx, "Note", first, second);
        EXPECT_GE(first.capacity(), c.atLeast);
        EXPECT_LE(first.capacity(), c.atMost);
        EXPECT_EQ(second.capacity(), first.capacity());
    }
}

// The first four calls each have one thing wrong: an unknown entity, a string attribute, a
// floating-point attribute, and a to-many relationship (rank itself is an integer). The last is a
// valid question whose rows hold no value.
TEST_F(StoreRangeTest, OnlyIntegerAttributesThroughAToOneRelationship)
{
    const ObjectList f = folders({"f"});
    EXPECT_EQ(ctx->storeRange("Nothing", "day", "folder", constList(f)), std::nullopt);
    EXPECT_EQ(ctx->storeRange("Note", "text", "folder", constList(f)), std::nullopt);
    EXPECT_EQ(ctx->storeRange("Note", "length", "folder", constList(f)), std::nullopt);
    EXPECT_EQ(ctx->storeRange("Folder", "rank", "notes", constList(folders({"g"}))), std::nullopt);
    EXPECT_EQ(ctx->storeRange("Note", "count", "folder", constList(f)), std::nullopt) << "no note has a count";
}

// Every row of a table, with its key, and every link of a many-to-many relationship from
// either side, read from the store without making an object.
TEST_F(StoreRangeTest, EveryRowAndEveryLinkReadRawWithTheirKeys)
{
    ObjectList notes = fetch("Note");
    // A note without a day reads as 0 here and goes out with day -5 and days 100 to 169, which
    // leaves days 1 to 10.
    notes.removeIf([](const ManagedObject* note) { return note->value("day").toInt() < 1 || note->value("day").toInt() > 10; });
    ASSERT_EQ(notes.size(), 10);
    auto* red = ctx->insertNewObject("Tag");
    auto* blue = ctx->insertNewObject("Tag");
    QSet<std::pair<qint64, qint64>> linked; // (note, tag)
    for (ManagedObject* note : notes) {
        const int day = note->value("day").toInt();
        for (ManagedObject* tag : {red, blue}) {
            // Gives each note exactly one tag: blue when the day divides by 3, red otherwise. Day
            // 3 skips red and takes blue; day 4 takes red and skips blue. That makes three blue
            // links and seven red ones.
            if ((tag == red) == (day % 3 == 0))
                continue;
            note->addToMany("tags", tag);
        }
    }
    save();
    // Collected after the save, when the new tags and links are in the store under the keys that
    // the raw read will report.
    for (ManagedObject* note : notes)
        for (ManagedObject* tag : note->toMany("tags"))
            linked.insert({note->objectID().primaryKey(), tag->objectID().primaryKey()});
    QHash<qint64, QString> texts;
    for (ManagedObject* note : fetch("Note"))
        texts.insert(note->objectID().primaryKey(), note->value("text").toString());
    // The expected keys and texts are held as plain values, so they outlast the old context. The
    // new one starts without objects, which the count of 0 at the end relies on.
    open();

    QHash<qint64, QString> read;
    ASSERT_TRUE(ctx->readAllStoreRows("Note", {"text"}, [&](const ManagedObjectContext::StoreRow& row) {
        // The index counts within the list of attributes asked for, here just text; the key comes
        // separately.
        read.insert(row.key(), row.text(0));
    }));
    EXPECT_EQ(read, texts);
    for (const auto& [entity, relationship] : {std::pair("Note", "tags"), std::pair("Tag", "notes")}) {
        SCOPED_TRACE(relationship);
        // A vector keeps the order in which the links arrive, which the set built below would
        // lose.
        std::vector<std::pair<qint64, qint64>> links;
        ASSERT_TRUE(ctx->readStoreLinks(entity, relationship, [&](qint64 key, qint64 member) {
            links.emplace_back(key, member);
        }));
        EXPECT_TRUE(std::is_sorted(links.begin(), links.end())) << "in the order of the object's key, then the member's";
        QSet<std::pair<qint64, qint64>> asNoteTag;
        // Read from the tag's side a link arrives as (tag, note), so it is turned round to compare
        // with the (note, tag) pairs.
        for (const auto& [key, member] : links)
            asNoteTag.insert(QString(entity) == "Note" ? std::pair(key, member) : std::pair(member, key));
        EXPECT_EQ(asNoteTag, linked);
    }
    EXPECT_EQ(ctx->registeredObjectCount(), 0) << "no object made";
    EXPECT_FALSE(ctx->readStoreLinks("Note", "folder", [](qint64, qint64) {})) << "not many-to-many";
}
