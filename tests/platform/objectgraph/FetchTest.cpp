// Fetching: predicates, sort, limit, count, aggregates, pending changes, order, index.
#include "StoreFixture.h"

#include "platform/objectgraph/RowFilter.h"

using namespace pred;

// Checks what a fetch returns against a small graph of folders and notes that is rebuilt and saved
// before each test. Queries are built from predicate expressions, run through the context, and
// reduced to names or texts so that results compare as string lists. Later tests change the saved
// objects in memory first, so they cover fetches that must combine stored rows with unsaved edits,
// inserts and deletions. The indexed look-ups are also held to the number of objects they examine,
// and to the answers a plain callable predicate gives for the same question. The last test follows
// an object's identity from its temporary id through a save to a URI that still finds it after
// reopening.
class FetchTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // root -> mid -> leaf (three tiers); "Café" has an archived-like flag child.
        root = newFolder("Root");
        mid = newFolder("Café crème", root);
        leaf = newFolder("leaf", mid);
        other = newFolder("other");
        leaf->setValue("flag", true);
        leaf->setValue("rank", 3);
        mid->setValue("rank", 10);
        root->setValue("rank", 1);
        // This folder never gets a rank, and the expectations below treat it as -1: it matches
        // rank < 5, fails rank != -1 and sorts last when rank descends. It is also the only folder
        // with a uuid, which the nil cases rely on.
        other->setValue("uuid", "U-1");
        n1 = newNote("one", leaf, 5);
        n2 = newNote("two", mid, 6);
        // Shares day 5 with the first note so that an equality look-up has two matches. It has no
        // folder and no start, which feeds the cases on nil key paths and on aggregates without a
        // value.
        n3 = newNote("three", nullptr, 5);
        n1->setValue("start", QVariant::fromValue(Date(100)));
        n2->setValue("start", QVariant::fromValue(Date(50)));
        // Saving here means each test starts with no pending changes, so whatever is unsaved later
        // was made by the test itself.
        save();
    }
    // These pointers belong to the context filled in SetUp. Tests that reopen the store fetch
    // their objects again instead of using them afterwards.
    TestFolder *root, *mid, *leaf, *other;
    ManagedObject *n1, *n2, *n3;
};

TEST_F(FetchTest, PredicatesTable)
{
    struct Case
    {
        const char* what;
        QString entity;
        Predicate p;
        // Must be listed in the order sortedNames gives, where capitals come before small letters:
        // "Root" precedes "leaf".
        QStringList expected; // names (folders) or texts (notes), sorted
    };
    // Built anew for each run, because some predicates hold pointers to this run's folders; a
    // static table would keep stale ones. In the nested count, Root matches because its child
    // "Café crème" has one child with the flag set, so the inner count is 1 and the outer count is
    // 1. "Café crème" itself fails, since its child "leaf" has no children.
    const std::vector<Case> cases = {
        {"empty predicate", "Folder", {}, {"Café crème", "Root", "leaf", "other"}},
        {"equality", "Folder", key("name") == "leaf", {"leaf"}},
        {"not equal", "Folder", key("rank") != -1, {"Café crème", "Root", "leaf"}},
        {"less", "Folder", key("rank") < 5, {"Root", "leaf", "other"}},
        {"greater or equal", "Folder", key("rank") >= 3, {"Café crème", "leaf"}},
        {"bool as number", "Folder", key("flag") == 1, {"leaf"}},
        {"nil", "Folder", key("parent").isNil(), {"Root", "other"}},
        {"equal to nullptr", "Folder", key("parent") == nullptr, {"Root", "other"}},
        {"not equal to nullptr", "Folder", key("parent") != nullptr, {"Café crème", "leaf"}},
        {"not nil", "Folder", key("uuid").isNotNil(), {"other"}},
        {"ordering with nil is false", "Folder", key("uuid") < "Z", {"other"}},
        {"key path one deep", "Note", key("folder.name") == "leaf", {"one"}},
        {"key path three deep", "Note", key("folder.parent.parent.name") == "Root", {"one"}},
        {"key path through nil", "Note", key("folder.parent.name").isNil(), {"three"}},
        {"in", "Note", key("text").in(QVariantList{"one", "three", "x"}), {"one", "three"}},
        {"in objects", "Note", key("folder").in(ObjectList{leaf, mid}), {"one", "two"}},
        {"identity", "Folder", self() == static_cast<ManagedObject*>(mid), {"Café crème"}},
        {"to-one identity", "Note", key("folder") == static_cast<ManagedObject*>(mid), {"two"}},
        {"any", "Folder", any("children", key("flag") == true), {"Café crème"}},
        {"count", "Folder", count("notes") == 1, {"Café crème", "leaf"}},
        {"count zero", "Folder", count("children") == 0, {"leaf", "other"}},
        {"nested subquery count",
         "Folder",
         countWhere("children", countWhere("children", key("flag") == true) > 0) > 0,
         {"Root"}},
        {"any through key path", "Note", any("folder.children", key("rank") == 3), {"two"}},
        {"contains case-sensitive", "Folder", key("name").contains("fé"), {"Café crème"}},
        {"contains case-sensitive miss", "Folder", key("name").contains("FÉ"), {}},
        {"contains case-insensitive",
         "Folder",
         key("name").contains("CAFÉ", StringCompare::CaseInsensitive),
         {"Café crème"}},
        {"case-insensitive keeps accents",
         "Folder",
         key("name").contains("cafe", StringCompare::CaseInsensitive),
         {}},
        {"case- and diacritic-insensitive",
         "Folder",
         key("name").contains("CAFE CREME", StringCompare::CaseDiacriticInsensitive),
         {"Café crème"}},
        {"begins with", "Folder", key("name").beginsWith("R"), {"Root"}},
        {"and / or / not",
         "Folder",
         (key("rank") > 0 && !(key("name") == "leaf")) || key("uuid") == "U-1",
         {"Café crème", "Root", "other"}},
        {"date comparison", "Note", key("start") > Date(60), {"one"}},
        {"typed callable",
         "Note",
         where([](const ManagedObject* o) { return o->stringValue("text").size() == 3; }),
         {"one", "two"}},
        {"indexed equality", "Note", key("day") == 5, {"one", "three"}},
        {"indexed equality with more terms", "Note", key("day") == 5 && key("folder").isNotNil(), {"one"}},
        {"indexed equality on a string", "Folder", key("uuid") == "U-1", {"other"}},
    };
    for (const auto& c : cases) {
        // Puts the case's label into any failure message, as all cases share the one assertion
        // below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sortedNames(fetch(c.entity, c.p), c.entity == "Note" ? "text" : "name"), c.expected);
    }
}

TEST_F(FetchTest, SortLimitCountAndAggregates)
{
    // Ranks run 10, 3, 1 and then the unset one. No two are equal, so the name key never has to
    // break a tie here.
    auto byRank = fetch("Folder", {}, {{"rank", false}, {"name", true}});
    EXPECT_EQ(names(byRank), QStringList({"Café crème", "leaf", "Root", "other"}));
    // Sorts by the parent's name, not the folder's own: "leaf" sits under "Café crème" and "Café
    // crème" under "Root", so "leaf" comes first.
    auto byParentName = fetch("Folder", key("parent").isNotNil(), {{"parent.name", true}});
    EXPECT_EQ(names(byParentName), QStringList({"leaf", "Café crème"}));
    FetchRequest limited("Folder", {}, {{"name", true}});
    // By name the order is "Café crème", "Root", "leaf", "other"; a limit of 2 keeps the first
    // two.
    limited.setFetchLimit(2);
    EXPECT_EQ(names(ctx->executeFetchRequest(limited)), QStringList({"Café crème", "Root"}));
    EXPECT_EQ(ctx->countForFetchRequest(FetchRequest("Note", key("day") == 5)), 2);
    EXPECT_EQ(ctx->aggregate(FetchRequest("Note"), Aggregate::Max, "start").value<Date>(), Date(100));
    // The note without a start must be skipped, not counted as the smallest date; the minimum is
    // 50, from the second note.
    EXPECT_EQ(ctx->aggregate(FetchRequest("Note"), Aggregate::Min, "start").value<Date>(), Date(50));
    // The only matching note has no start, so the aggregate is an invalid QVariant and not a zero
    // date.
    EXPECT_FALSE(
        ctx->aggregate(FetchRequest("Note", key("text") == "three"), Aggregate::Min, "start").isValid());
}

TEST_F(FetchTest, PendingChangesAreIncludedAndOrderIsInsertionOrder)
{
    auto* n4 = newNote("four", nullptr, 5);
    // With nothing saved, this note must leave day 5 and be found under day 7. As the third note
    // is deleted as well, day 5 is left with the new note alone.
    n1->setValue("day", 7);
    ctx->deleteObject(n3);
    EXPECT_EQ(names(fetch("Note", key("day") == 5), "text"), QStringList({"four"}));
    EXPECT_EQ(names(fetch("Note", key("day") == 7), "text"), QStringList({"one"}));
    EXPECT_EQ(names(fetch("Note"), "text"), QStringList({"one", "two", "four"}));
    save();
    // Reopening shows that the insertion order comes back from the store and is not just the order
    // objects had in memory.
    open();
    EXPECT_EQ(names(fetch("Note"), "text"), QStringList({"one", "two", "four"}));
    (void)n4;
}

TEST_F(FetchTest, IndexedEqualityDoesNotScanEveryObject)
{
    for (int i = 0; i < 500; ++i)
        newNote("filler", nullptr, 1000 + i);
    int evaluated = 0;
    // Returns true for every note, so it leaves the result alone and only counts how many notes
    // this term was run on.
    auto counting = where([&](const ManagedObject*) {
        ++evaluated;
        return true;
    });
    EXPECT_EQ(fetch("Note", key("day") == 5 && counting).size(), 2);
    EXPECT_EQ(evaluated, 2);
    // Changed values move between index entries.
    n1->setValue("day", 1200);
    evaluated = 0;
    // The filler made with i = 200 also has day 1200. The first note is listed before it although
    // it took this day later, so results follow insertion order and not the order in which keys
    // were set.
    EXPECT_EQ(names(fetch("Note", key("day") == 1200 && counting), "text"), QStringList({"one", "filler"}));
    EXPECT_EQ(evaluated, 2);
}

// A load large enough to build the indexes anew answers look-ups as indexes kept up one
// object at a time would: rows of an earlier partial read, of the load, unsaved objects,
// changed values and deleted objects, by equality and by ranges of an integer and a date.
TEST_F(FetchTest, LookUpsAfterALargeLoadFindWhatIndexesKeptUpWouldFind)
{
    constexpr int kMany = 5000; // more rows than a load that drops the indexes
    const auto at = [](double seconds) { return QVariant::fromValue(Date(seconds)); };
    // Gives both kinds of key: i % 50 spreads the notes over days 1000 to 1049, 100 to each, while
    // every start from 1000 to 5999 belongs to a single filler.
    for (int i = 0; i < kMany; ++i) {
        ManagedObject* filler = newNote(QStringLiteral("f%1").arg(i), nullptr, 1000 + i % 50);
        filler->setValue("start", QVariant::fromValue(Date(1000 + i)));
    }
    save();
    open();
    // A partial read builds the indexes over its rows; then changes before the full load.
    const ObjectList partial = ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", 5, 6));
    ASSERT_EQ(names(partial, "text"), QStringList({"one", "two", "three"}));
    ASSERT_EQ(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("start", at(40), at(120))).size(), 2);
    partial[0]->setValue("day", 1001);
    // Falls between the starts of f500 (1500) and f501 (1501), so the last range check must find a
    // changed value among loaded rows.
    partial[0]->setValue("start", QVariant::fromValue(Date(1500.5)));
    ctx->deleteObject(partial[2]);
    newNote("new", nullptr, 5)->setValue("start", QVariant::fromValue(Date(60)));

    // A callable names no key to look up, so its answer comes from testing objects and can serve
    // as the reference for the indexed fetches.
    const auto scanned = [&](const std::function<bool(const ManagedObject*)>& test) {
        return sortedNames(fetch("Note", where(test)), "text");
    };
    const auto day = [](const ManagedObject* o) { return o->value("day").toInt(); };
    const auto start = [](const ManagedObject* o) {
        const QVariant v = o->value("start");
        // A missing start reads as -1, which lies outside every date and range asked for below.
        return v.isValid() ? v.value<Date>().timeIntervalSinceReferenceDate() : -1.0;
    };
    // Equality look-ups give what a walk over the objects gives, in arrival order: keys of
    // many objects (days) and of one (start dates). The first look-ups after the load walk
    // the objects, later ones go through the indexes built then, which the setters keep.
    const auto inArrivalOrder = [&](const std::function<bool(const ManagedObject*)>& test) {
        // Left unsorted on purpose, so the comparisons cover the order of the results as well as
        // their content.
        return names(fetch("Note", where(test)), "text");
    };
    const auto equalityLookUps = [&](const char* when) {
        for (const int d : {5, 6, 1001, 1049}) {
            EXPECT_EQ(names(fetch("Note", key("day") == d), "text"),
                      inArrivalOrder([&](const ManagedObject* o) { return day(o) == d; }))
                << when << ", day " << d;
        }
        // Start 7 has no match until a later change moves a note there, so the same list covers a
        // missing key first and a newly taken one afterwards.
        for (const double s : {50.0, 60.0, 1003.0, 1500.5, 7.0}) {
            EXPECT_EQ(names(fetch("Note", key("start") == at(s)), "text"),
                      inArrivalOrder([&](const ManagedObject* o) { return start(o) == s; }))
                << when << ", start " << s;
        }
    };
    for (const char* round : {"first look-ups", "second round", "third round"})
        equalityLookUps(round);
    // The counter is cumulative, so the check below uses the difference: one note for the start
    // and 100 for the day, at most 101, where a single walk would examine about 5000.
    const quint64 examined = ctx->objectsExaminedByFetches("Note");
    EXPECT_EQ(fetch("Note", key("start") == at(1003)).size(), 1);
    EXPECT_EQ(fetch("Note", key("day") == 1049).size(), kMany / 50);
    EXPECT_LE(ctx->objectsExaminedByFetches("Note") - examined, quint64(1 + kMany / 50))
        << "repeated look-ups stop walking every object";
    // Changes once the indexes are built: values moved to keys of one object and of many,
    // a new object on a taken key, a deleted one.
    only("Note", key("text") == "f10")->setValue("start", at(60));
    only("Note", key("text") == "f10")->setValue("day", 6);
    only("Note", key("text") == "two")->setValue("day", 1049);
    only("Note", key("text") == "two")->setValue("start", at(7));
    newNote("newer", nullptr, 1001)->setValue("start", at(1003));
    // f51 has day 1001 (51 % 50 = 1), one of the days looked up again below, so a leftover index
    // entry would show.
    ctx->deleteObject(only("Note", key("text") == "f51"));
    equalityLookUps("after changes");
    EXPECT_EQ(sortedNames(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("day", 1000, 1002)), "text"),
              scanned([&](const ManagedObject* o) { return day(o) >= 1000 && day(o) <= 1002; }));
    EXPECT_EQ(sortedNames(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("start", at(40), at(1010))), "text"),
              scanned([&](const ManagedObject* o) { return start(o) >= 40 && start(o) <= 1010; }));
    EXPECT_EQ(sortedNames(ctx->fetchRows(FetchRequest("Note"), RowFilter().between("start", at(1500), at(1501))), "text"),
              QStringList({"f500", "f501", "one"})) << "both ends included";
}

TEST_F(FetchTest, ObjectIdsAndUris)
{
    auto* fresh = newFolder("fresh");
    // Taken before the save, which replaces the temporary id; the permanent one has to be asked
    // for again afterwards.
    ManagedObjectID temp = fresh->objectID();
    EXPECT_TRUE(temp.isTemporaryID());
    EXPECT_EQ(ctx->existingObjectWithID(temp), fresh);
    save();
    ManagedObjectID id = fresh->objectID();
    EXPECT_FALSE(id.isTemporaryID());
    QString uri = id.URIRepresentation();
    EXPECT_TRUE(uri.startsWith("x-hvstore://" + psc->storeUUID() + "/Folder/p")) << uri.toStdString();
    // The URI is kept as a string, so it can name the object in the newly opened context, where
    // the old pointer is no longer used.
    open();
    auto* again = ctx->objectWithURI(uri);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->stringValue("name"), "fresh");
    // Each entry breaks one part: a row that does not exist, another store's id, an unknown
    // entity, a row number that is not numeric, text that is no URI, and a null string. All must
    // give nullptr.
    for (const QString& bad :
         {QString("x-hvstore://%1/Folder/p999").arg(psc->storeUUID()),
          QString("x-hvstore://OTHER-STORE/Folder/p1"),
          QString("x-hvstore://%1/Nope/p1").arg(psc->storeUUID()),
          QString("x-hvstore://%1/Folder/pabc").arg(psc->storeUUID()), QString("not a uri"), QString()})
        EXPECT_EQ(ctx->objectWithURI(bad), nullptr) << bad.toStdString();
}
