// The run of an import or a restore on the fixture's store: the merge is one undo step, a
// restore replaces tasks and timings (origins stay) and clears the history, and a file
// that cannot be read or a save that fails leaves the store and the history as they were.
// Also the first-version migration's reader, and the day sets of the timings a run reads.
#include "ExchangeTestSupport.h"

#include "exchange/import/FirstVersionXmlImporter.h"
#include "exchange/import/ModelImportTarget.h"
#include "exchange/import/XmlReaderV1.h"
#include "exchange/import/XmlReaderV3.h"
#include "exchange/import/XmlImportCheck.h"
#include "exchange/import/XmlImportRun.h"
#include "exchange/xml/WholeStoreExport.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/timings/HVTimingSetsLater.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVUndoManager.h"
#include "platform/objectgraph/EntityDescription.h"
#include "platform/objectgraph/ManagedObjectID.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "util/colours/ColorAdditions.h"

namespace {

class XmlImportRunTest : public ExchangeFixture
{
public:
    XmlImportRunTest()
    {
        installFakes();
        timer.record = true;
    }

    // A file of two tasks (one a child) with three timings, written from this store and
    // then taken out of it again.
    QByteArray fileOfOtherData()
    {
        HVCDTask* a = task(QStringLiteral("From file"), QStringLiteral("F1"));
        HVCDTask* b = task(QStringLiteral("Child from file"), QStringLiteral("F2"), a);
        timing(b, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("FG1"));
        timing(b, appTestDate(2017, 3, 2, 9), appTestDate(2017, 3, 2, 10), QStringLiteral("FG2"));
        timing(b, appTestDate(2017, 3, 3, 9), appTestDate(2017, 3, 3, 10), QStringLiteral("FG3"));
        save();
        const QByteArray bytes = WholeStoreExport::document(context()).bytes;
        EXPECT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
        save();
        return bytes;
    }
    XmlImportRun::Result run(const QByteArray& bytes, XmlImportRun::Mode mode)
    {
        const XmlImportCheck check = XmlImportCheck::check(bytes);
        XmlImportRun importRun(*delegate);
        std::optional<XmlImportRun::Result> result;
        QObject::connect(&importRun, &XmlImportRun::finished, [&](const XmlImportRun::Result& r) { result = r; });
        EXPECT_TRUE(importRun.start(bytes, check.version, mode, check.records));
        EXPECT_FALSE(importRun.start(bytes, check.version, mode, check.records)) << "one run at a time";
        EXPECT_FALSE(context()->hasChanges()) << "nothing waits in the main context while the file is read";
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        EXPECT_EQ(importRun.progress(), result && result->success ? check.records : importRun.progress());
        return result.value_or(XmlImportRun::Result{});
    }
    // The same run, with the file read ahead first: `meanwhile` runs between the read ahead
    // and the start (after the read ahead has read the whole file when `waitForTheRead`).
    // `readBytes` are read ahead, `bytes` run.
    XmlImportRun::Result runReadAhead(const QByteArray& readBytes, const QByteArray& bytes, XmlImportRun::Mode mode,
                                      bool waitForTheRead, const std::function<void()>& meanwhile)
    {
        XmlImportRun importRun(*delegate);
        EXPECT_TRUE(importRun.readAhead(readBytes, mode));
        if (waitForTheRead)
            EXPECT_TRUE(pumpUntil([&] { return importRun.readAheadDone(); }));
        EXPECT_FALSE(context()->hasChanges()) << "nothing of a read ahead reaches the main context";
        if (meanwhile)
            meanwhile();
        const XmlImportCheck check = XmlImportCheck::check(bytes);
        std::optional<XmlImportRun::Result> result;
        QObject::connect(&importRun, &XmlImportRun::finished, [&](const XmlImportRun::Result& r) { result = r; });
        EXPECT_TRUE(importRun.start(bytes, check.version, mode, check.records));
        EXPECT_FALSE(importRun.hasReadAhead()) << "a run takes or drops what was read ahead";
        EXPECT_TRUE(pumpUntil([&] { return result.has_value() && importRun.childrenBeingFreed() == 0; }));
        return result.value_or(XmlImportRun::Result{});
    }
    QStringList taskNames()
    {
        QStringList names;
        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context()))
            names << t->taskName();
        names.sort();
        return names;
    }
    HVUndoManager* undo() { return delegate->undoManager(); }
    // Each timing's days (the first, then all) and each task's day sets with their
    // durations and timings, as lines to compare.
    QStringList daySets()
    {
        QStringList lines;
        for (HVCDTiming* t : HVCDTiming::getAllTimings_inContext(context())) {
            QStringList days;
            for (HVCDTimingSet* set : t->timingSets())
                days << QString::number(set->absDay());
            days.sort();
            const HVCDTimingSet* first = t->firstTimingSet();
            lines << QStringLiteral("%1: first %2, days %3")
                         .arg(t->uuid(), first ? QString::number(first->absDay()) : QStringLiteral("none"),
                              days.join(u','));
        }
        for (HVCDTimingSet* set : context()->fetch<HVCDTimingSet>(HVEntity::TimingSet))
            lines << QStringLiteral("%1 day %2: %3 s of %4 timings")
                         .arg(set->task() ? set->task()->uuid() : QStringLiteral("no task"))
                         .arg(set->absDay())
                         .arg(set->duration())
                         .arg(set->timings().size());
        lines.sort();
        return lines;
    }
    // Every task, timing and day set the store holds, in the order of their rows, each with
    // its values and the rows it links to (by entity and place in that order).
    QStringList rows()
    {
        const QStringList entities{HVEntity::Origin, HVEntity::Task, HVEntity::Timing, HVEntity::TimingSet};
        QHash<const ManagedObject*, QString> names;
        QList<QList<ManagedObject*>> all;
        for (const QString& entity : entities) {
            QList<ManagedObject*> objects = context()->fetch<ManagedObject>(entity);
            std::sort(objects.begin(), objects.end(), [](const ManagedObject* a, const ManagedObject* b) {
                return a->objectID().primaryKey() < b->objectID().primaryKey();
            });
            for (qsizetype i = 0; i < objects.size(); ++i)
                names.insert(objects[i], QStringLiteral("%1#%2").arg(entity).arg(i));
            all.append(objects);
        }
        QStringList lines;
        for (const QList<ManagedObject*>& objects : std::as_const(all)) {
            for (const ManagedObject* o : objects) {
                QStringList fields{names.value(o)};
                for (const AttributeDescription& a : o->entity()->attributes()) {
                    const QVariant v = o->value(a.name);
                    QString text = !v.isValid()                            ? QStringLiteral("null")
                                   : v.metaType() == QMetaType::fromType<Date>() ? QString::number(v.value<Date>().timeIntervalSince1970(), 'g', 17)
                                   : a.type == AttributeType::Double       ? QString::number(v.toDouble(), 'g', 17)
                                   : a.type == AttributeType::Data         ? QString::fromLatin1(v.toByteArray().toHex())
                                                                           : v.toString();
                    fields << a.name + u'=' + text;
                }
                for (const RelationshipDescription& r : o->entity()->relationships()) {
                    QStringList linked;
                    const QVariant v = o->value(r.name);
                    if (r.toMany) {
                        // A set: its members' order in memory follows their addresses.
                        for (const ManagedObject* x : v.value<ObjectList>())
                            linked << names.value(x, QStringLiteral("?"));
                        linked.sort();
                    } else if (const auto* x = v.value<ManagedObject*>()) {
                        linked << names.value(x, QStringLiteral("?"));
                    }
                    fields << r.name + u'=' + linked.join(u',');
                }
                lines << fields.join(u' ');
            }
        }
        return lines;
    }
};

} // namespace

TEST_F(XmlImportRunTest, AnImportMergesAsOneUndoStep)
{
    const QByteArray file = fileOfOtherData();
    task(QStringLiteral("Mine"), QStringLiteral("M1"));
    save();
    undo()->removeAllActions();

    const XmlImportRun::Result result = run(file, XmlImportRun::Mode::Import);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("Horavant data successfully imported!"));
    EXPECT_EQ(result.informativeText, QStringLiteral("2 tasks imported\n0 tasks updated\n0 existing tasks skipped\n\n"
                                                     "3 timings imported\n0 timings updated\n0 existing timings skipped"));
    EXPECT_EQ(taskNames(), (QStringList{"Child from file", "From file", "Mine"}));
    EXPECT_FALSE(context()->hasChanges()) << "saved";
    ASSERT_EQ(undo()->numberOfUndoActions(), 1u);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Import Horavant Data"));

    undo()->undo();
    EXPECT_EQ(taskNames(), QStringList{"Mine"});

    // Twice: everything is found and skipped.
    ASSERT_TRUE(run(file, XmlImportRun::Mode::Import).success);
    const XmlImportRun::Result again = run(file, XmlImportRun::Mode::Import);
    EXPECT_EQ(again.informativeText, QStringLiteral("0 tasks imported\n0 tasks updated\n2 existing tasks skipped\n\n"
                                                    "0 timings imported\n0 timings updated\n3 existing timings skipped"));
}

TEST_F(XmlImportRunTest, ARestoreReplacesTasksAndTimingsKeepsOriginsAndClearsTheHistory)
{
    const QByteArray file = fileOfOtherData();
    undo()->beginUndoGrouping();
    undo()->setActionName(QStringLiteral("Add Task"));
    HVCDTask* mine = task(QStringLiteral("Mine"), QStringLiteral("M1"));
    timing(mine, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("MG1"));
    makeOrigin(QStringLiteral("UDID-KEPT"));
    context()->processPendingChanges();
    undo()->endUndoGrouping();
    save();
    const qsizetype origins = HVCDOrigin::getAllOrigins_inContext(context()).size();
    ASSERT_GT(undo()->numberOfUndoActions(), 0u);

    const XmlImportRun::Result result = run(file, XmlImportRun::Mode::Restore);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("Horavant data successfully restored!"));
    EXPECT_EQ(result.informativeText, QStringLiteral("2 tasks restored\n3 timings restored"));
    EXPECT_EQ(taskNames(), (QStringList{"Child from file", "From file"}));
    EXPECT_EQ(HVCDTiming::getAllTimings_inContext(context()).size(), 3);
    EXPECT_EQ(HVCDOrigin::getAllOrigins_inContext(context()).size(), origins);
    EXPECT_EQ(undo()->numberOfUndoActions(), 0u);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(timer.calls.contains(QStringLiteral("stop"))) << "the tick stops during a restore";
}

TEST_F(XmlImportRunTest, AFileThatBreaksOffOrASaveThatFailsChangesNothing)
{
    const QByteArray file = fileOfOtherData();
    HVCDTask* mine = task(QStringLiteral("Mine"), QStringLiteral("M1"));
    timing(mine, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("MG1"));
    save();
    const quint64 history = undo()->numberOfUndoActions();
    const QString failure = QStringLiteral("There has been a problem during import.");

    for (const XmlImportRun::Mode mode : {XmlImportRun::Mode::Import, XmlImportRun::Mode::Restore}) {
        SCOPED_TRACE(mode == XmlImportRun::Mode::Import ? "import" : "restore");
        const XmlImportRun::Result broken = run(file.left(file.size() - 40), mode);
        EXPECT_FALSE(broken.success);
        EXPECT_EQ(broken.message, failure);
        EXPECT_EQ(broken.informativeText, QStringLiteral("No changes have been made."));
        EXPECT_EQ(taskNames(), QStringList{"Mine"});
        EXPECT_EQ(undo()->numberOfUndoActions(), history);

        delegate->persistentStoreCoordinator()->setFailureInjection(QStringLiteral("afterInserts"));
        const XmlImportRun::Result unsaved = run(file, mode);
        delegate->persistentStoreCoordinator()->setFailureInjection(QString());
        EXPECT_FALSE(unsaved.success);
        EXPECT_EQ(unsaved.message, failure);
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_EQ(taskNames(), QStringList{"Mine"});
        EXPECT_EQ(HVCDTiming::getAllTimings_inContext(context()).size(), 1);
        EXPECT_EQ(undo()->numberOfUndoActions(), history);
        EXPECT_TRUE(alerts.requests().isEmpty()) << "the run tells the failure itself";
    }
}

TEST_F(XmlImportRunTest, RecordsThatCouldNotBeImportedGetALineOfTheirOwn)
{
    const QByteArray file = fileOfOtherData();
    QByteArray refused = file;
    refused.replace("<startDate>1488358800.000000</startDate>", "<startDate>0</startDate>");
    ASSERT_NE(refused, file);
    const XmlImportRun::Result result = run(refused, XmlImportRun::Mode::Restore);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.informativeText, QStringLiteral("2 tasks restored\n2 timings restored\n\n"
                                                     "1 records of the file could not be imported."));
}

TEST_F(XmlImportRunTest, TheFirstVersionReaderReadsATransferFileIntoTheContextItIsGiven)
{
    const QByteArray transfer =
        "<?xml version=\"1.0\"?><tasks><task><name>\n  Writing  \n</name><description/><archived>0</archived>"
        "<color>#FF0000</color><createdDay>20110301</createdDay><id>7</id><uids>"
        "<uid><origin>1</origin><tid>1</tid><cid>2</cid><seconds>0</seconds><date>1304294400</date><offset>0</offset></uid>"
        "<uid><origin>0</origin><tid>255</tid><cid>16</cid><seconds>0</seconds><date>1298937600</date><offset>0</offset></uid>"
        "<uid><origin>1</origin><tid>3</tid><cid>4</cid><seconds>0</seconds><date>1310169600</date><offset>0</offset></uid>"
        "</uids><timings>"
        "<timing><day>20120301</day><duration>1800</duration><notes/><timezone>3600</timezone><startDate>0</startDate>"
        "<endDate>0</endDate><maxDate>0</maxDate><uids><uid><tid>9</tid><cid>9</cid><seconds>0</seconds></uid></uids></timing>"
        "<timing><day>20120302</day><duration>3600</duration><notes>shared</notes><timezone>0</timezone>"
        "<startDate>0</startDate><endDate>0</endDate><maxDate>0</maxDate><uids>"
        "<uid><tid>10</tid><cid>1</cid><seconds>0</seconds><offset>0</offset></uid>"
        "<uid><tid>10</tid><cid>2</cid><seconds>0</seconds><offset>0</offset></uid></uids></timing>"
        "<timing><startDate>0</startDate><uids><uid><tid>11</tid><cid>1</cid><seconds>5400</seconds>"
        "<date>1330592400</date></uid></uids></timing>"
        "</timings></task>"
        "<task><name>No ids</name><uids/><timings><timing><uids><uid><tid>12</tid><cid>1</cid></uid></uids></timing>"
        "</timings></task></tasks>";
    FirstVersionXmlImporter importer;
    int steps = 0;
    ASSERT_TRUE(importer.importHoravantV1File(transfer, context(), [&steps] { ++steps; }));
    EXPECT_EQ(steps, 2 + 4) << "one step per task and timing element";
    HVCDTask* writing = HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("tff/10"), context());
    ASSERT_TRUE(writing);
    EXPECT_EQ(writing->taskName(), QStringLiteral("Writing"));
    EXPECT_EQ(writing->uids(), QStringLiteral("t1/2///t3/4")) << "the others by date";
    EXPECT_EQ(writing->date(), Date::fromTimeIntervalSince1970(1298937600));
    EXPECT_EQ(HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("t0/0"), context()), nullptr);
    EXPECT_EQ(taskNames(), QStringList{"Writing"}) << "a task without ids is not made, nor its timing elsewhere";

    struct Case
    {
        const char* uuid;
        double start; // seconds since 1970
        double seconds;
    };
    const Case cases[] = {
        {"g9/9", 1330599600, 1800},   // noon of 1 March 2012 at GMT+1
        {"ga/1", 1330689600, 1800},   // noon of 2 March 2012 (GMT), the duration shared
        {"ga/2", 1330689600, 1800},
        {"gb/1", 1330592400, 5400},   // the identity's date and seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uuid);
        HVCDTiming* t = HVCDTiming::getCoreDataTimingWithUUID(QString::fromUtf8(c.uuid), context());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->startDate(), Date::fromTimeIntervalSince1970(c.start));
        EXPECT_EQ(t->endDate(), Date::fromTimeIntervalSince1970(c.start + c.seconds));
        EXPECT_EQ(t->task(), writing);
        EXPECT_EQ(t->newDayOffset(), 0);
    }
    EXPECT_FALSE(importer.importHoravantV1File("<tasks><task>", context(), {}));

    // Merging the same file finds every record by its identities; a timing of two
    // identities counts each timing.
    ModelImportTarget target(context());
    XmlReaderV1 merge(target, true);
    ASSERT_TRUE(merge.read(transfer));
    EXPECT_EQ(merge.counts().importedTasks, 0);
    EXPECT_EQ(merge.counts().skippedTasks, 1);
    EXPECT_EQ(merge.counts().importedTimings, 0);
    EXPECT_EQ(merge.counts().skippedTimings, 4);
    EXPECT_EQ(merge.counts().notImported, 2) << "the task without ids and its timing";
}

// A run's timings get the day sets the store they were written from gave them: two timings
// of one day, one over midnight, one of three days, one in another zone, one before its
// new-day hour, one running; read into an empty store and restored.
TEST_F(XmlImportRunTest, TimingsReadGetTheDaySetsOfTheStoreTheyWereWrittenFrom)
{
    HVCDTask* a = task(QStringLiteral("Days"), QStringLiteral("D1"));
    HVCDTask* b = task(QStringLiteral("Other days"), QStringLiteral("D2"));
    timing(a, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("S1"));
    timing(a, appTestDate(2017, 3, 1, 14), appTestDate(2017, 3, 1, 15), QStringLiteral("S2"));
    timing(a, appTestDate(2017, 3, 1, 22), appTestDate(2017, 3, 2, 1), QStringLiteral("S3"));
    timing(b, appTestDate(2017, 3, 2, 8), appTestDate(2017, 3, 4, 18), QStringLiteral("S4"));
    timing(b, appTestDate(2017, 3, 3, 3), appTestDate(2017, 3, 3, 4), QStringLiteral("S5"), QString(), nullptr,
           QStringLiteral("America/New_York"));
    ASSERT_TRUE(HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
        appTestDate(2017, 3, 3, 1), appTestDate(2017, 3, 3, 2), 4 * 3600, QStringLiteral("Europe/Berlin"), b, QString(),
        QStringLiteral("S6"), origin(), 0, context()));
    timing(b, appTestDate(2017, 3, 5, 9), appTestDate(2017, 3, 5, 9), QStringLiteral("S7"))
        ->setEndDate(Date::referenceDate());
    save();
    const QStringList written = daySets();
    ASSERT_GT(written.size(), 7) << "the store has day sets to compare";
    const QByteArray file = WholeStoreExport::document(context()).bytes;

    for (const XmlImportRun::Mode mode : {XmlImportRun::Mode::Import, XmlImportRun::Mode::Restore}) {
        SCOPED_TRACE(mode == XmlImportRun::Mode::Import ? "import" : "restore");
        ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
        save();
        const XmlImportRun::Result result = run(file, mode);
        ASSERT_TRUE(result.success) << result.detail.toStdString();
        EXPECT_EQ(daySets(), written);
    }
}

// Everything a restore reads reaches the store as the file has it, through the child, the
// repairs, the push and the durable save: exported again, the store gives the file's bytes
// (names, descriptions, colours, former ids, roundings, archived flags, the tree, origins,
// notes, zones, new-day offsets, a running timing), with the day sets of the store it was
// written from, also those of timings longer than the days the repairs look up one by one.
TEST_F(XmlImportRunTest, ARestoredStoreWritesTheFileItWasRestoredFrom)
{
    HVCDOrigin* other = makeOrigin(QStringLiteral("UDID-B"), 77, 3, QStringLiteral("Bo & Co"), QStringLiteral("Phone"));
    HVCDTask* website = task(QStringLiteral("Website <shop> \U0001F680"), QStringLiteral("T1"), nullptr, {origin(), other});
    website->setTaskDescription(QStringLiteral("line\r\nnext"));
    website->setTaskColor(ColorAdditions::intColor(QColor(255, 128, 0)));
    website->setUids(QStringLiteral("old1///old2"));
    website->setRounding(215);
    HVCDTask* design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
    design->setRounding(0);
    HVCDTask* logo = task(QStringLiteral("Logo"), QStringLiteral("T3"), design);
    HVCDTask* plain = task(QStringLiteral("Plain"), QStringLiteral("T4"));
    plain->setIsArchived(true);
    timing(logo, appTestDate(2017, 3, 5, 11), appTestDate(2017, 3, 5, 11, 30), QStringLiteral("G0"))
        ->setEndDate(Date::referenceDate()); // running
    timing(logo, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10, 30), QStringLiteral("G1"),
           QStringLiteral("note & <more>"), other, QStringLiteral("America/New_York"))
        ->setNewDayOffset(7200);
    timing(logo, Date::fromTimeIntervalSince1970(1488618000.25), appTestDate(2017, 3, 4, 10), QStringLiteral("G2"));
    timing(logo, appTestDate(2017, 1, 2, 8), appTestDate(2017, 3, 20, 9, 15), QStringLiteral("G3"), QStringLiteral("long"));
    timing(logo, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("G4"), QString(), nullptr,
           QStringLiteral("UTC"));
    timing(plain, appTestDate(2017, 2, 1, 0), appTestDate(2017, 4, 6, 0), QStringLiteral("G5"));
    save();
    const QByteArray file = WholeStoreExport::document(context()).bytes;
    const QStringList written = daySets();
    ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
    save();

    const XmlImportRun::Result result = run(file, XmlImportRun::Mode::Restore);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    EXPECT_EQ(result.informativeText, QStringLiteral("4 tasks restored\n6 timings restored"));
    EXPECT_FALSE(context()->hasChanges()) << "saved";
    EXPECT_EQ(WholeStoreExport::document(context()).bytes, file);
    EXPECT_EQ(daySets(), written);
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

// A restore gives the store the rows the read followed by the repair over every timing and
// set gives it, done here step by step in a child as a run does: the same tasks, timings and
// day sets with the same values and links, in the same order of rows (a faster way of
// placing the timings must leave exactly this). The file has timings of several zones, new-day hours, one of more days than the
// repairs look up one by one, days shared by timings and a running timing.
TEST_F(XmlImportRunTest, ARestoreGivesTheRowsOfTheReadAndTheRepairOverEverything)
{
    HVCDTask* top = task(QStringLiteral("Top"), QStringLiteral("R1"));
    HVCDTask* leaf = task(QStringLiteral("Leaf"), QStringLiteral("R2"), top);
    HVCDTask* other = task(QStringLiteral("Other"), QStringLiteral("R3"));
    timing(leaf, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("RG1"));
    timing(leaf, appTestDate(2017, 3, 1, 14), appTestDate(2017, 3, 1, 15, 20), QStringLiteral("RG2"));
    timing(other, appTestDate(2017, 3, 1, 22), appTestDate(2017, 3, 2, 1), QStringLiteral("RG3"), QString(), nullptr,
           QStringLiteral("America/New_York"));
    timing(other, appTestDate(2017, 1, 2, 8), appTestDate(2017, 3, 20, 9, 15), QStringLiteral("RG4"));
    ASSERT_TRUE(HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
        appTestDate(2017, 3, 2, 1), appTestDate(2017, 3, 2, 5), 4 * 3600, QStringLiteral("Europe/Berlin"), leaf,
        QString(), QStringLiteral("RG5"), origin(), 0, context()));
    timing(other, appTestDate(2017, 3, 5, 9), appTestDate(2017, 3, 5, 9), QStringLiteral("RG6"))
        ->setEndDate(Date::referenceDate());
    save();
    const QByteArray file = WholeStoreExport::document(context()).bytes;

    // The reference, in a child of the main context as a run reads: the records deleted,
    // the file read with the sets left to the repairs, every repair a restore runs, pushed.
    {
        HVManagedObjectContext child(ConcurrencyType::PrivateQueue, context());
        child.setDelegate(delegate.get());
        bool pushed = false;
        child.performAndWait([&] {
            if (!ModelImportTarget::deleteAllRecords(&child, false))
                return;
            {
                const HVTimingSetsLater later;
                ModelImportTarget target(&child);
                XmlReaderV3 reader(target, false);
                if (!reader.read(file))
                    return;
            }
            HVCDTimingSet::fixTimingSetsAndTimings_inContext(&child);
            HVCDTask::fixParentTaskTimingsAndArchive_inContext(&child);
            HVCDTask::fixTaskChain_inContext(&child);
            child.processPendingChanges();
            pushed = child.save();
        });
        ASSERT_TRUE(pushed);
        save();
        child.performAndWait([&] { child.reset(); });
    }
    const QStringList repaired = rows();
    ASSERT_GT(repaired.size(), 20);

    ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
    save();
    const XmlImportRun::Result result = run(file, XmlImportRun::Mode::Restore);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    const QStringList restored = rows();
    EXPECT_EQ(restored, repaired);
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

// A merge gives the timings it makes their day sets, joining sets the store's tasks have
// (the store's own timings on those days, a running timer's) and making new ones, with the
// sums and first sets the store they were written from had; what it leaves needs no repair.
// The same file imported again changes nothing.
TEST_F(XmlImportRunTest, AMergeGivesItsTimingsTheDaySetsOfTheStoreTheyWereWrittenFrom)
{
    // The store the file is written from: two tasks, timings on shared and new days.
    const auto build = [this](bool withTheFilesOwn) {
        HVCDTask* a = task(QStringLiteral("Days"), QStringLiteral("M1"));
        HVCDTask* b = task(QStringLiteral("Other days"), QStringLiteral("M2"));
        timing(a, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("K1"));
        timing(b, appTestDate(2017, 3, 2, 8), appTestDate(2017, 3, 4, 18), QStringLiteral("K2"));
        timing(b, appTestDate(2017, 3, 6, 9), appTestDate(2017, 3, 6, 9), QStringLiteral("K3"))
            ->setEndDate(Date::referenceDate());
        if (!withTheFilesOwn)
            return;
        timing(a, appTestDate(2017, 3, 1, 14), appTestDate(2017, 3, 1, 15), QStringLiteral("N1"));
        timing(a, appTestDate(2017, 3, 1, 22), appTestDate(2017, 3, 2, 1), QStringLiteral("N2"));
        timing(b, appTestDate(2017, 3, 3, 3), appTestDate(2017, 3, 3, 4), QStringLiteral("N3"), QString(), nullptr,
               QStringLiteral("America/New_York"));
        timing(b, appTestDate(2017, 3, 6, 7), appTestDate(2017, 3, 6, 8), QStringLiteral("N4"));
        timing(a, appTestDate(2017, 3, 9, 7), appTestDate(2017, 3, 9, 8), QStringLiteral("N5"));
    };
    build(true);
    save();
    const QStringList written = daySets();
    const QByteArray file = WholeStoreExport::document(context()).bytes;
    ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
    save();
    build(false);
    save();
    ASSERT_NE(daySets(), written);

    const XmlImportRun::Result result = run(file, XmlImportRun::Mode::Import);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    EXPECT_EQ(daySets(), written);
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";

    const XmlImportRun::Result again = run(file, XmlImportRun::Mode::Import);
    ASSERT_TRUE(again.success) << again.detail.toStdString();
    EXPECT_EQ(daySets(), written);
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));
    EXPECT_FALSE(context()->hasChanges());
}

// A file read ahead of its run (while it is checked and the user decides) gives the store
// exactly what the run alone gives, row for row, with the same texts: the read ahead is
// taken while the main context stays as it was, and read again when anything changed there
// meanwhile (a task made, one renamed, the rounding switch) or the run is of other bytes.
TEST_F(XmlImportRunTest, AReadAheadGivesTheRowsOfARunWithoutIt)
{
    const QByteArray file = fileOfOtherData();
    QByteArray otherFile = file;
    otherFile.replace("Child from file", "Child of another file"); // its id no longer matches: no matter to a run
    const auto mine = [this] {
        HVCDTask* t = task(QStringLiteral("Mine"), QStringLiteral("M1"));
        t->setTaskColor(ColorAdditions::intColor(QColor(10, 20, 30)));
        timing(t, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("MG1"));
        save();
    };
    struct Case
    {
        const char* name;
        bool waitForTheRead;
        std::function<void()> meanwhile;
        bool otherBytes;
        bool taken;
    };
    const Case cases[] = {
        {"started while it reads", false, {}, false, true},
        {"started once it has read", true, {}, false, true},
        {"a task made meanwhile", true, [this] {
             task(QStringLiteral("Made meanwhile"), QStringLiteral("M2"))
                 ->setTaskColor(ColorAdditions::intColor(QColor(40, 50, 60)));
             save();
         }, false, false},
        {"a task renamed meanwhile", true, [this] {
             HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("M1"), context())->setTaskName(QStringLiteral("Renamed"));
             save();
         }, false, false},
        {"a timing made while it reads", false, [this] {
             timing(HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("M1"), context()), appTestDate(2017, 3, 6, 9),
                    appTestDate(2017, 3, 6, 10), QStringLiteral("MG2"));
             save();
         }, false, false},
        {"the rounding switch turned meanwhile", true, [this] { delegate->setRoundingEnabled(true); }, false, false},
        {"a run of other bytes", true, {}, true, false},
    };
    for (const XmlImportRun::Mode mode : {XmlImportRun::Mode::Restore, XmlImportRun::Mode::Import}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode == XmlImportRun::Mode::Import ? "import, " : "restore, ") + c.name);
            const QByteArray& ran = c.otherBytes ? otherFile : file;
            // The run alone, from the same store with the same change.
            ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
            save();
            mine();
            delegate->setRoundingEnabled(false);
            if (c.meanwhile)
                c.meanwhile();
            const XmlImportRun::Result alone = run(ran, mode);
            ASSERT_TRUE(alone.success) << alone.detail.toStdString();
            EXPECT_FALSE(alone.tookReadAhead);
            const QStringList expected = rows();

            ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
            save();
            mine();
            delegate->setRoundingEnabled(false);
            const XmlImportRun::Result ahead = runReadAhead(file, ran, mode, c.waitForTheRead, c.meanwhile);
            ASSERT_TRUE(ahead.success) << ahead.detail.toStdString();
            EXPECT_EQ(ahead.tookReadAhead, c.taken);
            EXPECT_EQ(ahead.message, alone.message);
            EXPECT_EQ(ahead.informativeText, alone.informativeText);
            EXPECT_EQ(rows(), expected);
            EXPECT_FALSE(context()->hasChanges()) << "saved";
        }
    }
    delegate->setRoundingEnabled(false);
}

// A read ahead that is dropped (its file failed the check at its end, another file was
// chosen, the user cancelled, the run goes at a quit) leaves the store, the main context and
// the history as they were, whether its read was done or still going; a run started later
// reads its file itself.
TEST_F(XmlImportRunTest, AReadAheadThatIsDroppedChangesNothing)
{
    const QByteArray file = fileOfOtherData();
    HVCDTask* mine = task(QStringLiteral("Mine"), QStringLiteral("M1"));
    timing(mine, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("MG1"));
    save();
    const QStringList before = rows();
    const quint64 history = undo()->numberOfUndoActions();
    QByteArray brokenAtItsEnd = file;
    brokenAtItsEnd.replace("</tasks>", "</task>");
    ASSERT_NE(brokenAtItsEnd, file);
    QByteArray invalidAtItsEnd = file;
    const qsizetype lastNote = invalidAtItsEnd.lastIndexOf("<note");
    ASSERT_GT(lastNote, 0);
    invalidAtItsEnd.insert(lastNote, "<unknown/>");
    ASSERT_EQ(XmlImportCheck::check(invalidAtItsEnd).outcome, XmlImportCheck::Outcome::Invalid);

    struct Case
    {
        const char* name;
        const QByteArray* bytes;
        bool waitForTheRead;
        bool endTheRun; // the run goes with it (a quit) instead of a drop
    };
    const Case cases[] = {
        {"not well-formed at its end, read", &brokenAtItsEnd, true, false},
        {"invalid at its end, still reading", &invalidAtItsEnd, false, false},
        {"invalid at its end, read", &invalidAtItsEnd, true, false},
        {"a good file, cancelled while reading", &file, false, false},
        {"a good file, cancelled once read", &file, true, false},
        {"a good file, the run ended while reading", &file, false, true},
        {"a good file, the run ended once read", &file, true, true},
    };
    for (const XmlImportRun::Mode mode : {XmlImportRun::Mode::Restore, XmlImportRun::Mode::Import}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode == XmlImportRun::Mode::Import ? "import, " : "restore, ") + c.name);
            {
                XmlImportRun importRun(*delegate);
                ASSERT_TRUE(importRun.readAhead(*c.bytes, mode));
                if (c.waitForTheRead)
                    EXPECT_TRUE(pumpUntil([&] { return importRun.readAheadDone(); }));
                if (!c.endTheRun) {
                    importRun.dropReadAhead();
                    EXPECT_FALSE(importRun.hasReadAhead());
                    EXPECT_TRUE(pumpUntil([&] { return importRun.childrenBeingFreed() == 0; }));
                }
            }
            EXPECT_FALSE(context()->hasChanges());
            EXPECT_EQ(rows(), before);
            EXPECT_EQ(undo()->numberOfUndoActions(), history);
        }
    }
    const XmlImportRun::Result later = run(file, XmlImportRun::Mode::Restore);
    ASSERT_TRUE(later.success) << later.detail.toStdString();
    EXPECT_FALSE(later.tookReadAhead);
    EXPECT_EQ(taskNames(), (QStringList{"Child from file", "From file"}));
}
