// Reading part of an entity: fetchRows reads only the rows its filter selects, answers
// like a fetch with the same condition (pending changes included), and leaves the rest
// of the entity to be read whole when something needs it.
#include "StoreFixture.h"

#include "platform/objectgraph/RowFilter.h"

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
