// Reading part of an entity: fetchRows reads only the rows its filter selects, answers
// like a fetch with the same condition (pending changes included), and leaves the rest
// of the entity to be read whole when something needs it.
#include "StoreFixture.h"

#include "platform/objectgraph/RowFilter.h"

#include <functional>
#include <limits>

using namespace pred;

class RowFilterTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        folder = newFolder("f");
        other = newFolder("g");
        for (int day = 1; day <= 10; ++day) {
            auto* n = newNote(QStringLiteral("n%1").arg(day), day % 2 ? folder : other, day);
            n->setValue("start", QVariant::fromValue(Date(day * 100.0)));
            if (day == 4 || day == 7)
                n->setValue("text", QVariant()); // two notes without text
        }
        save();
        open(); // a fresh context: nothing read yet
    }
    static QList<int> days(const ObjectList& notes)
    {
        QList<int> result;
        for (auto* n : notes)
            result << int(n->intValue("day"));
        std::sort(result.begin(), result.end());
        return result;
    }

    TestFolder* folder = nullptr;
    TestFolder* other = nullptr;
};

TEST_F(RowFilterTest, ReadsOnlyTheSelectedRowsAndAnswersLikeAFetch)
{
    struct Case
    {
        const char* what;
        RowFilter rows;
        Predicate same; // the condition as a predicate
        QList<int> expected;
    };
    const std::vector<Case> cases = {
        {"a day range", RowFilter().between("day", 3, 5), key("day") >= 3 && key("day") <= 5, {3, 4, 5}},
        {"null text", RowFilter().where("text", RowFilter::IsNull), key("text").isNil(), {4, 7}},
        {"equal text", RowFilter().where("text", RowFilter::Equal, "n9"), key("text") == "n9", {9}},
        {"dates", RowFilter().where("start", RowFilter::Greater, QVariant::fromValue(Date(750))),
         key("start") > Date(750), {8, 9, 10}},
        {"two conditions", RowFilter().where("day", RowFilter::Less, 6).where("text", RowFilter::IsNotNull),
         key("day") < 6 && key("text").isNotNil(), {1, 2, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), c.rows)), c.expected);
        EXPECT_EQ(ctx->registeredObjectCount(), c.expected.size()) << "only those rows were read (no folder)";
        EXPECT_EQ(days(fetch("Note", c.same)), c.expected) << "a whole fetch agrees";
        EXPECT_EQ(ctx->registeredObjectCount(), 10) << "the whole entity once a fetch needs it";
        open();
        EXPECT_TRUE(ctx->readRows("Note", c.rows)) << "the same rows brought into memory without a list";
        EXPECT_EQ(ctx->registeredObjectCount(), c.expected.size());
    }
}

TEST_F(RowFilterTest, PendingChangesCountAndRowsAreNotReadTwice)
{
    const RowFilter range = RowFilter().between("day", 3, 6);
    ObjectList first = ctx->fetchRows(FetchRequest("Note"), range);
    ASSERT_EQ(days(first), QList<int>({3, 4, 5, 6}));
    ManagedObject* three = first.front();
    three->setValue("day", 30); // leaves the range in memory
    auto* added = newNote("new", nullptr, 4);
    // A note outside the range, read and moved into it.
    ManagedObject* nine = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 9)).front();
    nine->setValue("day", 5);

    ObjectList again = ctx->fetchRows(FetchRequest("Note", {}, {{"day", true}}), range);
    EXPECT_EQ(days(again), QList<int>({4, 4, 5, 5, 6}));
    EXPECT_TRUE(again.contains(added));
    EXPECT_TRUE(again.contains(nine));
    EXPECT_FALSE(again.contains(three));
    EXPECT_EQ(three->intValue("day"), 30) << "a row read again keeps the value changed in memory";
    // A second read of the same rows made no second objects.
    EXPECT_EQ(fetch("Note").size(), 11);
    save();
    open();
    EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), range)), QList<int>({4, 4, 5, 5, 6}));
}

TEST_F(RowFilterTest, RelationshipsStayCompleteAndFaultsStillRead)
{
    ObjectList some = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 1));
    ASSERT_EQ(some.size(), 1);
    // The note's folder is a fault; reaching it reads the folders.
    ManagedObject* f = some.front()->toOne("folder");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stringValue("name"), "f");
    // Its notes: every note of the folder, not only the one read.
    EXPECT_EQ(days(f->toMany("notes")), QList<int>({1, 3, 5, 7, 9}));
    EXPECT_EQ(f->toManyCount("notes"), 5);
    EXPECT_EQ(fetch("Note").size(), 10) << "no note twice";
}

// Once the entity is in memory, a narrow range of an indexed integer is answered from the
// attribute's index: the same objects, in the same order, as a fetch with the same
// condition, with the changes made in memory (a value moved in or out, a new object, a
// deleted one) counted.
TEST_F(RowFilterTest, ALoadedEntityAnswersRangesLikeAFetch)
{
    fetch("Note"); // the whole entity in memory
    ManagedObject* three = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 3)).front();
    three->setValue("day", 30);
    ManagedObject* eight = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 8)).front();
    eight->setValue("day", 4);
    newNote("new", nullptr, 5);
    ctx->deleteObject(ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 6)).front());
    struct Case
    {
        const char* what;
        RowFilter rows;
        Predicate same;
    };
    const std::vector<Case> cases = {
        {"a range", RowFilter().between("day", 3, 6), key("day") >= 3 && key("day") <= 6},
        {"open bounds", RowFilter().where("day", RowFilter::Greater, 3).where("day", RowFilter::Less, 6),
         key("day") > 3 && key("day") < 6},
        {"a range and another condition", RowFilter().between("day", 1, 9).where("text", RowFilter::IsNull),
         key("day") >= 1 && key("day") <= 9 && key("text").isNil()},
        {"an empty range", RowFilter().between("day", 6, 3), key("day") >= 6 && key("day") <= 3},
        {"wider than a look-up per value", RowFilter().between("day", -100000, 100000),
         key("day") >= -100000 && key("day") <= 100000},
        {"the widest bounds", RowFilter().between("day", std::numeric_limits<qint64>::min(),
                                                   std::numeric_limits<qint64>::max()),
         key("day") >= std::numeric_limits<qint64>::min() && key("day") <= std::numeric_limits<qint64>::max()},
        {"one bound only", RowFilter().where("day", RowFilter::GreaterOrEqual, 9), key("day") >= 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectList byFilter = ctx->fetchRows(FetchRequest("Note"), c.rows);
        EXPECT_EQ(byFilter, fetch("Note", c.same));
    }
    EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", 3, 6))), QList<int>({4, 4, 5, 5}));
}

// The conditions on integer attributes are evaluated on the objects' values directly, the
// others as predicates: each filter answers as its own predicate does over every object,
// whether the rows come from the store or from memory, with nulls, values past 32 bits,
// negative bounds, bounds given as text or as a fraction, and changes not yet saved.
TEST_F(RowFilterTest, IntegerConditionsAnswerAsTheirPredicates)
{
    const QList<QVariant> counts = {QVariant(), 0, 5, -3, 5, 7, QVariant(), 12, 5, 2};
    const QList<QVariant> bigs = {qint64(1) << 40, QVariant(), -(qint64(1) << 33), 9, 9, QVariant(), 0, 1, 2, 3};
    ObjectList notes = fetch("Note", {}, {{"day", true}});
    ASSERT_EQ(notes.size(), 10);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        notes[i]->setValue("count", counts[i]);
        notes[i]->setValue("big", bigs[i]);
    }
    notes[4]->setValue("day", QVariant()); // a day of null
    save();
    struct Case
    {
        const char* what;
        RowFilter rows;
    };
    const std::vector<Case> cases = {
        {"equal", RowFilter().where("count", RowFilter::Equal, 5)},
        {"less, a negative bound", RowFilter().where("count", RowFilter::Less, -2)},
        {"at most", RowFilter().where("count", RowFilter::LessOrEqual, 5)},
        {"more than", RowFilter().where("count", RowFilter::Greater, 5)},
        {"at least", RowFilter().where("count", RowFilter::GreaterOrEqual, 0)},
        {"past 32 bits", RowFilter().where("big", RowFilter::Greater, qint64(1) << 32)},
        {"below minus 2^32", RowFilter().where("big", RowFilter::Less, -(qint64(1) << 32))},
        {"a 64-bit range", RowFilter().between("big", qint64(0), qint64(9))},
        {"a bound given as text", RowFilter().where("count", RowFilter::Equal, QStringLiteral("5"))},
        {"a fractional bound", RowFilter().where("count", RowFilter::Less, 4.5)},
        {"null", RowFilter().where("count", RowFilter::IsNull)},
        {"not null and at most", RowFilter().where("big", RowFilter::IsNotNull).where("big", RowFilter::LessOrEqual, 2)},
        {"an indexed range and a plain one", RowFilter().between("day", 2, 9).where("count", RowFilter::Greater, 0)},
        {"an indexed range over a null", RowFilter().between("day", 0, 10)},
        {"text beside an integer", RowFilter().where("text", RowFilter::IsNotNull).where("count", RowFilter::Equal, 5)},
    };
    const auto check = [&](const char* when) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.what);
            open();
            const QList<int> fromTheStore = days(ctx->fetchRows(FetchRequest("Note"), c.rows));
            const ObjectList whole = fetch("Note", c.rows.predicate());
            EXPECT_EQ(fromTheStore, days(whole));
            EXPECT_EQ(ctx->fetchRows(FetchRequest("Note"), c.rows), whole) << "from memory, in the same order";
        }
    };
    check("saved");
    // Changes not yet saved: values moved in and out, a null given a value, a new note.
    open();
    ObjectList again = fetch("Note", {}, {{"text", true}});
    again[0]->setValue("count", 5);
    again[2]->setValue("count", QVariant());
    again[3]->setValue("big", qint64(1) << 35);
    newNote("new", nullptr, 3)->setValue("count", 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("unsaved: ") + c.what);
        EXPECT_EQ(ctx->fetchRows(FetchRequest("Note"), c.rows), fetch("Note", c.rows.predicate()));
    }
    save();
    check("saved again");
}

// Ranges of indexed dates and doubles on a loaded entity come from an ordered index kept
// through every kind of edit: after each edit of the table (they build on one another),
// every range answers with the objects and the order of a fetch that evaluates the same
// condition over every object.
TEST_F(RowFilterTest, ALoadedEntityAnswersDateAndDoubleRangesLikeAFetchThroughEveryEdit)
{
    ctx->setUndoManager(&undo);
    ObjectList all = fetch("Note", {}, {{"day", true}}); // the whole entity in memory
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i]->setValue("length", double(i) * 1.5);
    save();
    const auto note = [&](int day) { return all[day - 1]; };
    const auto at = [](double seconds) { return QVariant::fromValue(Date(seconds)); };
    struct Query
    {
        const char* what;
        RowFilter rows;
        Predicate same;
        QList<SortDescriptor> sort = {};
        qsizetype limit = 0;
    };
    const std::vector<Query> queries = {
        {"a closed range", RowFilter().between("start", at(300), at(700)),
         key("start") >= Date(300) && key("start") <= Date(700)},
        {"open bounds", RowFilter().where("start", RowFilter::Greater, at(300)).where("start", RowFilter::Less, at(700)),
         key("start") > Date(300) && key("start") < Date(700)},
        {"the newest two of a range", RowFilter().where("start", RowFilter::LessOrEqual, at(1000)).where(
                                          "start", RowFilter::Greater, at(400)),
         key("start") <= Date(1000) && key("start") > Date(400), {{"start", false}}, 2},
        {"one bound, a few objects", RowFilter().where("start", RowFilter::GreaterOrEqual, at(900)),
         key("start") >= Date(900)},
        {"one bound, most objects", RowFilter().where("start", RowFilter::Greater, at(-1e9)), key("start") > Date(-1e9)},
        {"an empty range", RowFilter().between("start", at(700), at(300)),
         key("start") >= Date(700) && key("start") <= Date(300)},
        {"the reference date", RowFilter().where("start", RowFilter::Equal, at(0)), key("start") == Date(0)},
        {"a range and another condition", RowFilter().between("start", at(100), at(1000)).where("text", RowFilter::IsNull),
         key("start") >= Date(100) && key("start") <= Date(1000) && key("text").isNil()},
        {"a double", RowFilter().between("length", 3.0, 9.0), key("length") >= 3.0 && key("length") <= 9.0},
        {"a double above zero", RowFilter().where("length", RowFilter::Greater, 0.0), key("length") > 0.0},
    };
    struct Edit
    {
        const char* what;
        std::function<void()> apply;
    };
    ManagedObject* fromWorker = nullptr;
    const std::vector<Edit> edits = {
        {"none (the index built by the first range)", [] {}},
        {"a new object inside a range", [&] { newNote("new", nullptr, 11)->setValue("start", at(450)); }},
        {"a date moved out across the upper bound", [&] { note(5)->setValue("start", at(701)); }},
        {"a date moved in across the lower bound", [&] { note(2)->setValue("start", at(300)); }},
        {"two objects on one date", [&] { note(8)->setValue("start", at(450)); }},
        {"a double moved", [&] { note(3)->setValue("length", 9.0); }},
        {"a deleted object", [&] {
             ctx->deleteObject(note(6));
             ctx->processPendingChanges();
         }},
        {"the delete undone", [&] { undo.undo(); }},
        {"a date change undone and redone", [&] {
             note(7)->setValue("start", at(5000));
             ctx->processPendingChanges();
             undo.endEvent();
             undo.undo();
             undo.redo();
         }},
        {"no date (running)", [&] { note(4)->setValue("start", QVariant()); }},
        {"the reference date (running)", [&] { note(9)->setValue("start", at(0)); }},
        {"minus zero", [&] { note(1)->setValue("length", -0.0); }},
        {"saved", [&] { save(); }},
        {"a merge from a worker context", [&] {
             ManagedObjectContext worker(ConcurrencyType::PrivateQueue, ctx.get());
             worker.performAndWait([&] {
                 for (ManagedObject* n : worker.executeFetchRequest(FetchRequest("Note"))) {
                     if (n->intValue("day") == 3)
                         n->setValue("start", at(650)); // into the ranges
                     if (n->intValue("day") == 11)
                         n->setValue("start", at(20)); // out of them
                 }
                 ManagedObject* n = worker.insertNewObject("Note");
                 n->setValue("day", 12);
                 n->setValue("start", at(350));
                 n->setValue("length", 4.0);
                 ASSERT_TRUE(worker.save());
             });
             fromWorker = only("Note", key("day") == 12);
         }},
        {"the worker's object deleted", [&] {
             ASSERT_NE(fromWorker, nullptr);
             ctx->deleteObject(fromWorker);
             ctx->processPendingChanges();
         }},
        {"unsaved changes rolled back", [&] {
             note(1)->setValue("start", at(500));
             note(2)->setValue("start", QVariant());
             ctx->rollback();
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        ctx->processPendingChanges();
        undo.endEvent(); // each edit its own undo step
        for (const Query& q : queries) {
            SCOPED_TRACE(q.what);
            FetchRequest byIndex("Note", {}, q.sort);
            byIndex.setFetchLimit(q.limit);
            FetchRequest byScan("Note", q.same, q.sort);
            byScan.setFetchLimit(q.limit);
            EXPECT_EQ(ctx->fetchRows(byIndex, q.rows), ctx->executeFetchRequest(byScan));
        }
    }
    // The rollback took the store's values back (the worker's merge was not saved).
    EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), queries[1].rows)), QList<int>({6, 8, 11}));
}

TEST_F(RowFilterTest, FiltersTheStoreCannotEvaluateReadTheWholeEntity)
{
    struct Case
    {
        const char* what;
        RowFilter rows;
        QList<int> expected;
    };
    const std::vector<Case> cases = {
        {"ordering on text", RowFilter().where("text", RowFilter::Less, "n3"), {1, 2, 10}},
        {"unknown attribute", RowFilter().where("nothing", RowFilter::Equal, 1), {}},
        {"empty filter", RowFilter(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), c.rows)), c.expected);
        EXPECT_EQ(ctx->registeredObjectCount(), 10) << "read whole";
    }
}

TEST_F(RowFilterTest, AChildContextReadsWhole)
{
    ManagedObjectContext child(ConcurrencyType::PrivateQueue, ctx.get());
    child.performAndWait([&] {
        ObjectList found = child.fetchRows(FetchRequest("Note"), RowFilter().between("day", 2, 3));
        EXPECT_EQ(days(found), QList<int>({2, 3}));
        EXPECT_EQ(child.registeredObjectCount(), 12);
    });
}

// One object's to-many set read while its members' entity is unread: only the rows that
// point at the object are read, and the set holds what a whole read gives, with the changes
// made in memory before and after it; a later whole read adds no member twice.
TEST_F(RowFilterTest, OneObjectsToManySetReadsOnlyItsRows)
{
    auto noteOfDay = [this](int day) {
        return ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, day)).front();
    };
    auto folderNamed = [this](const char* name) {
        return fetch("Folder", key("name") == QString::fromLatin1(name)).front();
    };
    struct Case
    {
        const char* what;
        // Changes made before the set of folder "f" is read.
        std::function<void(ManagedObject* f, ManagedObject* g)> before;
        QList<int> fDays;  // the days of f's notes
        QList<int> gDays;  // and of g's
        int notesRead;     // notes in memory right after f's set was read (-1: not checked)
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](ManagedObject*, ManagedObject*) {}, {1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}, 5},
        {"a note of g moved to f", [&](ManagedObject* f, ManagedObject*) { noteOfDay(2)->setToOne("folder", f); },
         {1, 2, 3, 5, 7, 9}, {4, 6, 8, 10}, -1},
        {"a note of f moved to g, read first",
         [&](ManagedObject*, ManagedObject* g) { noteOfDay(3)->setToOne("folder", g); }, {1, 5, 7, 9},
         {2, 3, 4, 6, 8, 10}, -1},
        {"a new note in f", [&](ManagedObject* f, ManagedObject*) { newNote("new", f, 11); },
         {1, 3, 5, 7, 9, 11}, {2, 4, 6, 8, 10}, -1},
        {"a note of f deleted", [&](ManagedObject*, ManagedObject*) { ctx->deleteObject(noteOfDay(5)); },
         {1, 3, 7, 9}, {2, 4, 6, 8, 10}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        ManagedObject* f = folderNamed("f");
        ManagedObject* g = folderNamed("g");
        c.before(f, g);
        ctx->processPendingChanges();
        EXPECT_EQ(days(f->toMany("notes")), c.fDays);
        if (c.notesRead >= 0) {
            EXPECT_EQ(ctx->registeredObjectCount(), 2 + c.notesRead) << "the other folder's notes are not read";
        }
        EXPECT_EQ(days(g->toMany("notes")), c.gDays);
        // The whole entity read afterwards: the same members, none twice.
        fetch("Note");
        EXPECT_EQ(days(f->toMany("notes")), c.fDays);
        EXPECT_EQ(f->toManyCount("notes"), c.fDays.size());
        EXPECT_EQ(days(g->toMany("notes")), c.gDays);
        // And as the store has it once saved.
        save();
        open();
        EXPECT_EQ(days(folderNamed("f")->toMany("notes")), c.fDays);
        EXPECT_EQ(days(folderNamed("g")->toMany("notes")), c.gDays);
        // Back to the fixture's notes for the next case.
        open();
        for (ManagedObject* n : fetch("Note"))
            n->setToOne("folder", n->intValue("day") % 2 ? folderNamed("f") : folderNamed("g"));
        for (int day = 1; day <= 10; ++day)
            if (fetch("Note", key("day") == day).isEmpty())
                newNote(QStringLiteral("n%1").arg(day), day % 2 ? folderNamed("f") : folderNamed("g"), day);
        for (ManagedObject* n : fetch("Note", key("day") > 10))
            ctx->deleteObject(n);
        save();
    }
}

TEST_F(RowFilterTest, ANewObjectsToManySetReadsNothing)
{
    auto* fresh = newFolder("new");
    EXPECT_TRUE(fresh->toMany("notes").isEmpty());
    EXPECT_EQ(ctx->registeredObjectCount(), 1) << "no note read for an object the store has no row of";
    auto* n = newNote("n", fresh, 12);
    EXPECT_EQ(fresh->toMany("notes"), ObjectList({n}));
    save();
    open();
    EXPECT_EQ(days(fetch("Folder", key("name") == QStringLiteral("new")).front()->toMany("notes")), QList<int>({12}));
}

TEST_F(RowFilterTest, ManySetsReadOneByOneEndInAWholeRead)
{
    QList<TestFolder*> folders;
    for (int i = 0; i < 80; ++i) {
        folders << newFolder(QStringLiteral("many %1").arg(i));
        newNote(QStringLiteral("m%1").arg(i), folders.back(), 100 + i);
    }
    save();
    open();
    const ObjectList all = fetch("Folder", key("name").beginsWith(QStringLiteral("many ")), {{"name", true}});
    ASSERT_EQ(all.size(), 80);
    const qsizetype foldersInMemory = ctx->registeredObjectCount();
    for (ManagedObject* f : all) {
        const ObjectList notes = f->toMany("notes");
        ASSERT_EQ(notes.size(), 1) << f->stringValue("name").toStdString();
        EXPECT_EQ(notes.front()->stringValue("text"), QStringLiteral("m%1").arg(f->stringValue("name").mid(5)));
    }
    EXPECT_EQ(ctx->registeredObjectCount(), foldersInMemory + 90) << "every note read, each once";
    EXPECT_EQ(fetch("Note").size(), 90);
}

// What a range read leaves known: which values' rows are all in memory, and a to-many set's
// members among them, read without a store read and with the changes made in memory.
TEST_F(RowFilterTest, ARangeReadTellsWhichRowsAreInMemory)
{
    struct Case
    {
        const char* what;
        qint64 first;
        qint64 last;
        bool inMemory;
    };
    const RowFilter read = RowFilter().between("day", 3, 8);
    EXPECT_FALSE(ctx->rowsInMemory("Note", "day", 3, 8)) << "nothing read yet";
    ctx->fetchRows(FetchRequest("Note"), read);
    const std::vector<Case> cases = {
        {"the range read", 3, 8, true},  {"inside it", 4, 6, true},       {"one day of it", 8, 8, true},
        {"reaching before", 2, 5, false}, {"reaching after", 6, 9, false}, {"another attribute", 3, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* attribute = std::string(c.what) == "another attribute" ? "text" : "day";
        EXPECT_EQ(ctx->rowsInMemory("Note", attribute, c.first, c.last), c.inMemory);
    }
    // A filter on two attributes, or not bounding one on both sides, tells nothing.
    open();
    ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Less, 6).where("text", RowFilter::IsNotNull));
    EXPECT_FALSE(ctx->rowsInMemory("Note", "day", 1, 5));
    ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::GreaterOrEqual, 2));
    EXPECT_FALSE(ctx->rowsInMemory("Note", "day", 2, 10));

    // The members in memory: the range's notes of f, no store read for them. A change to
    // the set does not read it either: memory holds those notes and the new one, without
    // the deleted one; the whole read below brings the others.
    open();
    ManagedObject* f = fetch("Folder", key("name") == QStringLiteral("f")).front();
    const ObjectList notes = ctx->fetchRows(FetchRequest("Note"), read);
    const qsizetype before = ctx->registeredObjectCount();
    EXPECT_EQ(days(f->toManyInMemory("notes")), QList<int>({3, 5, 7}));
    EXPECT_EQ(ctx->registeredObjectCount(), before) << "nothing read";
    auto* added = newNote("new", f, 4);
    ctx->deleteObject(*std::find_if(notes.cbegin(), notes.cend(), [](auto* n) { return n->intValue("day") == 5; }));
    ctx->processPendingChanges();
    EXPECT_EQ(days(f->toManyInMemory("notes")), QList<int>({3, 4, 7}));
    EXPECT_EQ(ctx->registeredObjectCount(), before) << "one note made, one deleted, none read";
    EXPECT_TRUE(f->toManyInMemory("notes").contains(added));
    // Read whole: every value's rows are in memory.
    fetch("Note");
    EXPECT_TRUE(ctx->rowsInMemory("Note", "day", std::numeric_limits<qint64>::min(),
                                  std::numeric_limits<qint64>::max()));
    EXPECT_EQ(days(f->toManyInMemory("notes")), QList<int>({1, 3, 4, 7, 9}));
}

// A range a partial read brought in whole is answered from memory (a panel asks for the
// same days many times): a row written to the file by another connection since is not
// read, as it is not by rowsInMemory's users; a range reaching beyond is read again.
TEST_F(RowFilterTest, ARangeAlreadyReadIsAnsweredFromMemory)
{
    const RowFilter read = RowFilter().between("day", 3, 8);
    ASSERT_EQ(days(ctx->fetchRows(FetchRequest("Note"), read)), QList<int>({3, 4, 5, 6, 7, 8}));
    {
        PersistentStoreCoordinator elsewhere(model.get());
        StoreError e;
        ASSERT_TRUE(elsewhere.addStore(path, {}, &e)) << e.message.toStdString();
        ManagedObjectContext writer(ConcurrencyType::MainQueue, &elsewhere);
        ManagedObject* n = writer.insertNewObject("Note");
        n->setValue("text", QStringLiteral("written elsewhere"));
        n->setValue("day", 5);
        ASSERT_TRUE(writer.save(&e)) << e.message.toStdString();
    }
    const qsizetype before = ctx->registeredObjectCount();
    EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", 4, 6))), QList<int>({4, 5, 6}));
    EXPECT_EQ(ctx->registeredObjectCount(), before) << "nothing read";
    // Pending changes still count.
    newNote("pending", nullptr, 6);
    EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", 4, 6))), QList<int>({4, 5, 6, 6}));
    // Beyond the range read: the store is read, and the other connection's row with it.
    EXPECT_EQ(days(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", 2, 6))),
              QList<int>({2, 3, 4, 5, 5, 6, 6}));
}

// A range read in two halves: a context on another connection reads the rows ahead, and
// this context makes them its objects, which are then those a read here would have made
// (values of every kind, to-one links, the sets they join, the range counted as read; a row
// changed in memory keeps its change). Taken only while nothing could have made the rows
// stale since the mark; otherwise nothing is made and the caller reads them itself.
TEST_F(RowFilterTest, RowsReadAheadElsewhereAreTheRowsAReadHereMakes)
{
    const RowFilter range = RowFilter().between("day", 3, 8);
    for (ManagedObject* n : fetch("Note", key("day") == 3 || key("day") == 6)) {
        n->setValue("blob", QByteArray("a\0b", 3));
        n->setValue("big", qint64(1) << 40);
        n->setValue("count", -7);
    }
    // An empty text and an empty blob, not null.
    for (ManagedObject* n : fetch("Note", key("day") == 5)) {
        n->setValue("text", QString(""));
        n->setValue("blob", QByteArray(""));
    }
    save();
    PersistentStoreCoordinator elsewhere(model.get());
    StoreError e;
    ASSERT_TRUE(elsewhere.addStore(path, {}, &e)) << e.message.toStdString();
    const auto valuesOf = [](ManagedObjectContext& c) {
        QStringList values;
        for (ManagedObject* n : c.fetchRows(FetchRequest("Note", {}, {{"day", true}}), RowFilter().between("day", 3, 8))) {
            ManagedObject* f = n->toOne("folder");
            values << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                          .arg(n->intValue("day"))
                          .arg(n->value("blob").isNull() ? QStringLiteral("-")
                                                          : QString::fromLatin1(n->value("blob").toByteArray().toHex()))
                          .arg(n->value("big").toLongLong())
                          .arg(n->value("count").isNull() ? QStringLiteral("-") : QString::number(n->intValue("count")))
                          .arg(n->value("text").isNull() ? QStringLiteral("-") : n->stringValue("text"))
                          .arg(n->value("start").value<Date>().timeIntervalSinceReferenceDate())
                          .arg(n->doubleValue("length"))
                          .arg(f ? f->stringValue("name") : QStringLiteral("-"))
                          .arg(f && f->toManyInMemory("notes").contains(n));
        }
        return values;
    };
    struct Case
    {
        const char* what;
        std::function<void()> afterTheMark;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"nothing since", [] {}, true},
        {"a row in memory changed before the mark", [] {}, true},
        {"a note made here", [this] { newNote("new", nullptr, 5); }, false},
        {"a commit by another connection",
         [&elsewhere] {
             ManagedObjectContext writer(ConcurrencyType::MainQueue, &elsewhere);
             writer.insertNewObject("Note")->setValue("day", 50);
             StoreError error;
             ASSERT_TRUE(writer.save(&error)) << error.message.toStdString();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        ManagedObject* changed = nullptr;
        if (std::string(c.what) == "a row in memory changed before the mark") {
            changed = ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 4)).front();
            changed->setValue("length", 99.0);
        }
        const std::optional<ManagedObjectContext::RowsAheadMark> mark = ctx->markRowsAhead("Note");
        ASSERT_TRUE(mark);
        ManagedObjectContext worker(ConcurrencyType::MainQueue, &elsewhere);
        const std::shared_ptr<ManagedObjectContext::RowsAhead> ahead = worker.readRowsAhead("Note", range);
        ASSERT_NE(ahead, nullptr);
        EXPECT_EQ(worker.registeredObjectCount(), 0) << "the worker made objects";
        c.afterTheMark();
        const qsizetype before = ctx->registeredObjectCount();
        EXPECT_EQ(ctx->adoptRowsAhead(*ahead, *mark), c.taken);
        EXPECT_EQ(ctx->rowsInMemory("Note", "day", 3, 8), c.taken);
        if (!c.taken) {
            EXPECT_EQ(ctx->registeredObjectCount(), before) << "stale rows were made objects";
            continue;
        }
        if (changed)
            EXPECT_EQ(changed->doubleValue("length"), 99.0) << "the change in memory was overwritten";
        const qsizetype made = ctx->registeredObjectCount();
        const QStringList adopted = valuesOf(*ctx);
        open();
        if (changed)
            ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, 4))
                .front()
                ->setValue("length", 99.0);
        ASSERT_TRUE(ctx->readRows("Note", range));
        EXPECT_EQ(ctx->registeredObjectCount(), made);
        EXPECT_EQ(valuesOf(*ctx), adopted);
    }
}

// A range of many rows is read by walking the table in key order when their keys lie close
// together, and by looking their keys up in key order when they are spread thin, instead of
// looking each row up through the index (rows written in another order than their values,
// as a history restored task by task has them). Every way the same rows come back in the
// same order, and pending changes count.
TEST_F(RowFilterTest, ALargeRangeReadsTheSameRowsWhicheverWayTheStoreWalks)
{
    constexpr int kNotes = 24000;
    for (int i = 0; i < kNotes; ++i) {
        ManagedObject* n = ctx->insertNewObject("Note");
        n->setValue("day", 100 + (i * 1237) % kNotes); // every day of 100...24099 once, scattered
        n->setValue("length", double(i));               // rising with the keys
    }
    save();
    enum class Way { ThroughIndex, KeySpan, SortedKeys };
    struct Case
    {
        const char* what;
        RowFilter rows;
        Predicate same;
        Way way;
    };
    const std::vector<Case> cases = {
        {"most days, scattered over the keys", RowFilter().between("day", 100, 16099),
         key("day") >= 100 && key("day") <= 16099, Way::KeySpan},
        {"a hundred days", RowFilter().between("day", 200, 299), key("day") >= 200 && key("day") <= 299,
         Way::ThroughIndex},
        {"a twentieth of the days, scattered over the keys", RowFilter().between("day", 5000, 6199),
         key("day") >= 5000 && key("day") <= 6199, Way::SortedKeys},
        {"a tenth of the days, scattered over the keys", RowFilter().between("day", 5000, 7399),
         key("day") >= 5000 && key("day") <= 7399, Way::KeySpan},
        {"lengths in key order", RowFilter().between("length", 500.0, 2499.0),
         key("length") >= 500.0 && key("length") <= 2499.0, Way::KeySpan},
        {"open above", RowFilter().where("day", RowFilter::Greater, 1099), key("day") > 1099, Way::KeySpan},
        {"open below, spread thin", RowFilter().where("day", RowFilter::LessOrEqual, 1299), key("day") <= 1299,
         Way::SortedKeys},
        {"two attributes", RowFilter().between("day", 100, 16099).where("length", RowFilter::Less, 16000.0),
         key("day") >= 100 && key("day") <= 16099 && key("length") < 16000.0, Way::ThroughIndex},
    };
    const auto keys = [](const ObjectList& objects) {
        QList<qint64> result;
        for (const ManagedObject* o : objects)
            result << o->objectID().primaryKey();
        return result;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        const qint64 walksBefore = psc->keySpanReadsForTesting();
        const qint64 sortedBefore = psc->sortedKeyReadsForTesting();
        const ObjectList read = ctx->fetchRows(FetchRequest("Note"), c.rows);
        EXPECT_EQ(psc->keySpanReadsForTesting() - walksBefore, c.way == Way::KeySpan ? 1 : 0);
        EXPECT_EQ(psc->sortedKeyReadsForTesting() - sortedBefore, c.way == Way::SortedKeys ? 1 : 0);
        EXPECT_EQ(ctx->registeredObjectCount(), read.size()) << "only the range's rows were read";
        const QList<qint64> readKeys = keys(read);
        open();
        const ObjectList whole = fetch("Note", c.same);
        ASSERT_GE(whole.size(), 100);
        EXPECT_EQ(readKeys, keys(whole));
    }

    // Pending changes, made in a context that has read nothing yet: a note moved out of the
    // range, one moved in, one deleted, one made; for a range walked by its key span and for
    // one looked up by its keys.
    struct Pending
    {
        const char* what;
        int first;
        int last;
        Way way;
    };
    for (const Pending& p : {Pending{"key span", 100, 16099, Way::KeySpan},
                             Pending{"sorted keys", 100, 1299, Way::SortedKeys}}) {
        SCOPED_TRACE(p.what);
        open();
        const auto edit = [this](int day, const QVariant& to) {
            const ObjectList found =
                ctx->fetchRows(FetchRequest("Note"), RowFilter().where("day", RowFilter::Equal, day));
            ASSERT_EQ(found.size(), 1);
            if (to.isValid())
                found.front()->setValue("day", to);
            else
                ctx->deleteObject(found.front());
        };
        edit(150, 50000);
        edit(p.last + 1, 150);
        edit(160, QVariant());
        newNote("pending", nullptr, 170);
        const qint64 walksBefore = psc->keySpanReadsForTesting();
        const qint64 sortedBefore = psc->sortedKeyReadsForTesting();
        const ObjectList fromRows = ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", p.first, p.last));
        EXPECT_EQ(psc->keySpanReadsForTesting() - walksBefore, p.way == Way::KeySpan ? 1 : 0);
        EXPECT_EQ(psc->sortedKeyReadsForTesting() - sortedBefore, p.way == Way::SortedKeys ? 1 : 0);
        QList<int> rowDays = days(fromRows);
        QList<int> fetchedDays = days(fetch("Note", key("day") >= p.first && key("day") <= p.last));
        EXPECT_EQ(rowDays, fetchedDays);
        EXPECT_EQ(rowDays.size(), p.last - p.first + 1) << "one out, one in, one deleted, one made";
        EXPECT_EQ(rowDays.count(150), 1);
        EXPECT_EQ(rowDays.count(160), 0);
        EXPECT_EQ(rowDays.count(170), 2);
    }
}

// A cancelled context stops reading within a thousand rows: the fetch fails with an error
// the caller sees, the read-error handler hears nothing, and the entity stays unread.
TEST_F(RowFilterTest, ACancelledContextStopsItsReadWithoutReportingIt)
{
    for (int i = 0; i < 3000; ++i)
        newNote(QStringLiteral("bulk"), nullptr, 100 + i);
    save();
    open();
    int reported = 0;
    psc->setReadErrorHandler([&](const StoreError&) { ++reported; });
    EXPECT_FALSE(ctx->isCancelled());
    ctx->cancel();
    EXPECT_TRUE(ctx->isCancelled());
    StoreError error;
    EXPECT_TRUE(ctx->executeFetchRequest(FetchRequest("Note"), &error).isEmpty());
    EXPECT_TRUE(error.isError());
    StoreError rowsError;
    EXPECT_FALSE(ctx->readRows("Note", RowFilter().between("day", 100, 3099), &rowsError));
    EXPECT_TRUE(rowsError.isError());
    EXPECT_EQ(reported, 0);
    EXPECT_LT(ctx->registeredObjectCount(), 2000) << "stopped early";
    EXPECT_FALSE(ctx->rowsInMemory("Note", "day", 1, 3100));
}

// Once cancelled, a context starts no read at all, of an entity's rows or of a link table
// read whole: a pass that goes on asking (a set per task) gets its error at once each
// time instead of reading up to a thousand rows again, and nothing is reported.
TEST_F(RowFilterTest, ACancelledContextStartsNoReadOfRowsOrLinks)
{
    ManagedObject* tag = ctx->insertNewObject("Tag");
    tag->setValue("label", "bulk");
    for (int i = 0; i < 3000; ++i)
        newNote(QStringLiteral("bulk"), nullptr, 100 + i)->addToMany("tags", tag);
    save();
    open();
    int reported = 0;
    psc->setReadErrorHandler([&](const StoreError&) { ++reported; });
    const ObjectList notes = fetch("Note", {}, {{"day", true}});
    ASSERT_EQ(notes.size(), 3010); // the fixture's ten first
    for (int i = 10; i < 10 + 64; ++i)
        ASSERT_EQ(notes[i]->toMany("tags").size(), 1) << "read one by one";
    ctx->cancel();
    const qsizetype before = ctx->registeredObjectCount();
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(notes.back()->toMany("tags").isEmpty()) << "the whole link table is not read";
        StoreError error;
        EXPECT_TRUE(ctx->executeFetchRequest(FetchRequest("Tag"), &error).isEmpty());
        EXPECT_TRUE(error.isError());
    }
    EXPECT_EQ(ctx->registeredObjectCount(), before) << "nothing read";
    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(ctx->lastReadError().isError());
}
