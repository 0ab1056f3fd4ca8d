// The move of an older release's store into the current data folder: which files move,
// under which names, and what a failed move leaves behind (nothing new, no orphan).
#include "app/launch/OlderStoreMove.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// A fresh pair of sibling folders for one test, removed from disk with the QTemporaryDir. Tests
// fill them through put(), let OlderStoreMove::run work on the two paths, and read the outcome
// back through contents().
struct Folders
{
    Folders()
    {
        // Just a path: the constructor creates the old folder alone, so a test that puts nothing
        // here calls run() with a current folder that does not exist yet.
        current = dir.filePath(QStringLiteral("Horavant2"));
        old = dir.filePath(QStringLiteral("Horavant"));
        QDir().mkpath(old);
    }
    // Writes `name` (a relative path) into `folder` with its name as content.
    static void put(const QString& folder, const QString& name)
    {
        const QString path = QDir(folder).filePath(name);
        // The name may hold a subfolder, as in "Backup/HoravantDB.sqlite", and opening a QFile for
        // writing does not create missing folders.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A fatal assertion needs a function returning void, and it leaves put() alone; the
        // calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content keeps the name a file started with, so a listing after a move shows where
        // each file came from: "HoravantDB.sqlite=Horavant2.sqlite".
        file.write(name.toUtf8());
    }
    // "name=content" of every file below `folder`, sorted.
    static QStringList contents(const QString& folder)
    {
        QStringList result;
        // A folder that does not exist gives an empty list, and so does one that holds nothing but
        // empty subfolders.
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QFile file(it.filePath());
            file.open(QIODevice::ReadOnly);
            result << QDir(folder).relativeFilePath(it.filePath()) + QLatin1Char('=') +
                          QString::fromUtf8(file.readAll());
        }
        // The iterator promises no order. The sort compares whole strings, and '-' comes before
        // '=', so "HoravantDB.sqlite-wal=..." stands ahead of "HoravantDB.sqlite=..."; expected
        // lists must be written in that order.
        result.sort();
        return result;
    }
    QTemporaryDir dir;
    QString current;
    QString old;
};

// One row of the table: the files in both folders before the move, then the outcome and the full
// listings after it. Rows are brace-initialised by position, so the order of the fields matters.
struct MoveCase
{
    const char* name;
    QStringList oldFiles;
    QStringList currentFiles;
    OlderStoreMove::Outcome outcome;
    QStringList expectedCurrent; // "name=original name" after the move
    // In the same form; a completed move adds the marker's entry here.
    QStringList expectedOld;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MoveCase; a failing row is then shown by its name.
void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

// The listing of an empty marker file: its name, '=' and no content. A marker made by put() reads
// "5000.txt=5000.txt" instead, which tells an earlier marker from one that run() has just written.
const QString marker = QStringLiteral("5000.txt=");

} // namespace

TEST(OlderStoreMoveNames, StoreNameTakesTheNumberOnlyFromStoreFileNames)
{
    // With no files at all the unnumbered name comes back, so a returned name does not prove that
    // such a file exists.
    EXPECT_EQ(OlderStoreMove::storeName({}), "Horavant.sqlite");
    EXPECT_EQ(OlderStoreMove::storeName({"Horavant.sqlite", "Horavant2.sqlite", "Horavant2.sqlite-wal"}),
              "Horavant2.sqlite");
    // 2019, 5000 and 12 are all digits in names that are not exactly a store's; the ".bak" ending
    // rules out the last one.
    EXPECT_EQ(OlderStoreMove::storeName({"Horavant.sqlite", "Export 2019.csv", "5000.txt", "Horavant12.sqlite.bak"}),
              "Horavant.sqlite");
    // The numbers compare as numbers: 12 beats 3, although as text "Horavant3" sorts after
    // "Horavant12".
    EXPECT_EQ(OlderStoreMove::storeName({"Horavant3.sqlite", "Horavant12.sqlite"}), "Horavant12.sqlite");
    // The ending after ".sqlite" is kept, because SQLite looks for the journal under the
    // database's own name plus "-wal".
    EXPECT_EQ(OlderStoreMove::newName("Horavant2.sqlite-wal"), "HoravantDB.sqlite-wal");
    EXPECT_EQ(OlderStoreMove::newName("Horavant.sqlite"), "HoravantDB.sqlite");
}

class OlderStoreMoveTable : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(OlderStoreMoveTable, MovesTheStoreWithItsCompanions)
{
    const MoveCase& c = GetParam();
    Folders f;
    for (const QString& name : c.oldFiles)
        Folders::put(f.old, name);
    for (const QString& name : c.currentFiles)
        Folders::put(f.current, name);
    const OlderStoreMove::Result result = OlderStoreMove::run(f.current, f.old);
    EXPECT_EQ(result.outcome, c.outcome);
    // Whole listings are compared, so a stray file or one left behind fails the row as well.
    EXPECT_EQ(Folders::contents(f.current), c.expectedCurrent);
    EXPECT_EQ(Folders::contents(f.old), c.expectedOld);
}

// In the first row Horavant2.sqlite wins over Horavant.sqlite, moves with its -shm and -wal, and
// the unnumbered store stays behind beside the new marker. Rows that end in Skipped or
// NothingFound expect both folders exactly as they were filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, OlderStoreMoveTable,
    ::testing::Values(
        MoveCase{"numbered store with companions",
                 {"Horavant.sqlite", "Horavant2.sqlite", "Horavant2.sqlite-shm", "Horavant2.sqlite-wal"},
                 {},
                 OlderStoreMove::Outcome::Moved,
                 {"HoravantDB.sqlite-shm=Horavant2.sqlite-shm", "HoravantDB.sqlite-wal=Horavant2.sqlite-wal",
                  "HoravantDB.sqlite=Horavant2.sqlite"},
                 {marker, "Horavant.sqlite=Horavant.sqlite"}},
        MoveCase{"an unrelated file with digits does not hide the store",
                 {"Horavant.sqlite", "Horavant.sqlite-wal", "Export 2019.csv"},
                 {},
                 OlderStoreMove::Outcome::Moved,
                 {"HoravantDB.sqlite-wal=Horavant.sqlite-wal", "HoravantDB.sqlite=Horavant.sqlite"},
                 {marker, "Export 2019.csv=Export 2019.csv"}},
        MoveCase{"the current folder holds a store already",
                 {"Horavant.sqlite"},
                 {"HoravantDB.sqlite"},
                 OlderStoreMove::Outcome::Skipped,
                 {"HoravantDB.sqlite=HoravantDB.sqlite"},
                 {"Horavant.sqlite=Horavant.sqlite"}},
        MoveCase{"a store name deeper in the current folder counts too",
                 {"Horavant.sqlite"},
                 {"Backup/HoravantDB.sqlite"},
                 OlderStoreMove::Outcome::Skipped,
                 {"Backup/HoravantDB.sqlite=Backup/HoravantDB.sqlite"},
                 {"Horavant.sqlite=Horavant.sqlite"}},
        MoveCase{"an earlier move's marker: older files stay",
                 {"Horavant.sqlite", "5000.txt"},
                 {},
                 OlderStoreMove::Outcome::Skipped,
                 {},
                 {"5000.txt=5000.txt", "Horavant.sqlite=Horavant.sqlite"}},
        MoveCase{"companions without their main file move nowhere",
                 {"Horavant2.sqlite-wal", "notes.txt"},
                 {},
                 OlderStoreMove::Outcome::NothingFound,
                 {},
                 {"Horavant2.sqlite-wal=Horavant2.sqlite-wal", "notes.txt=notes.txt"}},
        MoveCase{"an empty old folder",
                 {},
                 {},
                 OlderStoreMove::Outcome::NothingFound,
                 {},
                 {}}));

TEST(OlderStoreMoveFailures, AFailedMainFileMovesNothingAndNamesBothFolders)
{
    Folders f;
    for (const char* name : {"Horavant2.sqlite", "Horavant2.sqlite-wal"})
        Folders::put(f.old, QString::fromLatin1(name));
    QStringList tried;
    // Takes the place of the file move inside run(): false with a text in *error reports a
    // failure. The name is noted before the decision, so refused attempts are listed too.
    const auto refuseMain = [&](const QString& from, const QString& to, QString* error) {
        tried << QFileInfo(from).fileName();
        // Matches the main file but not "Horavant2.sqlite-wal", which would have been renamed had
        // run() gone on to it.
        if (from.endsWith(QLatin1String(".sqlite"))) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        return QFile::rename(from, to);
    };
    const OlderStoreMove::Result result = OlderStoreMove::run(f.current, f.old, refuseMain);
    EXPECT_EQ(result.outcome, OlderStoreMove::Outcome::Failed);
    EXPECT_EQ(tried, QStringList{"Horavant2.sqlite"}) << "the main file goes first; nothing after a failure";
    EXPECT_EQ(Folders::contents(f.current), QStringList());
    EXPECT_EQ(Folders::contents(f.old),
              (QStringList{"Horavant2.sqlite-wal=Horavant2.sqlite-wal", "Horavant2.sqlite=Horavant2.sqlite"}));

    const AlertRequest alert = OlderStoreMove::failureAlert(result, f.current, f.old);
    EXPECT_EQ(alert.message, "Your data could not be moved to its new folder.");
    EXPECT_TRUE(alert.informativeText.contains(QDir::toNativeSeparators(f.current)));
    EXPECT_TRUE(alert.informativeText.contains(QDir::toNativeSeparators(f.old)));
    EXPECT_TRUE(alert.informativeText.contains("Permission denied"));
    EXPECT_EQ(alert.buttons, QStringList{"Quit"});
}

TEST(OlderStoreMoveFailures, AFailedCompanionMovesTheMainFileBackSoNoOrphanBlocksTheNextStart)
{
    Folders f;
    for (const char* name : {"Horavant2.sqlite", "Horavant2.sqlite-shm", "Horavant2.sqlite-wal"})
        Folders::put(f.old, QString::fromLatin1(name));
    // Refuses the journal alone; the main file has already moved by then and has to return. Left
    // in the current folder, it would make the next start answer Skipped and part the store from
    // its journal.
    const auto refuseWal = [](const QString& from, const QString& to, QString* error) {
        if (from.endsWith(QLatin1String("-wal"))) {
            *error = QStringLiteral("No space left on device");
            return false;
        }
        return QFile::rename(from, to);
    };
    const OlderStoreMove::Result result = OlderStoreMove::run(f.current, f.old, refuseWal);
    EXPECT_EQ(result.outcome, OlderStoreMove::Outcome::Failed);
    EXPECT_TRUE(result.notMovedBack.isEmpty());
    EXPECT_EQ(Folders::contents(f.current), QStringList());
    EXPECT_EQ(Folders::contents(f.old),
              (QStringList{"Horavant2.sqlite-shm=Horavant2.sqlite-shm", "Horavant2.sqlite-wal=Horavant2.sqlite-wal",
                           "Horavant2.sqlite=Horavant2.sqlite"}));

    // The next start, with the obstacle gone, moves the whole store.
    const OlderStoreMove::Result retry = OlderStoreMove::run(f.current, f.old);
    // This works because the failed run left neither a store name in the current folder nor a
    // marker in the old one; either would have led to Skipped.
    EXPECT_EQ(retry.outcome, OlderStoreMove::Outcome::Moved);
    EXPECT_EQ(Folders::contents(f.current).size(), 3);
}

TEST(OlderStoreMoveFailures, AMarkerThatCannotBeWrittenLeavesTheStoreMoved)
{
    Folders f;
    Folders::put(f.old, QStringLiteral("Horavant.sqlite"));
    // Stays in force to the end of the test and strikes the marker's write, not the move of the
    // store.
    ScopedAtomicFileFailure failure(AtomicFile::Step::Rename, 1, ENOSPC);
    const OlderStoreMove::Result result = OlderStoreMove::run(f.current, f.old);
    // Without this check the test could pass with no failure ever having happened.
    EXPECT_TRUE(failure.fired());
    EXPECT_EQ(result.outcome, OlderStoreMove::Outcome::Moved);
    EXPECT_EQ(Folders::contents(f.current), QStringList{"HoravantDB.sqlite=Horavant.sqlite"});
    EXPECT_EQ(Folders::contents(f.old), QStringList()) << "no marker";
    // The next start finds the store in its new folder and moves nothing.
    EXPECT_EQ(OlderStoreMove::run(f.current, f.old).outcome, OlderStoreMove::Outcome::Skipped);
}
