// The store stays whole and its own: a journal of another store beside the file is set
// aside, an empty file becomes a new store, read errors reach one handler, and the file
// check reports damage.
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtGlobal>

#include "platform/objectgraph/StoreSnapshot.h"

#include <sqlite3.h>

#include <atomic>
#include <optional>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison of two
// results means something only when one side is known to have content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void copyFile(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite: it returns false when the target exists. The loops below
    // copy to the same names again, so the old target goes first.
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
}

// Log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines = &m_lines;
        // Qt takes a plain function pointer here, so the lambda cannot capture the object and
        // reaches its lines through the static s_lines. This allows one live capture at a time.
        // While it lives, messages are collected and not passed on to the previous handler.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (s_lines)
                s_lines->append(text);
        });
    }
    ~LogCapture()
    {
        // The handler is put back before s_lines is cleared and m_lines is destroyed, so later
        // messages go to the previous handler.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    bool contains(const QString& text) const
    {
        for (const QString& line : m_lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
    static inline QStringList* s_lines = nullptr;
};

} // namespace

class StoreIntegrityTest : public StoreFixture
{
protected:
    // A second store, open, whose last saves are still in its journal (a journal copied
    // from it is a valid journal of another store).
    void makeOtherStoreWithLiveJournal()
    {
        other = std::make_unique<PersistentStoreCoordinator>(model.get());
        otherPath = dir.filePath("other.sqlite");
        ASSERT_TRUE(other->addStore(otherPath));
        otherContext = std::make_unique<ManagedObjectContext>(ConcurrencyType::MainQueue, other.get());
        auto* f = otherContext->insertNewObject("Folder");
        f->setValue("name", QString("theirs"));
        ASSERT_TRUE(otherContext->save());
        // SQLite normally copies the journal into the main file and removes it when the last
        // connection closes. The other store therefore stays open in members until TearDown, and
        // this check proves that there is a journal to copy.
        ASSERT_GT(QFileInfo(otherPath + "-wal").size(), 0);
    }
    QStringList setAsideFiles() const
    {
        // The pattern takes in what was set aside from both the -wal and the -shm file of
        // store.sqlite, and leaves out files of other.sqlite. The names come without the folder,
        // so callers add it with dir.filePath().
        return QDir(dir.path()).entryList({"store.sqlite-*.set-aside-*"}, QDir::Files, QDir::Name);
    }
    void TearDown() override
    {
        // The context is built on the raw pointer to the other coordinator, so it is released
        // first. The base then closes the main store.
        otherContext.reset();
        other.reset();
        StoreFixture::TearDown();
    }

    std::unique_ptr<PersistentStoreCoordinator> other;
    std::unique_ptr<ManagedObjectContext> otherContext;
    QString otherPath;
};

TEST_F(StoreIntegrityTest, JournalOfAnotherStoreIsSetAsideAndTheStoreOpensWithItsOwnData)
{
    newFolder("ours");
    save();
    // Read while the store is open, and compared after each opening to show that the file kept its
    // own identity and did not take on that of the journal.
    const QString ourUUID = psc->storeUUID();
    ctx.reset();
    psc.reset(); // closed: everything is in the main file
    makeOtherStoreWithLiveJournal();
    const QByteArray foreignJournal = fileBytes(otherPath + "-wal");

    // Both passes use the same store file, so each pass must end with the store closed and holding
    // just the folder "ours".
    for (bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex ? "journal and its index" : "journal alone");
        copyFile(otherPath + "-wal", path + "-wal");
        if (withIndex)
            copyFile(otherPath + "-shm", path + "-shm");
        // Files set aside in the first pass stay in the folder. This list is subtracted below;
        // without it the second pass would find two journals where one is expected.
        const QStringList before = setAsideFiles();
        LogCapture log;
        open();
        EXPECT_EQ(psc->storeUUID(), ourUUID);
        EXPECT_EQ(names(fetch("Folder")), QStringList{"ours"});
        const StoreError notice = psc->openingNotice();
        EXPECT_EQ(notice.code, StoreErrorCode::ForeignJournalSetAside);
        EXPECT_EQ(notice.filePath, path);
        EXPECT_TRUE(notice.message.contains(path + "-wal.set-aside-")) << notice.message.toStdString();
        EXPECT_TRUE(log.contains("set aside"));
        QStringList added = setAsideFiles();
        for (const QString& f : before)
            added.removeAll(f);
        // The journal, and its index (the one copied, or the one reading the journal made).
        ASSERT_EQ(added.filter("-wal.set-aside-").size(), 1) << added.join(", ").toStdString();
        if (withIndex) {
            EXPECT_EQ(added.filter("-shm.set-aside-").size(), 1) << added.join(", ").toStdString();
        }
        // Kept whole, never deleted.
        const QString journalAside = added.filter("-wal.").value(0);
        EXPECT_EQ(fileBytes(dir.filePath(journalAside)), foreignJournal);
        // A save and a new opening: the other store's rows never reach the file.
        newFolder("ours too");
        save();
        ctx.reset();
        psc.reset();
        open();
        EXPECT_EQ(sortedNames(fetch("Folder")), (QStringList{"ours", "ours too"}));
        // The notice belongs to a new coordinator, so None means that this opening found nothing
        // to set aside.
        EXPECT_EQ(psc->openingNotice().code, StoreErrorCode::None);
        // Brings the data back to what the next pass expects: "ours" alone.
        ctx->deleteObject(only("Folder", pred::key("name") == QString("ours too")));
        save();
        ctx.reset();
        psc.reset();
    }
}

TEST_F(StoreIntegrityTest, OwnJournalLeftByACrashIsReplayed)
{
    // Copies of the files while the store is open stand for a crash: the last save, and
    // for a new store its creation, are only in the journal.
    struct Case
    {
        const char* what;
        bool fresh;
    };
    // The first case uses the fixture's open store after a save. The second makes another store
    // and saves nothing, so its journal holds only what creating the store wrote.
    for (const Case& c : {Case{"saves in the journal", false}, Case{"creation in the journal", true}}) {
        SCOPED_TRACE(c.what);
        const QString source = dir.filePath(c.fresh ? "fresh.sqlite" : "store.sqlite");
        std::unique_ptr<PersistentStoreCoordinator> freshStore;
        std::unique_ptr<ManagedObjectContext> freshContext;
        // Points at the store being copied in either case, so that the identity check below serves
        // both.
        PersistentStoreCoordinator* coordinator = psc.get();
        if (c.fresh) {
            freshStore = std::make_unique<PersistentStoreCoordinator>(model.get());
            ASSERT_TRUE(freshStore->addStore(source));
            coordinator = freshStore.get();
        } else {
            newFolder("in the journal");
            save();
        }
        // With an empty journal the copy would open correctly without any replay, and the test
        // would prove nothing.
        ASSERT_GT(QFileInfo(source + "-wal").size(), 0);
        const QString copy = dir.filePath(c.fresh ? "fresh-copy.sqlite" : "copy.sqlite");
        // The files are copied under one new base name, since SQLite finds a journal by the name
        // of its main file. The source stays open during the copy, so its journal is not yet
        // folded in.
        for (const char* suffix : {"", "-wal", "-shm"})
            copyFile(source + suffix, copy + suffix);
        PersistentStoreCoordinator reopened(model.get());
        StoreError error;
        ASSERT_TRUE(reopened.addStore(copy, {}, &error)) << error.message.toStdString();
        EXPECT_EQ(reopened.storeUUID(), coordinator->storeUUID());
        EXPECT_EQ(reopened.openingNotice().code, StoreErrorCode::None);
        // The pattern covers the whole folder, so it would also show a file set aside from the
        // source store.
        EXPECT_TRUE(QDir(dir.path()).entryList({"*set-aside*"}).isEmpty());
        if (!c.fresh) {
            ManagedObjectContext m(ConcurrencyType::MainQueue, &reopened);
            EXPECT_EQ(names(m.executeFetchRequest(FetchRequest("Folder"))), QStringList{"in the journal"});
        }
    }
}

TEST_F(StoreIntegrityTest, EmptyFileBecomesANewStoreAlsoBesideAForeignJournal)
{
    // Made once, before the loop: the other store stays open through both passes, so its journal
    // can still be copied in the second.
    makeOtherStoreWithLiveJournal();
    for (bool withJournal : {false, true}) {
        SCOPED_TRACE(withJournal ? "beside a foreign journal" : "alone");
        // The store opened by SetUp or by the previous pass must be closed before its files are
        // removed.
        ctx.reset();
        psc.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + suffix);
        {
            // Opening for writing creates the file with no bytes in it. The inner block closes it
            // again before open() hands the path to the coordinator.
            QFile empty(path);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        if (withJournal)
            copyFile(otherPath + "-wal", path + "-wal");
        LogCapture log;
        open();
        EXPECT_TRUE(log.contains("was empty; a new store is made in it"));
        // The new store has an identity of its own, also when the journal beside it belongs to the
        // other store.
        EXPECT_NE(psc->storeUUID(), other->storeUUID());
        EXPECT_FALSE(psc->storeUUID().isEmpty());
        EXPECT_TRUE(fetch("Folder").isEmpty());
        EXPECT_EQ(psc->openingNotice().code,
                  withJournal ? StoreErrorCode::ForeignJournalSetAside : StoreErrorCode::None);
    }
}

TEST_F(StoreIntegrityTest, ReadOnlyOpeningRefusesAForeignJournalUntouched)
{
    newFolder("ours");
    save();
    ctx.reset();
    psc.reset();
    makeOtherStoreWithLiveJournal();
    copyFile(otherPath + "-wal", path + "-wal");
    const QByteArray mainBefore = fileBytes(path);
    const QByteArray journalBefore = fileBytes(path + "-wal");
    // A separate coordinator is used because open() passes default options and asserts success,
    // while here the opening must fail.
    PersistentStoreCoordinator readOnly(model.get());
    StoreOptions options;
    options.readOnly = true;
    StoreError error;
    EXPECT_FALSE(readOnly.addStore(path, options, &error));
    EXPECT_EQ(error.code, StoreErrorCode::NotAStore);
    // Refusing is not enough: both files must keep their exact bytes, and nothing may be renamed,
    // since a read-only opening has no right to change the folder.
    EXPECT_EQ(fileBytes(path), mainBefore);
    EXPECT_EQ(fileBytes(path + "-wal"), journalBefore);
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

// ---- read errors ----------------------------------------------------------------------------

namespace {

// Breaks the page of `path` that holds `marker` (its b-tree page header gets an invalid
// page type): the file opens, and reading the rows of that page fails.
void damagePageHolding(const QString& path, const QByteArray& marker)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The marker is sought in the raw bytes of the main file, so the store must be closed first;
    // rows still in the journal would not be found.
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(marker);
    ASSERT_GE(at, 0) << "marker not in the main file";
    // SQLite keeps the page size in bytes 16 and 17 of the file, high byte first: 0x10 0x00 gives
    // 4096. The casts keep bytes above 0x7f from turning negative where char is signed.
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    // The division rounds down to a page index counted from zero. With 4096-byte pages, a marker
    // at offset 10000 is in page 2, which starts at offset 8192.
    const qint64 page = at / pageSize;
    // The first page starts with the file header, not with a b-tree header. Writing there would
    // damage the file's signature and keep it from opening at all.
    ASSERT_GT(page, 0);
    ASSERT_TRUE(f.seek(page * pageSize));
    // The first byte of a b-tree page is its type, and SQLite knows 2, 5, 10 and 13. One changed
    // byte makes the page unreadable and leaves the others as they were.
    f.write(QByteArray(1, '\x01'));
}

} // namespace

class StoreReadErrorTest : public StoreIntegrityTest
{
protected:
    // A store of many notes whose middle page is damaged, opened again with a handler.
    void makeDamagedStore()
    {
        auto* folder = newFolder("kept");
        // The number is padded to four digits, so note 200 starts with "note 0200 " and the marker
        // fits that note alone. With 210 characters in each of 400 notes the text fills many
        // pages, and the folder row stays clear of the damaged one.
        for (int i = 0; i < 400; ++i)
            newNote(QString("note %1 %2").arg(i, 4, 10, QChar('0')).arg(QString(200, QChar('x'))), folder, i);
        save();
        // Closing moves the saved rows into the main file, where the marker is looked for.
        ctx.reset();
        psc.reset();
        damagePageHolding(path, "note 0200 ");
        openWithHandler();
    }
    void openWithHandler()
    {
        ctx.reset();
        psc = std::make_unique<PersistentStoreCoordinator>(model.get());
        // Set before addStore, so that a read error during the opening would be recorded too. The
        // handler captures this; TearDown releases psc while reported still exists.
        psc->setReadErrorHandler([this](const StoreError& e) { reported.push_back(e); });
        StoreError e;
        ASSERT_TRUE(psc->addStore(path, {}, &e)) << e.message.toStdString();
        ctx = std::make_unique<ManagedObjectContext>(ConcurrencyType::MainQueue, psc.get());
    }
    std::vector<StoreError> reported;
};

TEST_F(StoreReadErrorTest, DamagedPageFailsTheReadAndReachesTheHandlerWithPathAndSQLiteMessage)
{
    makeDamagedStore();
    // The rest of the store reads.
    EXPECT_EQ(names(fetch("Folder")), QStringList{"kept"});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(ctx->lastReadError().code, StoreErrorCode::None);

    StoreError error;
    // A failed read returns an empty list, just as a store without notes would. Only the error
    // tells the two apart.
    EXPECT_TRUE(ctx->executeFetchRequest(FetchRequest("Note"), &error).isEmpty());
    EXPECT_EQ(error.code, StoreErrorCode::ReadFailed);
    // Stops the test on a wrong count, because the lines below index the first element.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, StoreErrorCode::ReadFailed);
    EXPECT_EQ(reported[0].filePath, path);
    EXPECT_TRUE(reported[0].message.contains("malformed")) << reported[0].message.toStdString();
    // SQLite may return an extended code, whose low byte is the primary one. For example 779 &
    // 0xff is 11, which is SQLITE_CORRUPT.
    EXPECT_EQ(reported[0].sqliteCode & 0xff, SQLITE_CORRUPT);
    EXPECT_EQ(ctx->lastReadError().code, StoreErrorCode::ReadFailed);
}

TEST_F(StoreReadErrorTest, ReadsWithoutAnErrorArgumentAreReportedToo)
{
    makeDamagedStore();
    // A to-many needs its whole entity: the read fails where nobody asked for an error.
    auto* folder = only("Folder");
    ASSERT_NE(folder, nullptr);
    (void)folder->toMany("notes");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].filePath, path);
    EXPECT_EQ(ctx->lastReadError().code, StoreErrorCode::ReadFailed);
    // A child context's read of its parent carries the parent's failure.
    ManagedObjectContext child(ConcurrencyType::MainQueue, ctx.get());
    // This fetch reads folders, which are intact. The failure seen on the next line is the one the
    // parent met earlier, when it read the notes.
    child.executeFetchRequest(FetchRequest("Folder"));
    EXPECT_EQ(child.lastReadError().code, StoreErrorCode::ReadFailed);
    StoreError error;
    EXPECT_TRUE(child.executeFetchRequest(FetchRequest("Note"), &error).isEmpty());
    EXPECT_EQ(error.code, StoreErrorCode::ReadFailed) << "a failed read is not an absence in a child either";
    // An earlier failure does not block later reads: folders still come back through the child.
    EXPECT_EQ(child.executeFetchRequest(FetchRequest("Folder"), &error).size(), 1);
}

TEST_F(StoreReadErrorTest, QuickCheckFindsTheDamageAndReportsIt)
{
    // The fixture's open() installs no handler, so the store is opened again before the intact
    // half of the test.
    openWithHandler();
    newFolder("fine");
    save();
    StoreError error;
    EXPECT_TRUE(psc->quickCheck(&error)) << error.message.toStdString();
    EXPECT_TRUE(reported.empty());

    // Adds its rows to the same store, damages it and opens it anew. Nothing has read the notes by
    // then, so the single report counted below comes from quickCheck.
    makeDamagedStore();
    EXPECT_FALSE(psc->quickCheck(&error));
    EXPECT_EQ(error.code, StoreErrorCode::ReadFailed);
    EXPECT_EQ(error.filePath, path);
    EXPECT_FALSE(error.message.isEmpty());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].message, error.message);
}

// ---- one state per computation -------------------------------------------------------------

namespace {

// A computation over two entities, one statement each: every saved state has as many
// notes as folders (each save adds one of each), so a mix of two states shows as a
// difference.
struct Tally
{
    qsizetype folders = 0;
    qsizetype notes = 0;
};

// Folders are read before notes, and the tests rely on this order: a save between the two
// statements gives one note more than folders, not one fewer. A failed read counts as zero.
Tally tally(ManagedObjectContext& context)
{
    Tally t;
    t.folders = context.executeFetchRequest(FetchRequest("Folder")).size();
    t.notes = context.executeFetchRequest(FetchRequest("Note")).size();
    return t;
}

} // namespace

class StoreSnapshotTest : public StoreIntegrityTest
{
protected:
    void SetUp() override
    {
        StoreIntegrityTest::SetUp();
        addPair();
        // A second coordinator on the same file. Workers read through it while the main context
        // saves through psc, so a save can land between two reads of a worker.
        background = std::make_unique<PersistentStoreCoordinator>(model.get());
        ASSERT_TRUE(background->addStore(path));
    }
    void TearDown() override
    {
        background.reset();
        StoreIntegrityTest::TearDown();
    }
    // One save: a folder with its note.
    void addPair()
    {
        // pairs is the number of folders, and also of notes, that the store should hold after the
        // save below. The tests compare their tallies with it.
        auto* f = newFolder(QString("folder %1").arg(++pairs));
        newNote("note", f);
        save();
    }
    std::unique_ptr<PersistentStoreCoordinator> background;
    int pairs = 0;
};

TEST_F(StoreSnapshotTest, SaveBetweenTwoStatementsOfAComputationIsNotSeenInsideASnapshot)
{
    // The main context saves right after the worker's first statement.
    int statements = 0;
    // The hook belongs to the background coordinator, and addPair works through psc, so the
    // injected save does not set off the hook again. Only the first read after statements is reset
    // triggers a save.
    background->setAfterReadHookForTesting([&] {
        if (++statements == 1)
            addPair();
    });
    for (bool inSnapshot : {false, true}) {
        SCOPED_TRACE(inSnapshot ? "one snapshot" : "statement by statement");
        statements = 0;
        ManagedObjectContext worker(ConcurrencyType::PrivateQueue, background.get());
        Tally t;
        const int pairsBefore = pairs;
        worker.performAndWait([&] {
            // Declared outside the if, so that a snapshot once made lasts until the lambda ends
            // and covers both statements of the tally.
            std::optional<StoreSnapshot> snapshot;
            if (inSnapshot) {
                snapshot.emplace(&worker);
                EXPECT_TRUE(snapshot->isActive());
            }
            t = tally(worker);
        });
        // Without the injected save both numbers would agree with or without a snapshot, and the
        // checks below would say nothing about it.
        ASSERT_EQ(pairs, pairsBefore + 1) << "the save was not injected";
        if (inSnapshot) {
            EXPECT_EQ(t.folders, pairsBefore);
            EXPECT_EQ(t.notes, pairsBefore);
        } else {
            // Without a snapshot the computation mixes two states (the fault this guards).
            EXPECT_EQ(t.folders + 1, t.notes);
        }
    }
    // The hook refers to locals of this function, while background lives on until TearDown, so it
    // is removed here.
    background->setAfterReadHookForTesting({});
    // After the snapshot the worker's next computation sees the saves.
    ManagedObjectContext worker(ConcurrencyType::PrivateQueue, background.get());
    Tally t;
    worker.performAndWait([&] {
        StoreSnapshot snapshot(&worker);
        t = tally(worker);
    });
    EXPECT_EQ(t.folders, pairs);
    EXPECT_EQ(t.notes, pairs);
}

TEST_F(StoreSnapshotTest, ComputationsOnWorkersWhileTheMainThreadSavesInALoopAlwaysAddUp)
{
    std::vector<std::pair<qsizetype, qsizetype>> mixed;
    for (int i = 0; i < 30; ++i) {
        // Each computation on a fresh worker context, running while the main thread saves.
        ManagedObjectContext worker(ConcurrencyType::PrivateQueue, background.get());
        Tally t;
        std::atomic<bool> computed{false};
        worker.perform([&] {
            StoreSnapshot snapshot(&worker);
            t = tally(worker);
            // Set after t is filled. The main thread reads t only once it has seen this flag, and
            // the atomic makes the finished tally visible to it.
            computed = true;
        });
        addPair();
        // The lambda holds references to locals of this loop pass, so the pass must not end before
        // the worker has computed.
        while (!computed.load())
            QThread::msleep(1);
        // SetUp saved one pair, so zero folders means a failed read. Without the second condition,
        // two failed reads would count as equal.
        if (t.folders != t.notes || t.folders == 0)
            mixed.emplace_back(t.folders, t.notes);
    }
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(mixed.empty()) << mixed.size() << " computations mixed two saves, e.g. " << mixed.front().first
                               << " folders and " << mixed.front().second << " notes";
}

TEST_F(StoreSnapshotTest, SnapshotsNestAndNeedAStore)
{
    PersistentStoreCoordinator empty(model.get());
    // A coordinator without a store, a null coordinator and a context whose parent is another
    // context all give an inactive snapshot, and none of them is an error.
    EXPECT_FALSE(StoreSnapshot(&empty).isActive());
    // The cast picks the constructor for coordinators, since a bare nullptr would fit the one for
    // contexts as well.
    EXPECT_FALSE(StoreSnapshot(static_cast<PersistentStoreCoordinator*>(nullptr)).isActive());
    ManagedObjectContext child(ConcurrencyType::MainQueue, ctx.get());
    EXPECT_FALSE(StoreSnapshot(&child).isActive());
    ManagedObjectContext worker(ConcurrencyType::PrivateQueue, background.get());
    Tally t;
    worker.performAndWait([&] {
        StoreSnapshot outer(background.get());
        {
            StoreSnapshot inner(background.get());
            EXPECT_TRUE(inner.isActive());
            (void)worker.executeFetchRequest(FetchRequest("Folder"));
        }
        EXPECT_TRUE(outer.isActive());
        // Saved after the inner snapshot has ended but inside the outer one. If the end of the
        // inner one released the state, the tally would find 2 and 2; the outer one keeps it at 1
        // and 1, which is pairs - 1.
        addPair();
        t = tally(worker);
    });
    EXPECT_EQ(t.folders, pairs - 1);
    EXPECT_EQ(t.notes, pairs - 1);
}
