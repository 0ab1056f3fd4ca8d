/*
 * Damages the nextTask and prevTask links of a small task tree and checks that
 * HVCDTask::fixTaskChain_inContext turns them back into one chain. A test creates the tasks
 * through build, which writes raw links, adds more damage where needed, runs the repair and reads
 * the result with validChain. The parameterised cases share this path and also require a second
 * repair to report that nothing is left to do. The other tests cover deleted records, too deep
 * nesting, circles among parents, view positions, joining and splitting chains, and the migration
 * of old colours.
 */
#include "ModelTestSupport.h"

#include "util/colours/ColorAdditions.h"

#include <functional>

namespace {

// The tree of every case: P [P1 [P1a], P2], Q [Q1], R; created on the days of January 2017
// given by their place in this list, so later tasks are newer.
const QStringList kTree{"P", "P1", "P1a", "P2", "Q", "Q1", "R"};
// Maps a child to its parent. P1a under P1 under P is the third tier, the deepest that validChain
// accepts.
const QHash<QString, QString> kParents{{"P1", "P"}, {"P1a", "P1"}, {"P2", "P"}, {"Q1", "Q"}};

class ChainRepairTest : public StoreFixture
{
public:
    // Makes the tree's tasks in `creationOrder` (the fetch order) and stores `pieces` as the
    // only links (each piece linked on both sides, as a store holds it).
    void build(const QStringList& creationOrder, const QList<QStringList>& pieces)
    {
        for (const QString& name : creationOrder) {
            HVCDTask* made = task(name);
            // The day comes from the place in kTree, not in creationOrder: Q1 has index 5 and gets
            // 6 January even when it is created first. A case can thus change the fetch order
            // without changing which task is newer.
            made->setDate(utcDate(2017, 1, int(kTree.indexOf(name)) + 1));
            tasks.insert(name, made);
        }
        // Parents are set once all tasks exist, because creationOrder may name a child first, as
        // one case does with Q1 before Q.
        for (auto it = kParents.cbegin(); it != kParents.cend(); ++it) {
            if (tasks.contains(it.key()) && tasks.contains(it.value()))
                tasks.value(it.key())->setParentTask(tasks.value(it.value()));
        }
        // Clears both links of every task, so that nothing left by the steps above mixes with the
        // pieces.
        for (HVCDTask* each : tasks) {
            raw(each, "nextTask", nullptr);
            raw(each, "prevTask", nullptr);
        }
        for (const QStringList& piece : pieces) {
            // A piece of one name writes no link. A piece that repeats its first name at the end
            // becomes a circle: its last round links R to P and P back to R.
            for (qsizetype i = 0; i + 1 < piece.size(); ++i) {
                raw(tasks.value(piece.at(i)), "nextTask", tasks.value(piece.at(i + 1)));
                raw(tasks.value(piece.at(i + 1)), "prevTask", tasks.value(piece.at(i)));
            }
        }
    }
    // Writes one side of one link. build calls it twice per link; the cases with one-sided damage
    // call it once.
    static void raw(HVCDTask* task, const char* key, HVCDTask* to)
    {
        task->setPrimitiveValue(QString::fromLatin1(key), QVariant::fromValue(static_cast<ManagedObject*>(to)));
    }
    // Gives null for a name that build did not create, so only names from the creation order may
    // be dereferenced.
    HVCDTask* t(const QString& name) const { return tasks.value(name); }
    HVCDTask* childOf(const QString& name, HVCDTask* parent) { return child(name, parent); }

    // The chain from its one head, or a failure saying what is wrong with it.
    ::testing::AssertionResult validChain(QStringList* order = nullptr)
    {
        const QList<HVCDTask*> all = HVCDTask::getAllTasks_inContext(context());
        // An empty store and a chain closed into a circle both have no task without a previous
        // one, so they fail here with 0 heads.
        const QList<HVCDTask*> heads = context()->fetch<HVCDTask>(HVEntity::Task, pred::key("prevTask").isNil());
        if (heads.size() != 1)
            return ::testing::AssertionFailure() << heads.size() << " heads";
        if (heads.first()->parentTask())
            return ::testing::AssertionFailure() << "the head has a parent";
        QList<HVCDTask*> walk;
        QSet<HVCDTask*> seen;
        for (HVCDTask* each = heads.first(); each; each = each->nextTask()) {
            if (seen.contains(each) || walk.size() > all.size())
                return ::testing::AssertionFailure() << "a circle";
            if (each->nextTask() && each->nextTask()->prevTask() != each)
                return ::testing::AssertionFailure() << "one-sided link after " << each->taskName().toStdString();
            // Three parents above a task mean a fourth tier. A task that is its own parent fails
            // here too, since its parents never end.
            if (each->parentTask() && each->parentTask()->parentTask() && each->parentTask()->parentTask()->parentTask())
                return ::testing::AssertionFailure() << "below the third tier: " << each->taskName().toStdString();
            seen.insert(each);
            walk.append(each);
        }
        // A circle beside the chain has no head and is never walked, so only the count gives it
        // away.
        if (walk.size() != all.size())
            return ::testing::AssertionFailure() << "the chain holds " << walk.size() << " of " << all.size();
        // The tasks right after an ancestor must be exactly its descendants, compared as sets. P
        // has three, so the next three places must hold P1, P1a and P2 in whatever order; the
        // round for P1 then demands that P1a follows it directly.
        for (qsizetype i = 0; i < walk.size(); ++i) {
            const QList<HVCDTask*> descendants = walk.at(i)->getDescendantTasks();
            const QList<HVCDTask*> after = walk.mid(i + 1, descendants.size());
            if (QSet<HVCDTask*>(after.cbegin(), after.cend()) != QSet<HVCDTask*>(descendants.cbegin(), descendants.cend()))
                return ::testing::AssertionFailure()
                    << "descendants not directly after " << walk.at(i)->taskName().toStdString();
        }
        if (order)
            *order = names(walk);
        return ::testing::AssertionSuccess();
    }

    QHash<QString, HVCDTask*> tasks;
};

struct DamagedChain
{
    // Also becomes the test's name once caseName has dropped spaces and punctuation, so the
    // remaining letters must differ between cases.
    const char* what;
    QStringList creationOrder;
    // A task named in no piece stands alone, without links.
    QList<QStringList> pieces;
    std::function<void(ChainRepairTest&)> damage;   // more damage after the links are set
    QStringList expected;                            // empty: any valid chain
};

class DamagedChainTest : public ChainRepairTest, public ::testing::WithParamInterface<DamagedChain>
{
};

const QStringList kValid{"P", "P1", "P1a", "P2", "Q", "Q1", "R"};

// Where no pieces are given, all seven tasks stand alone. The rebuilt order then takes the newest
// first among siblings and puts descendants behind their ancestor: R (7 January), Q (5) with Q1, P
// (1) with P2 (4) before P1 (2) and its P1a.
const DamagedChain kDamagedChains[] = {
    {"one-sided links", kTree, {}, [](ChainRepairTest& f) {
         // Only the next links are stored.
         QStringList order = kValid;
         // build has left every prevTask null, so all seven tasks look like heads although the
         // next links are complete.
         for (qsizetype i = 0; i + 1 < order.size(); ++i)
             ChainRepairTest::raw(f.t(order.at(i)), "nextTask", f.t(order.at(i + 1)));
     }, kValid},
    {"all tasks in one circle", kTree, {{"P", "P1", "P1a", "P2", "Q", "Q1", "R", "P"}}, nullptr,
     // Cut before a task that puts no descendant ahead of its ancestor, where the creation
     // dates fall most (Q after P2, R after Q1: the first found wins).
     {"Q", "Q1", "R", "P", "P1", "P1a", "P2"}},
    {"a circle and a piece", kTree, {{"P", "P1", "P1a", "P2", "P"}, {"Q", "Q1", "R"}}, nullptr, {}},
    {"a subtree run cut off its parent", kTree, {{"P", "P2", "Q", "Q1", "R"}, {"P1", "P1a"}}, nullptr, kValid},
    {"two unrelated pieces: the newer first", kTree, {{"P", "P1", "P1a", "P2"}, {"Q", "Q1", "R"}}, nullptr,
     {"Q", "Q1", "R", "P", "P1", "P1a", "P2"}},
    {"three pieces: the best ordering, not the first", {"Q1", "R", "P", "P1", "P1a", "P2", "Q"},
     {{"Q1", "R"}, {"P", "P1", "P1a", "P2"}, {"Q"}}, nullptr, kValid},
    {"five or more pieces: rebuilt by date", kTree, {}, nullptr, {"R", "Q", "Q1", "P", "P2", "P1", "P1a"}},
    {"a complete chain whose head is a child", kTree, {{"P1", "P1a", "P", "P2", "Q", "Q1", "R"}}, nullptr, kValid},
    {"a top-level task followed by a grandchild", kTree, {{"P", "P1a", "P1", "P2", "Q", "Q1", "R"}}, nullptr,
     kValid},
    {"children away from their parent", kTree, {{"P", "Q", "Q1", "P1", "P1a", "P2", "R"}}, nullptr, kValid},
    {"a task linked to itself", kTree, {kValid}, [](ChainRepairTest& f) {
         // Q1 still names R as its next task, but R no longer points back to it.
         ChainRepairTest::raw(f.t("R"), "nextTask", f.t("R"));
         ChainRepairTest::raw(f.t("R"), "prevTask", f.t("R"));
     }, kValid},
    {"a task that is its own parent", kTree, {kValid}, [](ChainRepairTest& f) { f.t("R")->setParentTask(f.t("R")); },
     kValid},
    {"a circle and a fourth-tier task", kTree, {{"P", "P1", "P1a", "P2", "Q", "Q1", "R", "P"}},
     [](ChainRepairTest& f) {
         // Deep is not in the tasks map, yet validChain fetches it from the context and so demands
         // that it is lifted and linked in.
         HVCDTask* deep = f.childOf(QStringLiteral("Deep"), f.t("P1a"));
         ChainRepairTest::raw(deep, "prevTask", deep);   // a circle of its own as well
         ChainRepairTest::raw(deep, "nextTask", deep);
     },
     {}},
    {"a missing back link", kTree, {kValid}, [](ChainRepairTest& f) {
         // P2 still names Q as its next task, which leaves two heads, P and Q.
         ChainRepairTest::raw(f.t("Q"), "prevTask", nullptr);
     }, kValid},
};

std::string caseName(const ::testing::TestParamInfo<DamagedChain>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c; ++c) {
        // GoogleTest accepts only letters, digits and underscores in a case name. The cast is
        // needed because std::isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

TEST_P(DamagedChainTest, EndsAsOneValidChain)
{
    const DamagedChain& c = GetParam();
    build(c.creationOrder, c.pieces);
    if (c.damage)
        c.damage(*this);
    EXPECT_TRUE(HVCDTask::fixTaskChain_inContext(context()));
    QStringList order;
    // order is filled only on success, so the test must stop here if the chain is not valid.
    ASSERT_TRUE(validChain(&order));
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(order, c.expected);
    }
    // A repaired chain needs nothing more.
    EXPECT_FALSE(HVCDTask::fixTaskChain_inContext(context()));
    EXPECT_FALSE(t("R")->parentTask() == t("R"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedChainTest, ::testing::ValuesIn(kDamagedChains), caseName);

TEST_F(ChainRepairTest, AnEmptyStoreOrAValidChainIsLeftAlone)
{
    EXPECT_FALSE(HVCDTask::fixTaskChain_inContext(context()));
    build(kTree, {kValid});
    context()->processPendingChanges();
    EXPECT_FALSE(HVCDTask::fixTaskChain_inContext(context()));
    EXPECT_TRUE(validChain());
}

TEST_F(ChainRepairTest, ALinkToADeletedRecordIsDropped)
{
    build(kTree, {kValid});
    HVCDTask* gone = task("Gone");
    // The deletion is processed before the links are written, so it cannot clear the damage set
    // below.
    context()->deleteObject(gone);
    context()->processPendingChanges();
    raw(t("P2"), "nextTask", gone);   // P2 still names the deleted task; Q has no previous
    raw(t("Q"), "prevTask", nullptr);
    EXPECT_TRUE(HVCDTask::fixTaskChain_inContext(context()));
    EXPECT_TRUE(validChain());
}

TEST_F(ChainRepairTest, AFourthTierTaskIsLiftedToTheThirdTier)
{
    build(kTree, {kValid});
    HVCDTask* deep = child("Deep", t("P1a"));   // directly after P1a
    // The two flags are set to opposite values, so the check below can tell the former parent's
    // flag from Deep's own.
    deep->setIsVisibleInMenuBar(true);
    t("P1a")->setIsVisibleInMenuBar(false);
    EXPECT_TRUE(HVCDTask::fixTaskChain_inContext(context()));
    EXPECT_EQ(deep->parentTask(), t("P1"));
    EXPECT_FALSE(deep->isVisibleInMenuBar());   // takes its former parent's flags
    QStringList order;
    ASSERT_TRUE(validChain(&order));
    EXPECT_EQ(order, (QStringList{"P", "P1", "Deep", "P1a", "P2", "Q", "Q1", "R"}));   // first child of P1
}

TEST_F(ChainRepairTest, TasksWhoseParentsFormACircleStayInTheChain)
{
    build(kTree, {kValid});
    t("Q")->setParentTask(t("Q1"));   // Q and Q1 are each other's parent
    // validChain cannot be used afterwards: Q and Q1 are each a descendant of the other, so no
    // order satisfies it. The test only asks that the walk ends and meets all seven tasks.
    HVCDTask::fixTaskChain_inContext(context());
    QSet<HVCDTask*> reached;
    int guard = 0;
    for (HVCDTask* each = HVCDTask::getTopTask_inContext(context()); each && guard < 20; each = each->nextTask(), ++guard)
        reached.insert(each);
    EXPECT_EQ(reached.size(), 7);
    EXPECT_LT(guard, 20);
}

TEST_F(ChainRepairTest, PositionsCountFromTheGivenFirstTask)
{
    build(kTree, {kValid});
    EXPECT_EQ(t("P")->getViewPositionWithFirstTask(t("P")), 0);
    EXPECT_EQ(t("P1a")->getViewPositionWithFirstTask(t("P")), 2);
    EXPECT_EQ(t("P1a")->getViewPositionWithFirstTask(t("P1")), 1);
    // R is last in the chain, so P is not reached from it.
    EXPECT_EQ(t("P")->getViewPositionWithFirstTask(t("R")), -1);
}

TEST_F(ChainRepairTest, JoiningAndSplittingWorkingChains)
{
    build(kTree, {{"P", "P1", "P1a", "P2"}, {"Q", "Q1"}, {"R"}});
    // Members in any order: the ends are found by walking the links.
    const QList<HVCDTask::WorkingChain> chains{{t("R")}, {t("Q1"), t("Q")}, {t("P2"), t("P"), t("P1a"), t("P1")}};
    EXPECT_EQ(HVCDTask::getFirstTaskOfChain(chains.at(2)), t("P"));
    EXPECT_EQ(HVCDTask::getLastTaskOfChain(chains.at(2)), t("P2"));
    // Chains are joined in list order, here R to Q and Q1 to P. splitChains later gets the same
    // lists and must cut at those two places.
    HVCDTask::joinChains(chains);
    QStringList order;
    ASSERT_TRUE(validChain(&order));
    EXPECT_EQ(order, (QStringList{"R", "Q", "Q1", "P", "P1", "P1a", "P2"}));
    HVCDTask::splitChains(chains);
    EXPECT_EQ(t("R")->nextTask(), nullptr);
    EXPECT_EQ(t("Q1")->nextTask(), nullptr);
    EXPECT_EQ(t("P")->prevTask(), nullptr);
}

TEST_F(ChainRepairTest, BreakingACircleComparesTasksNotIds)
{
    build(kTree, {{"Q", "Q1", "R", "Q"}});
    // Duplicate and missing ids must neither end the walk early nor keep it going.
    t("Q1")->setUuid(t("Q")->uuid());
    t("R")->setUuid(QString());
    HVCDTask::breakCircleOfChain({t("Q"), t("Q1"), t("R")});
    // Q and R put no child before its parent; after R the dates fall most.
    EXPECT_EQ(t("R")->prevTask(), nullptr);
    // Starting at Q1 would put it before its parent Q. Q is two days older than the task before
    // it, R, while R is one day newer than Q1, so the cut falls before R and the chain reads R, Q,
    // Q1.
    EXPECT_EQ(t("Q1")->nextTask(), nullptr);
    EXPECT_EQ(t("R")->nextTask(), t("Q"));
}

TEST_F(ChainRepairTest, OldArchivedColoursBecomeBlack)
{
    build(kTree, {kValid});
    const QByteArray current = t("P")->taskColor();
    // Both values repeat the same byte, so only the length separates them: 11 bytes are migrated,
    // 10 are left alone.
    t("Q")->setTaskColor(QByteArray(11, 'x'));
    t("R")->setTaskColor(QByteArray(10, 'x'));
    EXPECT_TRUE(HVCDTask::migrateColors_inContext(context()));
    EXPECT_EQ(t("P")->taskColor(), current);
    EXPECT_EQ(t("Q")->taskColor(), ColorAdditions::intColor(QColor(0, 0, 0)));
    EXPECT_EQ(t("R")->taskColor(), QByteArray(10, 'x'));
    EXPECT_FALSE(HVCDTask::migrateColors_inContext(context()));
}

} // namespace
