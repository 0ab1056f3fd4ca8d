/*
 * Tests how tasks are created, linked, fetched and put in display order. All tasks, parents and
 * children alike, stand in one chain of previous and next links, and the way a task is made
 * decides its place: user tasks go to the top, CSV tasks directly behind their parent, XML tasks
 * behind the parent's last descendant. The lookup tests work on a small fixed tree and cover
 * archived state, ids, names and origins. The display tests read positions from the chain, then
 * break its links on purpose and expect a lookup, a sort or an explicit repair to restore it.
 * Where creation dates decide the repaired order, the test moves the clock between tasks.
 */
#include "ModelTestSupport.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVUserDefaults2.h"
#include "model/tasks/HVTaskColor.h"

#include <QUuid>

namespace {

using namespace pred;

class TaskCreationTest : public StoreFixture
{
protected:
    // Makes a task the way the XML import does, with the name also giving the id: "Q" becomes
    // "X-Q", which a test can look up later. Colour, description and former ids stay unset, and
    // the task is not archived unless asked.
    HVCDTask* xmlTask(const QString& name, HVCDTask* parent, bool archived = false,
                      HVCDTask::ImportOrigins origins = {})
    {
        return HVCDTask::createCoreDataTaskImportWithUUID("X-" + name, QString(), name, 20160101, utcDate(2016, 1, 1),
                                                          QString(), std::nullopt, parent, archived, origins, -1,
                                                          context());
    }
};

TEST_F(TaskCreationTest, AnEmptyStoreHasNoChainEnds)
{
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), nullptr);
    EXPECT_EQ(HVCDTask::getBottomTask_inContext(context()), nullptr);
}

// Every new user task becomes the head, so the chain runs from newest to oldest at the top level.
TEST_F(TaskCreationTest, UserTasksGoToTheTop)
{
    HVCDTask* first = task("First");
    EXPECT_EQ(first->prevTask(), nullptr);
    EXPECT_EQ(first->nextTask(), nullptr);
    HVCDTask* second = task("Second");
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), second);
    EXPECT_EQ(second->nextTask(), first);
    EXPECT_EQ(first->prevTask(), second);
    // A child joins the same chain behind its parent: Second, First becomes Second, First, Kid.
    // Third then goes in front of them all, and Kid stays the bottom.
    child("Kid", first);
    task("Third");
    EXPECT_EQ(chainNames(), (QStringList{"Third", "Second", "First", "Kid"}));
    EXPECT_EQ(HVCDTask::getBottomTask_inContext(context())->taskName(), "Kid");
}

TEST_F(TaskCreationTest, AUserTaskGetsItsFields)
{
    // The three values become the colour channels: 255, 128 and 0. The XML test below gets the
    // same four bytes from QColor(255, 128, 0), so the second byte is green and the third red.
    setRandomValues({0xFFFFFFFFu, 0x80000000u, 0u});
    // One minute before midnight the created day must still be the 5th. It is kept as a number,
    // year * 10000 + month * 100 + day, here 20170305.
    clock().setNow(utcDate(2017, 3, 5, 23, 59));
    HVCDTask* t = HVCDTask::createCoreDataTaskWithName("Write", false, context());
    EXPECT_EQ(t->uuid(), "UUID-1");
    EXPECT_EQ(t->taskName(), "Write");
    EXPECT_EQ(t->createdDay(), 20170305);
    EXPECT_EQ(t->date(), clock().now());
    EXPECT_EQ(t->updatedDate(), clock().now());
    // 0xFFFFFFFF * 2^-32 rounds to 1.0 in single precision; 0.5 * 255 rounds up to 128.
    EXPECT_EQ(t->taskColor(), QByteArray::fromHex("0080ff00"));
    EXPECT_TRUE(t->isVisibleInMenuBar());
    EXPECT_TRUE(t->isVisibleInDataSelection());
    EXPECT_FALSE(t->isVisibleDuringSearch());
    EXPECT_TRUE(t->taskIsSelected());
    EXPECT_FALSE(t->isArchived());
    EXPECT_EQ(t->rounding(), -1);
    ASSERT_EQ(t->origins().size(), 1);
    EXPECT_EQ(t->origins().first()->type(), 0);
    EXPECT_EQ(t->origins().first()->udid(), "0123456789ab");
    // With the save flag false the new task stays a pending change of the context.
    EXPECT_EQ(delegate.saves, 0);
    EXPECT_TRUE(context()->hasChanges());
}

TEST_F(TaskCreationTest, TheSaveFlagSavesThroughTheDelegate)
{
    HVCDTask::createCoreDataTaskWithName("Saved", true, context());
    EXPECT_EQ(delegate.saves, 1);
    EXPECT_FALSE(context()->hasChanges());
    // The count comes from another context, so it shows that the task reached the store and is not
    // just held by the first context. The temporary context lives until the end of this statement.
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(freshContext().get()), 1);
}

TEST_F(TaskCreationTest, FreshUuidsHaveThePlatformForm)
{
    // An empty function takes out the fixture's own generator, the source of "UUID-1" above, so
    // that a real UUID is made.
    HVModelGenerators::setUUIDGenerator({});
    const QString uuid = HVModelGenerators::newUUID();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(uuid).hasMatch())
        << uuid.toStdString();
    // The text is the identity itself, its version and variant in their places.
    const QUuid read(uuid);
    // Parsing and printing again must give the same text. Qt prints the hex digits in lower case,
    // hence toUpper.
    EXPECT_EQ(read.toString(QUuid::WithoutBraces).toUpper(), uuid);
    EXPECT_EQ(read.version(), QUuid::Random);
    EXPECT_EQ(read.variant(), QUuid::DCE);
}

TEST_F(TaskCreationTest, ACsvTaskFollowsItsParentDirectly)
{
    HVCDTask* parent = task("Parent");
    HVCDTask* a = child("A", parent);
    child("A1", a);
    HVCDTask* after = task("Top");   // the chain: Top, Parent, A, A1
    EXPECT_EQ(chainNames(), (QStringList{"Top", "Parent", "A", "A1"}));

    // Csv goes between Parent and its first child A, so A's previous link has to move from Parent
    // to Csv while A and A1 stay together.
    HVCDTask* csv = HVCDTask::createCoreDataTaskImport("Csv", utcDate(2015, 7, 8), parent, 2, context());
    EXPECT_EQ(chainNames(), (QStringList{"Top", "Parent", "Csv", "A", "A1"}));
    EXPECT_EQ(a->prevTask(), csv);
    EXPECT_EQ(csv->parentTask(), parent);
    // The CSV import passes only a date, and the created day is worked out from it: 8 July 2015
    // gives 20150708. The updated date is the time of the import.
    EXPECT_EQ(csv->createdDay(), 20150708);
    EXPECT_EQ(csv->date(), utcDate(2015, 7, 8));
    EXPECT_EQ(csv->updatedDate(), clock().now());
    EXPECT_EQ(csv->origins().first()->type(), 2);

    // Without a parent the task goes to the top, in front of Top. Without a date the created day
    // is 0.
    HVCDTask* loose = HVCDTask::createCoreDataTaskImport("Loose", std::nullopt, nullptr, 2, context());
    EXPECT_EQ(loose->nextTask(), after);
    EXPECT_FALSE(loose->date().has_value());
    EXPECT_EQ(loose->createdDay(), 0);
}

TEST_F(TaskCreationTest, AnXmlTaskGoesAfterItsParentsLastDescendant)
{
    HVCDTask* parent = xmlTask("P", nullptr);
    HVCDTask* a = xmlTask("A", parent);
    xmlTask("A1", a);
    xmlTask("Q", nullptr);
    EXPECT_EQ(chainNames(), (QStringList{"P", "A", "A1", "Q"}));
    // The place is found by stepping over the whole subtree of P. Directly behind P, or behind its
    // child A, the new task would cut A off from A1.
    xmlTask("B", parent);
    EXPECT_EQ(chainNames(), (QStringList{"P", "A", "A1", "B", "Q"}));
    // When the parent's subtree ends the chain, the new task becomes the bottom.
    HVCDTask* q = HVCDTask::getCoreDataTaskWithUUID("X-Q", context());
    xmlTask("Q1", q);
    EXPECT_EQ(HVCDTask::getBottomTask_inContext(context())->taskName(), "Q1");
}

TEST_F(TaskCreationTest, AnXmlTaskTakesThePassedFields)
{
    // Here the created day is passed beside the date and kept as given, and several former ids are
    // held in one string with "///" between them.
    HVCDTask* t = HVCDTask::createCoreDataTaskImportWithUUID("ID-1", "OLD-1///OLD-2", "Name", 20120304,
                                                             utcDate(2012, 3, 4), "About", QColor(255, 128, 0),
                                                             nullptr, true, {}, 215, context());
    EXPECT_EQ(t->uuid(), "ID-1");
    EXPECT_EQ(t->uids(), "OLD-1///OLD-2");
    EXPECT_EQ(t->createdDay(), 20120304);
    EXPECT_EQ(t->date(), utcDate(2012, 3, 4));
    EXPECT_EQ(t->updatedDate(), clock().now());
    EXPECT_EQ(t->taskDescription(), "About");
    EXPECT_EQ(t->taskColor(), QByteArray::fromHex("0080ff00"));
    EXPECT_TRUE(t->isArchived());
    EXPECT_EQ(t->rounding(), 215);
    EXPECT_TRUE(t->isVisibleInMenuBar());
    EXPECT_TRUE(t->taskIsSelected());
    // No colour and no description leave the fields unset.
    HVCDTask* bare = HVCDTask::createCoreDataTaskImportWithUUID("ID-2", QString(), "Bare", 0, std::nullopt, QString(),
                                                                std::nullopt, nullptr, false, {}, -1, context());
    // isNull, unlike isEmpty, tells a field that was never set from one set to an empty value.
    EXPECT_TRUE(bare->taskColor().isNull());
    EXPECT_TRUE(bare->taskDescription().isNull());
}

TEST_F(TaskCreationTest, TheFirstXmlChildStartsHiddenLaterOnesCopyASibling)
{
    HVCDTask* parent = xmlTask("P", nullptr);
    HVCDTask* first = xmlTask("A", parent);
    EXPECT_FALSE(first->isVisibleInMenuBar());
    EXPECT_FALSE(first->isVisibleInDataSelection());
    // Only one of the two flags is changed on A, so B must end with one true and one false. Fixed
    // defaults for later children could not be mistaken for a copy.
    first->setIsVisibleInMenuBar(true);
    HVCDTask* second = xmlTask("B", parent);
    EXPECT_TRUE(second->isVisibleInMenuBar());
    EXPECT_FALSE(second->isVisibleInDataSelection());
}

TEST_F(TaskCreationTest, AnUnarchivedXmlTaskUnarchivesItsAncestors)
{
    HVCDTask* grandparent = xmlTask("G", nullptr, true);
    HVCDTask* parent = xmlTask("P", grandparent, true);
    // An archived child fits under archived ancestors and changes nothing above it.
    xmlTask("Archived", parent, true);
    EXPECT_TRUE(parent->isArchived());
    // A current task under an archived parent would be out of reach, so the whole line up to the
    // root is unarchived: P, then G.
    xmlTask("Current", parent, false);
    EXPECT_FALSE(parent->isArchived());
    EXPECT_FALSE(grandparent->isArchived());
}

TEST_F(TaskCreationTest, XmlTaskOrigins)
{
    // When the import names no origins, the task gets a single one of type 0, as a user task does.
    HVCDTask* none = xmlTask("None", nullptr);
    ASSERT_EQ(none->origins().size(), 1);
    EXPECT_EQ(none->origins().first()->type(), 0);

    HVCDTask::ImportOrigins kinds;
    // Each type given leads to one origin of that type.
    kinds.types = {2, 3};
    HVCDTask* byKind = xmlTask("Kinds", nullptr, false, kinds);
    QList<qint16> types;
    for (HVCDOrigin* o : byKind->origins())
        types.append(o->type());
    // The types are compared after sorting, so the test does not depend on the order in which
    // origins are returned.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (QList<qint16>{2, 3}));

    HVCDOrigin* phone = HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice("Phone", std::nullopt, "ph", "Ann",
                                                                              std::nullopt, 9, 3, context());
    HVCDTask::ImportOrigins objects;
    // Origins passed as objects are attached as they are. The comparison is by pointer, so an
    // equal copy would fail.
    objects.objects = {phone};
    EXPECT_EQ(xmlTask("Objects", nullptr, false, objects)->origins(), QList<HVCDOrigin*>{phone});
}

// ---- Fetches and lookups ------------------------------------------------------------------

class TaskLookupTest : public StoreFixture
{
protected:
    // Three top-level tasks, Current, Archived and Holder, and one branch Holder, Kid, Grandkid.
    // Only Archived and Grandkid are archived, so the branch has current tasks above an archived
    // leaf.
    void SetUp() override
    {
        current = task("Current");
        archived = task("Archived");
        archived->setIsArchived(true);
        holder = task("Holder");
        kid = child("Kid", holder);
        grandkid = child("Grandkid", kid);
        grandkid->setIsArchived(true);
    }
    HVCDTask* current = nullptr;
    HVCDTask* archived = nullptr;
    HVCDTask* holder = nullptr;
    HVCDTask* kid = nullptr;
    HVCDTask* grandkid = nullptr;
};

TEST_F(TaskLookupTest, FetchesFollowTheShowTasksMode)
{
    struct Case
    {
        qint64 mode;
        QStringList all;
        QStringList tier1;
        std::optional<QStringList> coreData;
    };
    const QStringList everything{"Archived", "Current", "Grandkid", "Holder", "Kid"};
    // Mode 2 gives the current tasks. Mode 1 gives the archived ones and also the current tasks
    // above them: Holder and Kid appear because of Grandkid, while Current has nothing archived
    // below it and is left out. Mode 0 gives nothing and mode 3 everything. Mode 7 is no listed
    // mode: the first two fetches treat it like 3, the third returns no list at all.
    const std::vector<Case> cases = {
        {2, {"Current", "Holder", "Kid"}, {"Current", "Holder"}, QStringList{"Current", "Holder", "Kid"}},
        {1, {"Archived", "Grandkid", "Holder", "Kid"}, {"Archived", "Holder"}, QStringList{"Archived", "Grandkid", "Holder", "Kid"}},
        {0, {}, {}, std::nullopt},
        {3, everything, {"Archived", "Current", "Holder"}, everything},
        {7, everything, {"Archived", "Current", "Holder"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        EXPECT_EQ(sortedNames(HVCDTask::getAllTasksConsideringArchivedState_inContext(context())), c.all);
        EXPECT_EQ(sortedNames(HVCDTask::getAllTier1TasksConsideringArchivedState_inContext(context())), c.tier1);
        const auto coreData = HVCDTask::getAllCoreDataTasks_inContext(context());
        // Both sides must agree on having a list before either is dereferenced.
        ASSERT_EQ(coreData.has_value(), c.coreData.has_value());
        if (coreData) {
            EXPECT_EQ(sortedNames(*coreData), *c.coreData);
        }
    }
}

TEST_F(TaskLookupTest, PlainFetches)
{
    EXPECT_EQ(HVCDTask::getAllTasks_inContext(context()).size(), 5);
    EXPECT_EQ(sortedNames(HVCDTask::getAllUnarchivedTasks_inContext(context())), (QStringList{"Current", "Holder", "Kid"}));
    EXPECT_EQ(sortedNames(HVCDTask::getAllUnarchivedTier1Tasks_inContext(context())), (QStringList{"Current", "Holder"}));
    // Unlike the fetch before it, this one leaves the archived state aside, so Archived is
    // included.
    EXPECT_EQ(sortedNames(HVCDTask::getAllTier1CoreDataTasks_inContext(context())),
              (QStringList{"Archived", "Current", "Holder"}));
    EXPECT_EQ(names(HVCDTask::getCoreDataTasksUsingFetchPredicate(key("taskName").beginsWith("Gr"), context())),
              QStringList{"Grandkid"});
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 5);
}

TEST_F(TaskLookupTest, LookupByUuidReturnsTheLastMatch)
{
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUID(current->uuid(), context()), current);
    // Two tasks now share one id, and the lookup has to settle on one of them: Kid wins over
    // Current.
    kid->setUuid(current->uuid());
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUID(current->uuid(), context()), kid);
    // An empty id and a null one both find nothing.
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUID("", context()), nullptr);
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUID(QString(), context()), nullptr);
    EXPECT_FALSE(HVCDTask::taskWithUUIDExists("nope", context()));
    EXPECT_TRUE(HVCDTask::taskWithUUIDExists(current->uuid(), context()));
}

TEST_F(TaskLookupTest, FormerIdsMatchWholeElementsOnly)
{
    holder->setUids("AB-1///CD-22");
    kid->setUids("CD-2");
    // "CD-2" is part of holder's "CD-22" but a whole element only of kid's ids.
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID("CD-2", context()), kid);
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID("CD-22", context()), holder);
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID("AB-1", context()), holder);
    // A plain substring search would accept "AB", the start of "AB-1", and also "B-1///C", which
    // runs across the separator in holder's string. Neither is a whole element.
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID("AB", context()), nullptr);
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID("B-1///C", context()), nullptr);
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID(current->uuid(), context()), current);
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUIDOrUID(QString(), context()), nullptr);

    EXPECT_TRUE(HVCDTask::taskWithUUIDOrUIDExists("CD-22", context()));
    EXPECT_FALSE(HVCDTask::taskWithUUIDOrUIDExists("CD", context()));
    EXPECT_TRUE(HVCDTask::taskWithUUIDOrUIDExists(archived->uuid(), context()));
    // The strings of all tasks are split into single ids: two from holder and one from kid. They
    // are sorted here because the order is left open.
    QStringList uids = HVCDTask::getAllUIDs_inContext(context());
    uids.sort();
    EXPECT_EQ(uids, (QStringList{"AB-1", "CD-2", "CD-22"}));
}

TEST_F(TaskLookupTest, LookupByName)
{
    // The twin shares its name with a current task and differs in being archived, so the flag
    // alone decides between one result and two.
    HVCDTask* twin = task("Current");
    twin->setIsArchived(true);
    EXPECT_EQ(HVCDTask::getTasksWithName("Current", false, context()), QList<HVCDTask*>{current});
    EXPECT_EQ(HVCDTask::getTasksWithName("Current", true, context()).size(), 2);
    EXPECT_TRUE(HVCDTask::getTasksWithName("", true, context()).isEmpty());
    // Names are matched with regard to case.
    EXPECT_TRUE(HVCDTask::getTasksWithName("current", true, context()).isEmpty());
}

TEST_F(TaskLookupTest, LookupByNameAndOriginServesTheCsvImport)
{
    // Holder exists, but with origin type 0. A CSV import asking for type 2 must not find it, and
    // so makes a task of its own with the same name.
    EXPECT_EQ(HVCDTask::getTier1TaskWithName("Holder", 2, context()), nullptr);
    EXPECT_EQ(HVCDTask::getTier1TaskWithName("Holder", 0, context()), holder);
    HVCDTask* csvTop = HVCDTask::createCoreDataTaskImport("Holder", std::nullopt, nullptr, 2, context());
    HVCDTask* csvKid = HVCDTask::createCoreDataTaskImport("Kid", std::nullopt, csvTop, 2, context());
    EXPECT_EQ(HVCDTask::getTier1TaskWithName("Holder", 2, context()), csvTop);
    // Name, parent and origin type have to match together. There are now two tasks called Kid, one
    // under each Holder, and mixing the parent of one with the type of the other finds neither.
    EXPECT_EQ(HVCDTask::getTaskWithName("Kid", csvTop, 2, context()), csvKid);
    EXPECT_EQ(HVCDTask::getTaskWithName("Kid", holder, 2, context()), nullptr);
    EXPECT_EQ(HVCDTask::getTaskWithName("Kid", holder, 0, context()), kid);
    EXPECT_EQ(HVCDTask::getTaskWithName("", holder, 0, context()), nullptr);
    // Kid has the right name and type but also a parent, so it is no top-level task.
    EXPECT_EQ(HVCDTask::getTier1TaskWithName("Kid", 0, context()), nullptr);
}

// ---- Display order --------------------------------------------------------------------------

class DisplayOrderTest : public StoreFixture
{
};

TEST_F(DisplayOrderTest, SortingFollowsTheChainWhateverTheInputOrder)
{
    HVCDTask* b = task("B");
    HVCDTask* a = task("A");
    task("X");
    HVCDTask* c = task("C");   // chain: C, X, A, B
    // X is not in the input but keeps its place in the chain, and the sort must not depend on the
    // chain being complete in the list.
    EXPECT_EQ(names(*HVCDTask::sortArrayOfTasksByViewPosition({a, b, c}, context())), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(names(*HVCDTask::sortArrayOfTasksByViewPosition({b, c, a}, context())), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(names(*HVCDTask::sortSetOfTasksByViewPosition({a, b, c}, context())), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(names(*HVCDTask::sortArrayOfTasksByViewPosition({b}, context())), QStringList{"B"});
    EXPECT_TRUE(HVCDTask::sortArrayOfTasksByViewPosition({}, context())->isEmpty());
    // Positions count along the whole chain and not within the sorted list: C 0, X 1, A 2, B 3.
    EXPECT_EQ(c->viewPosition(), 0);
    EXPECT_EQ(a->viewPosition(), 2);
    EXPECT_EQ(b->viewPosition(), 3);
}

TEST_F(DisplayOrderTest, ACircleInTheChainIsRepairedAndTheSortEnds)
{
    HVCDTask* c = task("C");
    // The minutes between the tasks give each its own creation date. Once the links are no guide,
    // the repair can order by date, newest first.
    clock().advance(60);
    HVCDTask* b = task("B");
    clock().advance(60);
    HVCDTask* a = task("A");
    clock().advance(60);
    HVCDTask* x = task("X");   // X, A, B, C: newest first
    // A broken link closes a circle: X's previous task is C.
    x->setPrimitiveValue("prevTask", QVariant::fromValue(static_cast<ManagedObject*>(c)));
    // Going back from X now leads to C, B, A and X again, so there is no head to start from and a
    // plain walk would not end. X is not in the input, yet the repair covers it too, as the chain
    // afterwards shows.
    const auto sorted = HVCDTask::sortArrayOfTasksByViewPosition({c, a, b}, context());
    ASSERT_TRUE(sorted.has_value());
    EXPECT_EQ(names(*sorted), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(chainNames(), (QStringList{"X", "A", "B", "C"}));
}

TEST_F(DisplayOrderTest, WalksAlongTheChain)
{
    HVCDTask* p = task("P");
    HVCDTask* a = child("A", p);
    HVCDTask* a1 = child("A1", a);
    HVCDTask* q = task("Q");
    // Q was made last and stands on top: Q, P, A, A1. Both links between Q and P are cut before Q
    // is hung behind A1, as otherwise the chain would close into a circle.
    q->setNextTask(nullptr);
    p->setPrevTask(nullptr);
    a1->setNextTask(q);   // chain: P, A, A1, Q
    EXPECT_EQ(chainNames(), (QStringList{"P", "A", "A1", "Q"}));
    // The root is found through the parents, A1 to A to P, and not through the chain.
    EXPECT_EQ(a1->getRootTask(), p);
    EXPECT_EQ(a->getRootTask(), p);
    EXPECT_EQ(p->getRootTask(), p);
    // From P the walk passes A and A1, which are descendants, and stops at Q. From Q there is
    // nothing left, so the result is null.
    EXPECT_EQ(p->getNextTaskSkippingDescendants(), q);
    EXPECT_EQ(a->getNextTaskSkippingDescendants(), q);
    EXPECT_EQ(q->getNextTaskSkippingDescendants(), nullptr);
    // The last task is the end of the whole chain, not of P's own subtree: P gives Q, not A1.
    EXPECT_EQ(p->getLastTask(), q);
    EXPECT_EQ(q->getLastTask(), q);
}

TEST_F(DisplayOrderTest, ChainEndsRepairABrokenChain)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    HVCDTask* kid = child("Kid", a);   // B, A, Kid
    b->setNextTask(nullptr);           // two pieces, two heads: B | A, Kid
    // The piece whose tasks are newer on average goes first: Kid has no creation date.
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), b);
    // Asking for the top task was enough to join the two pieces again, with no explicit repair.
    EXPECT_EQ(chainNames(), (QStringList{"B", "A", "Kid"}));
    EXPECT_EQ(HVCDTask::getBottomTask_inContext(context()), kid);
    EXPECT_EQ(kid->viewPosition(), 2);
    // False means there was nothing to fix. The chain is already whole after the first lookup.
    EXPECT_FALSE(HVCDTask::fixTaskChain_inContext(context()));
}

TEST_F(DisplayOrderTest, AChainWithoutHeadIsRepairedBeforeTheLookup)
{
    HVCDTask* b = task("B");
    clock().advance(60);
    HVCDTask* a = task("A");   // A, B
    // Every task has a previous task: B's link closes the circle.
    a->setPrimitiveValue("prevTask", QVariant::fromValue(static_cast<ManagedObject*>(b)));
    // A and B each name the other as previous, so no task qualifies as head. The lookup repairs
    // the chain first, and the newer A comes out on top.
    EXPECT_EQ(HVCDTask::getTopTask_inContext(context()), a);
    EXPECT_EQ(chainNames(), (QStringList{"A", "B"}));
    EXPECT_EQ(HVCDTask::getBottomTask_inContext(context()), b);
}

TEST_F(DisplayOrderTest, ChainRepairPutsChildrenAfterTheirParent)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");   // B, A
    HVCDTask* kid = HVCDTask::createCoreDataTaskImport("Kid", std::nullopt, nullptr, 0, context());   // Kid, B, A
    // Changing the parent alters the tree but not the chain, so Kid still stands on top, ahead of
    // its own parent A.
    kid->setParentTask(a);
    EXPECT_TRUE(HVCDTask::fixTaskChain_inContext(context()));
    EXPECT_EQ(chainNames(), (QStringList{"B", "A", "Kid"}));
    // With Kid moved behind A, B is the head again.
    EXPECT_EQ(b->viewPosition(), 0);
}

} // namespace
