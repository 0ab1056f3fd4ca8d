// The store file: failed saves, refused files, migration, and a process killed mid-save.
#include "StoreFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>
#include "support/TestPaths.h"

using namespace pred;

namespace {

// A file that cannot be opened reads as empty, so a caller comparing contents has to make sure
// first that there is something to compare.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves this helper only; the calling test goes
// on. The bytes are flushed when `f` is closed at the end.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives "ok" for a whole database and otherwise the first row of SQLite's report. If the check
// cannot run at all, "no answer" remains, which fails a comparison with "ok" too.
QString integrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QString result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

// The first version of the test model: fewer attributes, no tags, no chain.
std::unique_ptr<ManagedObjectModel> makeVersion1Model()
{
    auto model = std::make_unique<ManagedObjectModel>(1);
    model->addEntity("Folder")
        .addAttribute("name", AttributeType::String)
        .addAttribute("rank", AttributeType::Int16, -1)
        .addToMany("notes", "Note", "folder");
    model->addEntity("Note")
        .addAttribute("text", AttributeType::String)
        .addToOne("folder", "Folder", "notes");
    // Folder refers to Note before Note is added, and the two relationships name each other as
    // inverses, so the model is finalized after both entities are there.
    model->finalize();
    return model;
}

} // namespace

class StoreFileTest : public StoreFixture
{
protected:
    // A save that fails at the injected `point`, rolled back after.
    void failSaveAt(const QString& point)
    {
        psc->setFailureInjection(point);
        StoreError error;
        EXPECT_FALSE(ctx->save(&error));
        // An empty point turns the injection off, so the next save of the test runs normally. The
        // rollback then drops the changes that the failed save kept pending.
        psc->setFailureInjection({});
        ctx->rollback();
    }
};

TEST_F(StoreFileTest, FailedSaveKeepsChangesAndWritesNothingThenSucceeds)
{
    auto* keep = newFolder("keep");
    auto* gone = newFolder("gone");
    save();
    for (const char* point : {"afterInserts", "beforeCommit"}) {
        SCOPED_TRACE(point);
        auto* fresh = newFolder("fresh");
        newNote("note", fresh);
        keep->setName("changed");
        // Works in both rounds because the rollback at the end of a round brings `gone` back.
        ctx->deleteObject(gone);
        psc->setFailureInjection(point);
        StoreError error;
        EXPECT_FALSE(ctx->save(&error));
        EXPECT_EQ(error.code, StoreErrorCode::SaveFailed);
        EXPECT_FALSE(error.message.isEmpty());
        // A failed save must leave the context as it was before: the insert, the changed name and
        // the deletion are all still pending, and the new folder still has its temporary ID.
        EXPECT_TRUE(ctx->hasChanges());
        EXPECT_TRUE(fresh->isInserted());
        EXPECT_TRUE(fresh->objectID().isTemporaryID()) << "no key was kept from the failed transaction";
        EXPECT_EQ(keep->changedValues().value("name"), QVariant("changed"));
        EXPECT_EQ(ctx->deletedObjects(), ObjectList{gone});

        // A second coordinator on the same file shows what was committed, independent of the
        // pending changes in `ctx`.
        PersistentStoreCoordinator reader(model.get());
        ASSERT_TRUE(reader.addStore(path));
        ManagedObjectContext readerCtx(ConcurrencyType::MainQueue, &reader);
        EXPECT_EQ(sortedNames(readerCtx.executeFetchRequest(FetchRequest("Folder"))),
                  QStringList({"gone", "keep"}));
        EXPECT_TRUE(readerCtx.executeFetchRequest(FetchRequest("Note")).isEmpty());
        ctx->rollback();
    }
    // The last injected point is still set after the loop. With it off, the same changes are made
    // again and must now go through.
    psc->setFailureInjection({});
    auto* fresh = newFolder("fresh");
    newNote("note", fresh);
    keep->setName("changed");
    ctx->deleteObject(gone);
    save();
    open();
    EXPECT_EQ(sortedNames(fetch("Folder")), QStringList({"changed", "fresh"}));
    // Compares pointers: within one context the note's folder and the fetched folder are the same
    // object.
    EXPECT_EQ(only("Note")->toOne("folder"), only("Folder", key("name") == "fresh"));
}

TEST_F(StoreFileTest, FullDiskFailsTheSaveInSQLiteAndALaterSaveSucceeds)
{
    auto* f = newFolder("f");
    save();
    psc->setSizeLimitForTesting(2);
    // 200 notes of 2,000 characters make 400,000 characters of text, so the save needs more room
    // than the limit leaves it.
    for (int i = 0; i < 200; ++i)
        newNote(QString(2000, QChar(u'x')), f, i);
    f->setName("renamed");
    StoreError error;
    EXPECT_FALSE(ctx->save(&error));
    EXPECT_EQ(error.code, StoreErrorCode::SaveFailed);
    // The low byte of an extended SQLite result code is its primary code: 778, a failed write,
    // gives 10, SQLITE_IOERR. The mask accepts any kind of SQLITE_FULL.
    EXPECT_EQ(error.sqliteCode & 0xff, SQLITE_FULL) << error.message.toStdString();
    EXPECT_EQ(ctx->insertedObjects().size(), 200);
    EXPECT_TRUE(f->isUpdated());
    // Lifts the limit. The objects are not made again: the save below writes the 200 notes and the
    // new name still pending from the failed one.
    psc->setSizeLimitForTesting(-1);
    save();
    open();
    EXPECT_EQ(fetch("Note").size(), 200);
    EXPECT_EQ(only("Folder")->stringValue("name"), "renamed");
    EXPECT_EQ(integrityCheck(path), "ok");
}

// The saves of an import come one after another: after a large save part of its large
// page cache stays for the next one, and the next small save gives it back before it
// writes. A large save that fails writes nothing.
TEST_F(StoreFileTest, TheLargeCacheStaysBetweenLargeSavesAndTheNextSmallSaveGivesItBack)
{
    constexpr qint64 kSmall = 2048, kHeld = 16384;
    // The order of the steps matters, since the cache expected after a small save is of interest
    // mainly when a large one came before it.
    const struct
    {
        const char* step;
        int notes;
        bool fails; // before its commit; rolled back then
        // In KiB, read after the step's save and, for a failed one, after its rollback. The failed
        // large save keeps the larger cache as well, so holding it does not depend on a commit.
        qint64 cacheAfter;
    } steps[] = {
        {"a small save", 5, false, kSmall},
        {"a large save", 2100, false, kHeld},
        {"another large save", 2100, false, kHeld},
        {"a small save after them", 1, false, kSmall},
        {"a small save again", 1, false, kSmall},
        {"a large save that fails", 2100, true, kHeld},
        {"a small save after the failed one", 1, false, kSmall},
    };
    EXPECT_EQ(psc->pageCacheKiBForTesting(), kSmall) << "when opened";
    qsizetype saved = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        for (int i = 0; i < step.notes; ++i)
            newNote(QStringLiteral("n"), nullptr, i);
        if (step.fails) {
            failSaveAt(QStringLiteral("beforeCommit"));
        } else {
            save();
            // Only saves that went through count: 5 + 2100 + 2100 + 1 + 1 + 1 = 4208 notes must be
            // in the file at the end.
            saved += step.notes;
        }
        EXPECT_EQ(psc->pageCacheKiBForTesting(), step.cacheAfter);
    }
    open();
    EXPECT_EQ(fetch("Note").size(), saved);
    EXPECT_EQ(integrityCheck(path), "ok");
}

// A large save into an empty table (rows, or links of a many-to-many) makes the table's
// indexes after its rows: the same indexes afterwards, whole (the integrity check compares
// every index with its table) and answering fetches; a large save that fails after its rows
// or before its commit leaves the file and its indexes as they were.
TEST_F(StoreFileTest, ALargeSaveIntoAnEmptyTableKeepsItsIndexesAndAFailedOneChangesNothing)
{
    // Lists name, table and SQL of every index in name order, so a lost, added or altered index
    // changes the list. Indexes that SQLite makes by itself have no SQL, which reads as an empty
    // string here.
    auto schema = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        QStringList rows;
        if (sqlite3_prepare_v2(db, "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name",
                               -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int column = 0; column < 3; ++column)
                    rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    };
    const QStringList before = schema();
    // Makes sure that the notes' table has indexes to begin with; comparing two empty lists would
    // prove nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("ZNote"))) << before.join(u' ').toStdString();
    constexpr int kNotes = 10500;
    // The failing rounds come first. They leave the tables empty, so the last round, with the
    // empty name and a real save, still starts from empty tables.
    for (const char* failure : {"afterInserts", "beforeCommit", ""}) {
        SCOPED_TRACE(failure);
        auto* folder = newFolder(QStringLiteral("f"));
        ManagedObject* tags[2] = {ctx->insertNewObject("Tag"), ctx->insertNewObject("Tag")};
        tags[0]->setValue("label", QStringLiteral("every"));
        tags[1]->setValue("label", QStringLiteral("third"));
        for (int i = 0; i < kNotes; ++i) {
            ManagedObject* note = newNote(QStringLiteral("n%1").arg(i), folder, i % 400);
            // 104729 shares no factor with 10500, so the remainders take each value from 0 to
            // 10499 once, in scrambled order. The dates are therefore unique and do not follow the
            // order of the rows. The largest product, about 1.1 billion, still fits an int.
            note->setValue("start", QVariant::fromValue(Date(double((i * 104729) % kNotes))));
            note->setValue("length", double(i % 13));
            note->addToMany("tags", tags[0]);
            if (i % 3 == 0)
                note->addToMany("tags", tags[1]);
        }
        if (*failure) {
            failSaveAt(QString::fromLatin1(failure));
        } else {
            save();
        }
        EXPECT_EQ(schema(), before);
        EXPECT_EQ(integrityCheck(path), "ok");
    }
    open();
    EXPECT_EQ(fetch("Note").size(), kNotes);
    // 10500 notes over 400 days are 26 full rounds and 100 more, so days 0 to 99 have 27 notes and
    // the others 26. Day 7 has 27.
    EXPECT_EQ(fetch("Note", key("day") == 7).size(), kNotes / 400 + (7 < kNotes % 400 ? 1 : 0));
    // The dates run from 0 to 10499 without gaps, so exactly 10497, 10498 and 10499 match, the
    // lowest first.
    const ObjectList late = fetch("Note", key("start") >= QVariant::fromValue(Date(double(kNotes - 3))), {SortDescriptor{QStringLiteral("start"), true}});
    ASSERT_EQ(late.size(), 3);
    EXPECT_EQ(late.front()->dateValue("start"), std::optional<Date>(Date(double(kNotes - 3))));
    EXPECT_NE(only("Folder", key("name") == "f"), nullptr);
    ManagedObject* third = only("Tag", key("label") == "third");
    ASSERT_NE(third, nullptr);
    // Every third note from 0 on has this tag: (10500 + 2) / 3 = 3500.
    EXPECT_EQ(third->toMany("notes").size(), (kNotes + 2) / 3);
    // Day 9 has the notes 9, 409, 809 and so on to 10409, 27 in all. Steps of 400 leave a
    // remainder of 1 when divided by 3, so every third of them has the tag: 9.
    EXPECT_EQ(fetch("Note", any("tags", key("label") == "third") && key("day") == 9).size(), 9);
}

// A commit that leaves 1,000 pages or more in the log has them copied into the store file
// on a thread of its own (the saving thread does not wait for it), small commits do not;
// what was saved reads back whole, and the store closes cleanly with a copy under way.
TEST_F(StoreFileTest, ALargeCommitsLogIsCopiedIntoTheFileOnAThreadOfItsOwn)
{
    // Polls for at most ten seconds and returns the count reached, so a copy that does not come
    // fails the expectation instead of hanging the test.
    auto waitForCopies = [&](int atLeast) {
        QElapsedTimer clock;
        clock.start();
        while (psc->logCopiesForTesting() < atLeast && clock.elapsed() < 10000)
            QThread::msleep(5);
        return psc->logCopiesForTesting();
    };
    // In WAL mode a commit goes to the log beside the store file. Growth of the file itself
    // therefore shows that pages were copied over.
    const qint64 fileBefore = QFileInfo(path).size();
    newNote(QStringLiteral("small"));
    save();
    // Gives a copy that should not have been started time to show up in the count.
    QThread::msleep(50);
    EXPECT_EQ(psc->logCopiesForTesting(), 0) << "a small commit leaves the log as it is";
    constexpr int kNotes = 12000;
    const QString text(600, QLatin1Char('x')); // some 7 MB of log: about 1,800 pages
    for (int i = 0; i < kNotes; ++i)
        newNote(text + QString::number(i), nullptr, i);
    save();
    EXPECT_GE(waitForCopies(1), 1);
    EXPECT_GT(QFileInfo(path).size(), fileBefore + 2'000'000) << "the log's pages are in the file";
    // Another large save, and the store closed at once, whether or not its copy has run.
    for (int i = 0; i < kNotes; ++i)
        newNote(text + QString::number(kNotes + i), nullptr, i);
    save();
    // Follows the save without waitForCopies(), so closing may meet a copy that is waiting,
    // running or done. All 2 * 12000 + 1 notes must be there in each case.
    open();
    EXPECT_EQ(fetch("Note").size(), 2 * kNotes + 1);
    EXPECT_EQ(integrityCheck(path), "ok");
}

TEST_F(StoreFileTest, NewStoreIsWalWithMetadata)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // Returns the first column of the first row as text, or an empty string if the query fails or
    // finds nothing.
    auto text = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString r;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return r;
    };
    // WAL mode is recorded in the database file, so this new connection reports it without having
    // set it.
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(text("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'version'"), "2");
    EXPECT_EQ(text("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'uuid'"), psc->storeUUID());
    sqlite3_close(db);
    EXPECT_EQ(psc->storeVersion(), 2);
}

TEST_F(StoreFileTest, RefusedFilesStayByteForByteUnchanged)
{
    // The context works through the coordinator, so it goes first. The test uses files and
    // coordinators of its own from here on.
    ctx.reset();
    psc.reset();
    // The length is given because the closing NUL is part of SQLite's 16-byte header. With it the
    // damaged file starts like a database and goes wrong only after that.
    QByteArray sqliteHeader("SQLite format 3\0", 16);
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> make;
        StoreErrorCode code;
    };
    const std::vector<Case> cases = {
        {"text file", [](const QString& p) { writeFile(p, "hello, not a database\n"); },
         StoreErrorCode::NotAStore},
        {"damaged database", [&](const QString& p) { writeFile(p, sqliteHeader + QByteArray(5000, '\x5a')); },
         StoreErrorCode::NotAStore},
        {"foreign database",
         [](const QString& p) {
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE foo (x); INSERT INTO foo VALUES (1);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         StoreErrorCode::NotAStore},
        {"newer version",
         [](const QString& p) {
             // Version 3 is above the fixture model's 2. The context, the coordinator and the
             // model go away in that order at the end of the lambda, so the store is closed before
             // its bytes are read.
             auto newer = makeTestModel(3);
             PersistentStoreCoordinator c(newer.get());
             ASSERT_TRUE(c.addStore(p));
             ManagedObjectContext m(ConcurrencyType::MainQueue, &c);
             m.insertNewObject("Folder");
             ASSERT_TRUE(m.save());
         },
         StoreErrorCode::NewerVersion},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString p = dir.filePath(QString("refused%1.sqlite").arg(i++));
        c.make(p);
        QByteArray before = readAll(p);
        // An empty result could also mean that the file was not made or not readable, and the
        // comparison after the refusal would then pass for no reason.
        ASSERT_FALSE(before.isEmpty());
        PersistentStoreCoordinator coordinator(model.get());
        StoreError error;
        EXPECT_FALSE(coordinator.addStore(p, {}, &error));
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.message.isEmpty());
        EXPECT_FALSE(coordinator.hasStore());
        EXPECT_EQ(readAll(p), before);
    }
    // A directory cannot be opened as a file at all, so the error is CannotOpen and not NotAStore,
    // which is for files that open but hold something else.
    QString folder = dir.filePath("adir.sqlite");
    QDir().mkpath(folder);
    PersistentStoreCoordinator coordinator(model.get());
    StoreError error;
    EXPECT_FALSE(coordinator.addStore(folder, {}, &error));
    EXPECT_EQ(error.code, StoreErrorCode::CannotOpen);
}

TEST_F(StoreFileTest, MigrationAddsColumnsAndRunsStepsInOrder)
{
    ctx.reset();
    psc.reset();
    QString p = dir.filePath("old.sqlite");
    auto v1 = makeVersion1Model();
    {
        // The scope closes the version 1 store before the file is read and migrated below.
        PersistentStoreCoordinator c(v1.get());
        ASSERT_TRUE(c.addStore(p));
        ManagedObjectContext m(ConcurrencyType::MainQueue, &c);
        auto* f = m.insertNewObject("Folder");
        f->setValue("name", "inbox");
        f->setValue("rank", 4);
        for (const char* text : {"keep", "drop"}) {
            auto* n = m.insertNewObject("Note");
            n->setValue("text", text);
            n->setToOne("folder", f);
        }
        ASSERT_TRUE(m.save());
    }
    // Each transform notes its call here, which shows afterwards which steps ran, for how many
    // rows and in what order.
    std::vector<QString> order;
    MigrationStep toTwo;
    toTwo.toVersion = 2;
    toTwo.transforms.push_back({"Folder", [&](MigrationRow& row, QString*) {
                                    order.push_back("2:Folder");
                                    // `uuid` is not in version 1 and is filled from the old name.
                                    // It has to come before the next line, which changes the name:
                                    // "inbox" gives "F-inbox" and then "INBOX".
                                    row.values["uuid"] = "F-" + row.values["name"].toString();
                                    row.values["name"] = row.values["name"].toString().toUpper();
                                    return true;
                                }});
    toTwo.transforms.push_back({"Note", [&](MigrationRow& row, QString*) {
                                    order.push_back("2:Note");
                                    // Marks the row to be left out of the migrated store; of the
                                    // two notes, "keep" remains.
                                    row.remove = row.values["text"] == "drop";
                                    return true;
                                }});
    MigrationStep toOneAndAHalf; // of an older release: below the file's version, skipped
    toOneAndAHalf.toVersion = 1;
    toOneAndAHalf.transforms.push_back({"Folder", [&](MigrationRow&, QString*) {
                                            order.push_back("1");
                                            return true;
                                        }});
    StoreOptions options;
    options.migrationSteps = {toTwo, toOneAndAHalf};

    // A failing step leaves the file as it was.
    StoreOptions failing = options;
    // Listed after toTwo and for the same version, so what toTwo has converted must be undone as
    // well when this one fails.
    failing.migrationSteps.push_back({2, "fails", {{"Folder", [](MigrationRow&, QString* e) {
                                                        *e = "cannot convert";
                                                        return false;
                                                    }}}});
    QByteArray before = readAll(p);
    {
        PersistentStoreCoordinator c(model.get());
        StoreError error;
        EXPECT_FALSE(c.addStore(p, failing, &error));
        EXPECT_EQ(error.code, StoreErrorCode::MigrationFailed);
        EXPECT_TRUE(error.message.contains("cannot convert"));
    }
    EXPECT_EQ(readAll(p), before);

    // The failed attempt may have run transforms of toTwo, and their entries would spoil the count
    // below.
    order.clear();
    PersistentStoreCoordinator c(model.get());
    StoreError error;
    ASSERT_TRUE(c.addStore(p, options, &error)) << error.message.toStdString();
    EXPECT_EQ(c.storeVersion(), 2);
    // One folder and two notes make three calls. "1" is missing because that step is not above the
    // file's version.
    EXPECT_EQ(order, (std::vector<QString>{"2:Folder", "2:Note", "2:Note"}))
        << "once per row, steps in order";
    ManagedObjectContext m(ConcurrencyType::MainQueue, &c);
    auto folders = m.executeFetchRequest(FetchRequest("Folder"));
    ASSERT_EQ(folders.size(), 1);
    auto* f = folders.front();
    EXPECT_EQ(f->stringValue("name"), "INBOX");
    EXPECT_EQ(f->stringValue("uuid"), "F-inbox");
    EXPECT_EQ(f->intValue("rank"), 4);
    EXPECT_EQ(f->value("flag"), QVariant(false)) << "new column filled with its default";
    EXPECT_EQ(names(f->toMany("notes"), "text"), QStringList({"keep"}));
    // New relationships work on the migrated file.
    auto* t = m.insertNewObject("Tag");
    t->addToMany("notes", f->toMany("notes").front());
    ASSERT_TRUE(m.save());
}

TEST_F(StoreFileTest, KilledInTheMiddleOfSavingLeavesTheLastCompletedSave)
{
    ctx.reset();
    psc.reset();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QString p = dir.filePath(QString("crash%1.sqlite").arg(round));
        QProcess child;
        child.start(hvtest::saveLoopPath(), {p});
        ASSERT_TRUE(child.waitForStarted());
        qint64 last = -1;
        QByteArray out;
        // Let it complete a few saves (more in later rounds), then kill it mid-loop.
        while (last < 3 + round * 7) {
            // The rounds wait for the numbers 3, 10 and 17, so the kill meets files of different
            // sizes. A child that stays silent for 20 seconds fails the test with its error
            // output.
            ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
            // All output so far is parsed again each time. A number cut in two by a read, such as
            // "1" of "17", is thus put right when the rest arrives.
            out += child.readAllStandardOutput();
            auto lines = out.split('\n');
            for (const auto& l : lines)
                if (!l.isEmpty())
                    last = l.toLongLong();
        }
        if (child.processId() > 0) // never kill(0, ...): that is this process group
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        // Picks up numbers printed between the last read and the kill; without them `last` could
        // lag several saves behind the file.
        out += child.readAllStandardOutput();
        for (const auto& l : out.split('\n'))
            if (!l.isEmpty())
                last = l.toLongLong();

        PersistentStoreCoordinator c(model.get());
        StoreError error;
        ASSERT_TRUE(c.addStore(p, {}, &error)) << error.message.toStdString();
        EXPECT_EQ(integrityCheck(p), "ok");
        ManagedObjectContext m(ConcurrencyType::MainQueue, &c);
        // value(0) gives a null pointer for an empty list, which the assertion below catches.
        auto* counter = m.executeFetchRequest(FetchRequest("Note", key("text") == "counter")).value(0);
        ASSERT_NE(counter, nullptr);
        qint64 saved = counter->intValue("big");
        // The child can be killed after a commit and before it reports it. With 17 as the last
        // number reported, the file may hold save 17 or 18, but nothing older or newer.
        EXPECT_TRUE(saved == last || saved == last + 1) << "saved " << saved << ", last reported " << last;
        // Each completed save accounts for 50 notes with a count: 900 after save 18. A save
        // written in part would break this product, and a note numbered above `saved` would come
        // from the save that was cut off.
        EXPECT_EQ(m.countForFetchRequest(FetchRequest("Note", key("count").isNotNil())), saved * 50);
        EXPECT_EQ(m.countForFetchRequest(FetchRequest("Note", key("count") > saved)), 0);
    }
}
