// The CSV import run on the fixture's store: one undo step "CSV Data Import", tasks of
// three tiers with origin kind 2, reuse of earlier imports' tasks, hand-made tasks never
// reused, and a reader failure or a failed save that leaves store and history as they were.
#include "CsvImportTestSupport.h"
#include "ExchangeTestSupport.h"

#include "exchange/csvimport/CsvImportRun.h"
#include "model/store/HVUndoManager.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "util/dates/HVCalendar.h"

namespace {

// Runs the import against the fixture's store and turns its signals into a result that a test can
// wait for. The file and the settings are members that belong together: the mapping names the six
// columns of the file in their order.
class CsvImportRunTest : public ExchangeFixture
{
public:
    CsvImportRunTest() : m_calendar(csvTestCalendar("UTC")), m_scopedCalendar(m_calendar) { installFakes(); }

    // Starts a run and keeps the main thread's event loop turning until `finished` arrives, since
    // the result comes by signal and not from start(). The row count is supplied by the caller; no
    // validation is done here.
    CsvImportRun::Result run(const QString& text, qint64 goodRows)
    {
        CsvImportRun importRun(*delegate);
        std::optional<CsvImportRun::Result> result;
        QObject::connect(&importRun, &CsvImportRun::finished, [&](const CsvImportRun::Result& r) { result = r; });
        CsvImportRun::Snapshot snapshot{text, settings, goodRows};
        EXPECT_TRUE(importRun.start(snapshot));
        // The first run cannot have ended yet, as its result is delivered once events are
        // processed. The refused second start must leave the first one undisturbed, which the wait
        // below then shows.
        EXPECT_FALSE(importRun.start(snapshot)) << "one run at a time";
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        // If the wait runs out, the check above has already recorded a failure, and an empty
        // result is returned so that the test can go on without reading an unset optional.
        return result.value_or(CsvImportRun::Result{});
    }
    // Builds each path by walking up through the parents and putting their names in front. Equal
    // paths are kept, so a hand-made task and an imported one with the same name appear as two
    // entries.
    QStringList taskPaths()
    {
        QStringList paths;
        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context())) {
            QString path = t->taskName();
            for (HVCDTask* p = t->parentTask(); p; p = p->parentTask())
                path = p->taskName() + QLatin1Char('/') + path;
            paths << path;
        }
        // Sorted so that tests can compare with a fixed list, whatever order the tasks are fetched
        // in.
        paths.sort();
        return paths;
    }
    HVUndoManager* undo() { return delegate->undoManager(); }

    // Four rows that need six tasks: Client, Client/Design, Client/Design/Logo, Client/Build,
    // Other and Other/Design. The first two rows share one task, and Design occurs under two
    // parents, so a match by name without the parent would give too few.
    const QString kFile = QStringLiteral("Client,Design,Logo,2016-10-24 09:00,1:00,first\n"
                                         "Client,Design,Logo,2016-10-24 11:00,0:30,\n"
                                         "Client,Build,,2016-10-25 09:00,2:00,\n"
                                         "Other,Design,,2016-10-25 13:00,1:00,\n");

    // Not const, because a test may replace it before calling run() in order to import a file with
    // other columns.
    CsvImportSettings settings =
        csvSettings(csvMapping({"Task (top level)", "Subtask (level 1)", "Subtask (level 2)", "Start Date + Time",
                                "Duration", "Notes"}),
                    QStringLiteral("y-M-d"), QStringLiteral("HH:mm"), 10);

private:
    // Must stay declared before the scoped calendar. Members are initialised in the order of their
    // declaration and destroyed in reverse, and the scoped calendar is constructed from this one.
    Calendar m_calendar;
    ScopedWorkingCalendar m_scopedCalendar;
};

} // namespace

TEST_F(CsvImportRunTest, AnImportIsOneUndoStepOfCsvMadeTasksAndTimings)
{
    makeTask(QStringLiteral("Client")); // made by hand: never receives CSV timings
    save();
    // Clears the step left by making the task, so that the count of one further down stands for
    // the import alone.
    undo()->removeAllActions();

    const CsvImportRun::Result result = run(kFile, 4);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("CSV data successfully imported!"));
    EXPECT_EQ(result.informativeText, QStringLiteral("6 tasks created\n4 timings imported"));
    // Client appears twice: the hand-made task and the one the import made for itself.
    EXPECT_EQ(taskPaths(), (QStringList{"Client", "Client", "Client/Build", "Client/Design", "Client/Design/Logo",
                                        "Other", "Other/Design"}));
    const QList<HVCDTiming*> timings = HVCDTiming::getAllTimings_inContext(context());
    ASSERT_EQ(timings.size(), 4);
    for (HVCDTiming* t : timings) {
        ASSERT_NE(t->origin(), nullptr);
        EXPECT_EQ(t->origin()->type(), 2);
        EXPECT_NE(t->task()->taskName(), QString()) << "every timing has its task";
        if (t->note() == QStringLiteral("first")) {
            EXPECT_EQ(t->startDate(), wallTime(2016, 10, 24, 9, 0, 0, "UTC"));
        }
    }
    EXPECT_FALSE(context()->hasChanges()) << "saved";
    ASSERT_EQ(undo()->numberOfUndoActions(), 1u);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("CSV Data Import"));

    undo()->undo();
    // What is left is the hand-made Client, so one undo has removed the six tasks together with
    // their timings.
    EXPECT_EQ(taskPaths(), QStringList{"Client"});
    EXPECT_TRUE(HVCDTiming::getAllTimings_inContext(context()).isEmpty());

    // Twice: the second import finds the first one's tasks.
    ASSERT_TRUE(run(kFile, 4).success);
    const CsvImportRun::Result again = run(kFile, 4);
    EXPECT_EQ(again.informativeText, QStringLiteral("0 tasks created\n4 timings imported"));
    // Tasks are reused but timings are not matched against earlier ones: importing the same file
    // twice gives 4 + 4 = 8.
    EXPECT_EQ(HVCDTiming::getAllTimings_inContext(context()).size(), 8);
}

// An import of more than a thousand rows changes enough objects in one event that its undo
// step holds one call for them all: through the application's undo manager it is undone and
// redone whole, and what each leaves is what the store keeps.
TEST_F(CsvImportRunTest, AnImportOfThousandsOfRowsIsUndoneAndRedoneWhole)
{
    makeTask(QStringLiteral("Mine"));
    save();
    undo()->removeAllActions();
    QString file;
    // Three clients with one Design each give six tasks for 1200 rows. The day runs from 01 to 28
    // and the hour from 08 to 16, two digits each, so the dates are valid, and the row number
    // makes each note different.
    for (int i = 0; i < 1200; ++i)
        file += QStringLiteral("Client %1,Design,,2016-10-%2 %3:00,0:30,row %4\n")
                    .arg(i % 3)
                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                    .arg(8 + i % 9, 2, 10, QLatin1Char('0'))
                    .arg(i);
    const CsvImportRun::Result result = run(file, 1200);
    ASSERT_TRUE(result.success) << result.detail.toStdString();
    const QStringList imported = taskPaths();
    ASSERT_EQ(imported.size(), 7);
    ASSERT_EQ(undo()->undoActionName(), QStringLiteral("CSV Data Import"));

    undo()->undo();
    // The undo changes the context; saving it writes the result to the store, so the checks on
    // disk below see the state after the undo. The redo is handled the same way.
    save();
    EXPECT_EQ(taskPaths(), QStringList{"Mine"});
    EXPECT_TRUE(HVCDTiming::getAllTimings_inContext(context()).isEmpty());
    EXPECT_EQ(taskNamesOnDisk(), QStringList{"Mine"});
    EXPECT_TRUE(timingIDsOnDisk().isEmpty());

    undo()->redo();
    save();
    EXPECT_EQ(taskPaths(), imported);
    const QList<HVCDTiming*> timings = HVCDTiming::getAllTimings_inContext(context());
    ASSERT_EQ(timings.size(), 1200);
    for (HVCDTiming* t : timings) {
        ASSERT_NE(t->task(), nullptr);
        EXPECT_EQ(t->task()->taskName(), QStringLiteral("Design"));
        // The 0:30 of each row is 1800 seconds. Checking the task and the length after the redo
        // shows that relations and values came back and not just the number of objects.
        EXPECT_EQ(t->duration(), 1800.0) << t->note().toStdString();
    }
    EXPECT_EQ(timingIDsOnDisk().size(), 1200);
}

TEST_F(CsvImportRunTest, RowsEndingBeforeTheyStartAreReportedWhenThereAreAny)
{
    settings = csvSettings(csvMapping({"Task (top level)", "Date", "Start Time", "End Time"}),
                           QStringLiteral("dd/MM/y"), QStringLiteral("HH:mm"));
    // "Night" ends before it starts and is reported, while "Zero" starts and ends at the same
    // moment and is imported with no length. The row count passed is 3 because the night row also
    // passes the field rules.
    const CsvImportRun::Result result =
        run(QStringLiteral("Night,24/10/2016,22:00,01:30\nDay,24/10/2016,09:00,10:00\nZero,24/10/2016,09:00,09:00\n"), 3);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.informativeText,
              QStringLiteral("2 tasks created\n2 timings imported\n1 rows not imported: end before start"));
    EXPECT_EQ(taskPaths(), (QStringList{"Day", "Zero"})) << "no task for the night";
    // With a third count of 0 the line about rows not imported is left out altogether.
    EXPECT_EQ(CsvImportRun::describe(true, {2, 3, 0}).informativeText, QStringLiteral("2 tasks created\n3 timings imported"));
}

TEST_F(CsvImportRunTest, AReaderFailureOrAFailedSaveChangesNothing)
{
    makeTask(QStringLiteral("Mine"));
    save();
    undo()->removeAllActions();
    const QString failure = QStringLiteral("There has been a problem during import.");

    // The reader fails after four sound rows, so this checks that rows read before the failure
    // leave no tasks or timings behind.
    const CsvImportRun::Result broken = run(kFile + QStringLiteral("\"Client,unterminated\n"), 4);
    EXPECT_FALSE(broken.success);
    EXPECT_EQ(broken.message, failure);
    EXPECT_EQ(broken.informativeText, QStringLiteral("No changes have been made."));
    EXPECT_EQ(taskPaths(), QStringList{"Mine"});
    EXPECT_EQ(undo()->numberOfUndoActions(), 0u);

    // Set just for this one import and cleared before the checks, so that the failure hits the
    // import's write and not a later save by the fixture.
    delegate->persistentStoreCoordinator()->setFailureInjection(QStringLiteral("afterInserts"));
    const CsvImportRun::Result unsaved = run(kFile, 4);
    delegate->persistentStoreCoordinator()->setFailureInjection(QString());
    EXPECT_FALSE(unsaved.success);
    EXPECT_EQ(unsaved.message, failure);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(taskPaths(), QStringList{"Mine"});
    EXPECT_TRUE(HVCDTiming::getAllTimings_inContext(context()).isEmpty());
    EXPECT_EQ(undo()->numberOfUndoActions(), 0u);
    EXPECT_TRUE(alerts.requests().isEmpty()) << "the run tells the failure itself";
}

// A task typed and saved by the user while the child reads the file is saved on its own: it
// is in the store whatever becomes of the import, the import's one undo step takes out the
// import alone (checked in the store's file), and a write that fails leaves store, main
// context and history as they were before the import.
TEST_F(CsvImportRunTest, AChangeMadeDuringTheRunIsSavedOnItsOwn)
{
    struct Case
    {
        const char* name;
        QString failure; // the store's injected failure during the import's write
    };
    // Both cases use the same store, one after the other, so each has to start from the same
    // state; the loop at the end removes what the case has left.
    for (const Case& c : {Case{"saved", QString()}, Case{"write fails", QStringLiteral("afterInserts")}}) {
        SCOPED_TRACE(c.name);
        makeTask(QStringLiteral("Mine"));
        save();
        undo()->removeAllActions();

        CsvImportRun importRun(*delegate);
        std::optional<CsvImportRun::Result> result;
        QObject::connect(&importRun, &CsvImportRun::finished, [&](const CsvImportRun::Result& r) { result = r; });
        // Puts the user's change between the start of the run and its write. The failure is
        // injected after "Typed" has been saved, because set any earlier it would hit that save
        // and not the import's.
        QObject::connect(&importRun, &CsvImportRun::finishing, [&] {
            makeTask(QStringLiteral("Typed"));
            save();
            delegate->persistentStoreCoordinator()->setFailureInjection(c.failure);
        });
        ASSERT_TRUE(importRun.start({kFile, settings, 4}));
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
        delegate->persistentStoreCoordinator()->setFailureInjection(QString());

        EXPECT_FALSE(context()->hasChanges());
        if (c.failure.isEmpty()) {
            ASSERT_TRUE(result->success) << result->detail.toStdString();
            // These are plain names and not paths, so Design appears twice for its two parents.
            // The eight entries are the import's six tasks with "Mine" and "Typed".
            EXPECT_EQ(taskNamesOnDisk(), (QStringList{"Build", "Client", "Design", "Design", "Logo", "Mine", "Other",
                                                      "Typed"}));
            EXPECT_EQ(timingIDsOnDisk().size(), 4);
            ASSERT_EQ(undo()->undoActionName(), QStringLiteral("CSV Data Import"));
            undo()->undo();
            save();
        } else {
            EXPECT_FALSE(result->success);
            EXPECT_EQ(result->message, QStringLiteral("There has been a problem during import."));
            EXPECT_EQ(result->informativeText, QStringLiteral("No changes have been made."));
            EXPECT_NE(undo()->undoActionName(), QStringLiteral("CSV Data Import"));
        }
        // Both cases end here in the same state: by an undo and a save after the successful
        // import, and directly after the failed one.
        EXPECT_EQ(taskNamesOnDisk(), (QStringList{"Mine", "Typed"}));
        EXPECT_TRUE(timingIDsOnDisk().isEmpty());
        EXPECT_EQ(taskPaths(), (QStringList{"Mine", "Typed"}));

        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context()))
            context()->deleteObject(t);
        save();
    }
}

// The run ended (a quit) while the child is still working: its calls that reach the main
// thread afterwards find no run, and the store holds the whole import or none of it.
TEST_F(CsvImportRunTest, ARunEndedWhileTheChildWorksLeavesTheStoreWholeOrUntouched)
{
    makeTask(QStringLiteral("Mine"));
    save();
    // Held by pointer so that the handler below can destroy the run in the middle of its work.
    auto importRun = std::make_unique<CsvImportRun>(*delegate);
    bool finished = false;
    bool ended = false;
    QObject::connect(importRun.get(), &CsvImportRun::finished, [&] { finished = true; });
    // Destroys the run from inside its own signal, so after this signal the run must not touch its
    // members. The separate flag tells the wait below that this point was reached, since
    // `finished` must not arrive.
    QObject::connect(importRun.get(), &CsvImportRun::finishing, [&] {
        importRun.reset();
        ended = true;
    });
    ASSERT_TRUE(importRun->start({kFile, settings, 4}));
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    // Gives calls that the child has already queued for the main thread up to 20 turns of about 5
    // milliseconds to arrive. Without them the test could end before a late call had the chance to
    // do harm.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(finished) << "no result from a run that is gone";
    const QStringList onDisk = taskNamesOnDisk();
    const qsizetype timings = timingIDsOnDisk().size();
    // Whether the write was completed before the run was gone depends on timing, so both outcomes
    // are accepted: "Mine" alone without timings, or the six imported tasks as well with their
    // four timings. A mixture of the two fails.
    EXPECT_TRUE((onDisk == QStringList{"Mine"} && timings == 0)
                || (onDisk == QStringList{"Build", "Client", "Design", "Design", "Logo", "Mine", "Other"} && timings == 4))
        << onDisk.join(u',').toStdString() << " and " << timings << " timings";
    EXPECT_FALSE(context()->hasChanges());
}
