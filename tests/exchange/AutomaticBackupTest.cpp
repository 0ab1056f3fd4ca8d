// The automatic backup in a temporary home: once a day unless forced, the rotation, the
// folder that falls back to the default one, and failures (every step of the write, a file
// that does not prove itself, a store that cannot be read) that write nothing and delete
// nothing.
#include "ExchangeTestSupport.h"
#include "../model/StoreDamage.h"

#include "app/lifecycle/MaintenanceTick.h"
#include "exchange/backup/AutomaticBackup.h"
#include "exchange/backup/BackupNames.h"
#include "exchange/backup/BackupProof.h"
#include "exchange/backup/DataFileBackup.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVModelSchema.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

#include <QDir>

namespace {

using Outcome = AutomaticBackupResult::Outcome;

// The date and the seconds are set apart from each other: 1400000003 lies in 2014, yet the name
// carries 2017-03-01 by default. Names with the same date thus differ in their seconds alone,
// which is what the rotation cases sort by.
QString backupName(qint64 seconds, const char* date = "2017-03-01")
{
    return QStringLiteral("Horavant Backup %1 (%2).xml").arg(QString::fromUtf8(date)).arg(seconds);
}

// Sets up a small saved store and the default backup folder, and lets each test call the backup
// directly with a moment, a force flag and a count. Tests alter the store with change(), put files
// in the folder with place(), and judge the result by the outcome together with files().
class AutomaticBackupTest : public ExchangeFixture
{
public:
    // The objects are saved because the backup reads through the coordinator, not through this
    // context, so unsaved objects would be missing from it. The folder is made here so that
    // place() can write before any backup has run.
    AutomaticBackupTest()
    {
        HVCDTask* website = task(QStringLiteral("Website"), QStringLiteral("T1"));
        HVCDTask* design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
        timing(design, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("G1"));
        timing(design, appTestDate(2017, 3, 5, 9), appTestDate(2017, 3, 5, 10), QStringLiteral("G2"));
        save();
        m_design = design;
        folder = AppPaths::defaultBackupFolder();
        QDir().mkpath(folder);
    }
    // The hook is global and would outlive the test. A hook left set would damage the backups of
    // later tests, through a reference to a case that no longer exists.
    ~AutomaticBackupTest() override { DataFileBackup::setAfterWriteHookForTesting({}); }

    // The count is how many backups may stay, the new one included.
    AutomaticBackupResult backup(bool force, qint64 count = 4) { return backupAt(clock().now(), force, count); }
    // Takes the moment as an argument so that a test can write backups of earlier days without
    // turning the clock back. The day is judged in UTC, whatever zone the machine is in.
    AutomaticBackupResult backupAt(Date moment, bool force, qint64 count = 4)
    {
        return AutomaticBackup::backupForce(force, delegate->persistentStoreCoordinatorForBackground(), moment,
                                            QTimeZone::utc(), count);
    }
    // Changes the data: one more timing.
    void change()
    {
        // The counter goes up before it is used, so the first change starts at 10:00 on 1 February
        // and has the id C1, the second at 11:00 with C2. Each lasts ten minutes, so no two
        // overlap and each makes the data differ from all before.
        const Date start = appTestDate(2017, 2, 1, 9).addingTimeInterval(3600.0 * ++m_changes);
        timing(m_design, start, start.addingTimeInterval(600), QStringLiteral("C%1").arg(m_changes));
        save();
    }
    // The default content is no backup XML, so a placed file has a backup's name but can't pass
    // for a copy of the present data. A failed assertion here leaves only this helper, not the
    // calling test.
    void place(const QString& name, const QByteArray& content = "old backup")
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Hidden and system files are listed too, so a leftover temporary file fails the comparison.
    // The order is by name, which for backups is the date and then the seconds.
    QStringList files() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString todaysName() const { return BackupNames::fileName(appTestDate(2017, 3, 5, 12), QTimeZone::utc()); }

    QString folder;

private:
    HVCDTask* m_design = nullptr;
    int m_changes = 0;
};

} // namespace

TEST_F(AutomaticBackupTest, OnceADayUnlessForced)
{
    AutomaticBackupResult first = backup(false);
    ASSERT_EQ(first.outcome, Outcome::Written) << first.error.toStdString();
    // 1488715200 is noon UTC on 5 March 2017, the moment the fixture's clock stands at.
    EXPECT_EQ(first.fileName, QStringLiteral("Horavant Backup 2017-03-05 (1488715200).xml"));
    // One origin, two tasks and two timings: the child task Design counts as much as its parent
    // Website.
    EXPECT_EQ(first.counts, (XmlDataCounts{1, 2, 2}));
    EXPECT_EQ(files(), QStringList{first.fileName});
    QFile written(QDir(folder).filePath(first.fileName));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isProvenV3(written.readAll()));

    clock().advance(MaintenanceTick::kInterval);
    EXPECT_EQ(backup(false).outcome, Outcome::SkippedToday);
    EXPECT_EQ(files(), QStringList{first.fileName}) << "nothing written, nothing deleted";

    // Without a change even a forced backup would end as Unchanged and write no second file.
    change();
    const AutomaticBackupResult forced = backup(true);
    EXPECT_EQ(forced.outcome, Outcome::Written);
    EXPECT_EQ(files().size(), 2) << "a second backup of the day";

    // The next day (in the zone of the name) writes again.
    clock().advance(12 * 3600);
    // The clock stood at noon plus one tick interval, so twelve more hours pass midnight UTC. The
    // change keeps the outcome from being Unchanged.
    change();
    EXPECT_EQ(backup(false).outcome, Outcome::Written);
    EXPECT_EQ(files().size(), 3);
}

TEST_F(AutomaticBackupTest, BackingUpUnchangedDataWritesNothingAndDeletesNothing)
{
    // A backup on each of three earlier days, each of other data, and one of today.
    QStringList kept;
    // The data changes before each day's backup, since a day with the same data as the one before
    // would write nothing. With today's backup the folder then holds four, the full count, so any
    // further copy would have to push one out.
    for (int day : {2, 3, 4}) {
        change();
        const AutomaticBackupResult earlier = backupAt(appTestDate(2017, 3, day, 12), false);
        ASSERT_EQ(earlier.outcome, Outcome::Written) << earlier.error.toStdString();
        kept << earlier.fileName;
    }
    change();
    // Forced or not makes no difference here, as no backup of 5 March exists yet.
    const AutomaticBackupResult today = backup(true);
    ASSERT_EQ(today.outcome, Outcome::Written);
    kept << today.fileName;
    ASSERT_EQ(files(), kept);

    // "Back up now" six times within a minute, nothing changed in between.
    for (int click = 0; click < 6; ++click) {
        SCOPED_TRACE(click);
        // Eight seconds on, a copy written by mistake would get a name of its own and show up in
        // files(), instead of replacing the file of the click before.
        clock().advance(8);
        const AutomaticBackupResult again = backup(true);
        EXPECT_EQ(again.outcome, Outcome::Unchanged) << again.error.toStdString();
        EXPECT_EQ(again.fileName, today.fileName) << "names the backup that holds the same data";
        EXPECT_TRUE(again.deleted.isEmpty());
        EXPECT_EQ(files(), kept) << "no copy written, no earlier day deleted";
    }
    // The next day's first backup of the same data writes nothing either.
    EXPECT_EQ(backupAt(appTestDate(2017, 3, 6, 12), false).outcome, Outcome::Unchanged);
    EXPECT_EQ(files(), kept);

    // Changes between the clicks: each click writes, and today's earlier copy goes before
    // the last backup of an earlier day.
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        clock().advance(8);
        change();
        const AutomaticBackupResult written = backup(true);
        ASSERT_EQ(written.outcome, Outcome::Written) << written.error.toStdString();
        // One file must go to get back to four. On the first click the clock is 56 seconds past
        // noon, so the backup 1488715256 replaces 1488715200, while those of 2, 3 and 4 March stay
        // although they are older.
        EXPECT_EQ(written.deleted, QStringList{kept.last()});
        kept.last() = written.fileName;
        EXPECT_EQ(files(), kept);
    }
}

TEST_F(AutomaticBackupTest, ABackupEqualToAnOlderOneThanTheNewestIsWritten)
{
    const AutomaticBackupResult first = backupAt(appTestDate(2017, 3, 3, 12), false);
    change();
    const AutomaticBackupResult second = backupAt(appTestDate(2017, 3, 4, 12), false);
    ASSERT_EQ(second.outcome, Outcome::Written);
    // Back to the data of the first backup: the newest differs, so a backup is written.
    context()->deleteObject(HVCDTiming::getCoreDataTimingWithUUID(QStringLiteral("C1"), context()));
    // The backup sees the deletion only once it is saved.
    save();
    // The data equals that of 3 March again, but the comparison is with the newest backup alone,
    // that of 4 March. Three files are still below the count of four, so none is rotated out.
    const AutomaticBackupResult third = backup(false);
    EXPECT_EQ(third.outcome, Outcome::Written);
    EXPECT_EQ(files(), (QStringList{first.fileName, second.fileName, third.fileName}));
}

TEST_F(AutomaticBackupTest, ANewestBackupThatDoesNotProveItselfIsNoReasonToWriteNothing)
{
    const AutomaticBackupResult first = backup(false);
    ASSERT_EQ(first.outcome, Outcome::Written);
    // The newest backup damaged on disk (its id no longer fits its content).
    QFile file(QDir(folder).filePath(first.fileName));
    // The file is rewritten in place. After readAll() the position is at the end, and resize(0)
    // doesn't rewind it, so without seek(0) the new bytes would start behind a gap of zeros. The
    // misspelt name has the same length as the right one; only the id can tell them apart.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes.replace("<name>Design</name>", "<name>Desing</name>");
    file.resize(0);
    file.seek(0);
    file.write(bytes);
    file.close();
    // Moves the clock on so that the second backup gets another name and both files can be
    // counted.
    clock().advance(60);
    const AutomaticBackupResult again = backup(true);
    EXPECT_EQ(again.outcome, Outcome::Written);
    EXPECT_EQ(files().size(), 2);
}

TEST_F(AutomaticBackupTest, ABackupOfTodayWithOtherSeparatorsDoesNotCountAsTodays)
{
    // 1488700000 is 07:46:40 UTC on 5 March 2017, so the seconds do fall on today. If the dotted
    // name counted as a backup, the unforced call below would end as SkippedToday.
    place(QStringLiteral("Horavant Backup 2017.03.05 (1488700000).xml"));
    EXPECT_EQ(backup(false).outcome, Outcome::Written);
}

TEST_F(AutomaticBackupTest, RotationKeepsTheNewestUpToTheCountAndNeverTouchesOtherFiles)
{
    struct Case
    {
        const char* name;
        // The seconds of the files placed beforehand. The first case lists them out of order, so
        // that the order of creation can't stand in for the order by seconds.
        QList<qint64> present;
        qint64 count;
        QList<qint64> left; // besides the new one
    };
    // The new backup takes one place of the count: with four present and a count of four, three
    // old ones stay and 1400000001 goes. A count lowered to two removes three at once and leaves
    // 1400000004 beside the new file.
    const Case cases[] = {
        {"four present, four kept", {1400000003, 1400000001, 1400000004, 1400000002}, 4,
         {1400000002, 1400000003, 1400000004}},
        {"seven present, four kept", {1400000001, 1400000002, 1400000003, 1400000004, 1400000005, 1400000006, 1400000007},
         4, {1400000005, 1400000006, 1400000007}},
        {"count lowered to two", {1400000001, 1400000002, 1400000003, 1400000004}, 2, {1400000004}},
        {"fewer than the count", {1400000001}, 32, {1400000001}},
    };
    // Near misses of a backup's name: the year 2117, seconds of nine digits, and two kinds of
    // separator in one date. Their seconds are lower than those of all the placed backups, so if
    // one were taken for a backup it would be the oldest and the first to go.
    const QStringList others{QStringLiteral("Horavant Backup 2117-03-01 (1400000000).xml"),
                             QStringLiteral("Horavant Backup 2017-03-01 (140000000).xml"),
                             QStringLiteral("Horavant Backup 2017-03.01 (1300000000).xml"), QStringLiteral("notes.txt")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The real backup of the previous case must go as well. The clock doesn't move between
        // cases, so it would make the next unforced call end as SkippedToday.
        for (const QString& name : files())
            QFile::remove(QDir(folder).filePath(name));
        for (const QString& name : others)
            place(name);
        for (qint64 seconds : c.present)
            place(backupName(seconds));
        const AutomaticBackupResult result = backup(false, c.count);
        ASSERT_EQ(result.outcome, Outcome::Written) << result.error.toStdString();
        QStringList expected = others;
        expected << result.fileName;
        for (qint64 seconds : c.left)
            expected << backupName(seconds);
        // files() returns names in order, while the expected ones were gathered by group.
        expected.sort();
        EXPECT_EQ(files(), expected);
    }
}

// Backups killed while writing leave their hidden temporary files (a whole store's size
// each); the next backup removes them, and nothing else: not another file's temporary file,
// not a look-alike, not a backup. (What is under way or newer is AtomicFile's test.)
TEST_F(AutomaticBackupTest, TheNextBackupRemovesWhatKilledBackupsLeftAndNothingElse)
{
    // The form that is removed: a dot, a valid backup name, a dot, twelve letters or digits, and
    // .tmp.
    const QStringList stale{QStringLiteral(".Horavant Backup 2017-03-03 (1488500000).xml.abcdefghij12.tmp"),
                            QStringLiteral(".Horavant Backup 2017-03-04 (1488600000).xml.0123456789zz.tmp")};
    // Each look-alike departs from that form in one point, such as eleven characters in place of
    // twelve. The real backup among them stays because one old and one new file are below the
    // count.
    const QStringList kept{
        backupName(1488400000),
        QStringLiteral(".notes.txt.abcdefghij12.tmp"),                                  // another file's
        QStringLiteral(".Horavant Backup 2017-03-04 (1488600000).xml.abcdefghij1.tmp"), // not as named
        QStringLiteral(".Horavant Backup 2017-03-04 (1488600000).xml.tmp"),
        QStringLiteral("Horavant Backup 2017-03-04 (1488600000).xml.abcdefghij12.tmp"), // not hidden
        QStringLiteral(".Horavant Backup 2117-03-04 (1488600000).xml.abcdefghij12.tmp"), // no backup's name
        QStringLiteral("notes.txt"),
    };
    // Taken from the system clock, not the test clock, as file times are real ones. An hour's age
    // makes sure that no file here is spared for being fresh.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString& name : stale + kept) {
        place(name, QByteArray(4096, 'x'));
        // The time is set in a second step, after place() has closed the file, because writing the
        // content would set it to now again. setFileTime() needs the file open.
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const AutomaticBackupResult result = backup(false);
    ASSERT_EQ(result.outcome, Outcome::Written) << result.error.toStdString();
    QStringList expected = kept;
    expected << result.fileName;
    expected.sort();
    EXPECT_EQ(files(), expected);
    // The two stale files are gone all the same: deleted lists just what the rotation removed.
    EXPECT_EQ(result.deleted, QStringList{}) << "the rotation counts no temporary file";
}

TEST_F(AutomaticBackupTest, AChosenFolderThatIsGoneFallsBackToTheDefaultFolderAndIsForgotten)
{
    const QString file = dir() + QStringLiteral("/a-file");
    // The temporary QFile creates an empty file and closes it at the end of the statement. It
    // serves as a choice that exists but is no folder.
    QFile(file).open(QIODevice::WriteOnly);
    // Four choices that can't be used: a missing folder, a plain file, a relative path, and a
    // value that isn't a string at all.
    for (const QVariant& choice : {QVariant(dir() + QStringLiteral("/gone")), QVariant(file),
                                   QVariant(QStringLiteral("relative/path")), QVariant(QByteArray("bookmark data"))}) {
        SCOPED_TRACE(choice.toString().toStdString());
        // Removing the default folder shows that the backup makes it again. It also clears the
        // previous case's backup, which holds the same data and would make this one Unchanged.
        QDir(folder).removeRecursively();
        defaults().setObject(choice, HVUserDefaults::kAutoBackupLocationData);
        const AutomaticBackupResult result = backup(true);
        EXPECT_EQ(result.outcome, Outcome::Written) << result.error.toStdString();
        EXPECT_EQ(result.folder, folder);
        ASSERT_TRUE(result.fallback.has_value());
        EXPECT_EQ(result.fallback->defaultFolder, folder);
        EXPECT_FALSE(defaults().hasKey(HVUserDefaults::kAutoBackupLocationData));
        // A second UserDefaults on the same file reads what is on disk, so a key removed in memory
        // alone would be noticed.
        EXPECT_FALSE(UserDefaults(defaults().filePath()).hasKey(HVUserDefaults::kAutoBackupLocationData))
            << "forgotten on disk at once";
        EXPECT_EQ(files().size(), 1) << "the default folder is made";
        // The first call removed the key, so this one goes straight to the default folder and has
        // nothing to tell.
        EXPECT_FALSE(backup(true).fallback.has_value()) << "told once";
    }
    // A chosen folder that exists is used.
    const QString chosen = dir() + QStringLiteral("/chosen");
    QDir().mkpath(chosen);
    ASSERT_TRUE(HVUserDefaults::setChosenAutoBackupLocation(chosen));
    // The default folder already holds a backup of today from the loop above. This unforced call
    // still writes, since the check for today's backup looks in the folder in use.
    const AutomaticBackupResult result = backup(false);
    EXPECT_EQ(result.folder, chosen);
    EXPECT_FALSE(result.fallback.has_value());
    EXPECT_TRUE(QFile::exists(QDir(chosen).filePath(result.fileName)));
}

TEST_F(AutomaticBackupTest, AFailedWriteLeavesNoFileAndDeletesNothing)
{
    using Step = AtomicFile::Step;
    struct Case
    {
        const char* name;
        // The step that fails, which call of that step it is, and the errno it reports. Write call
        // 2 is the one that fills in the id.
        AtomicFile::InjectedFailure failure;
    };
    const Case cases[] = {
        {"open", {Step::Open, 1, ENOSPC}},   {"first write", {Step::Write, 1, ENOSPC}},
        {"the id filled in last", {Step::Write, 2, ENOSPC}},
        {"file sync", {Step::SyncFile, 1, EIO}}, {"rename", {Step::Rename, 1, EROFS}},
        {"folder sync", {Step::SyncFolder, 1, EIO}},
    };
    // Four old backups against a count of two: a backup that succeeded would delete three of them.
    // That all four survive shows that the rotation waits for a successful write.
    const QStringList old{backupName(1400000001), backupName(1400000002), backupName(1400000003), backupName(1400000004)};
    for (const QString& name : old)
        place(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutomaticBackupResult result;
        {
            // The failure is lifted at the end of this block, before the checks and the next case.
            ScopedAtomicFileFailure failure(c.failure.step, c.failure.writeCall, c.failure.errorNumber);
            result = backup(true, 2);
        }
        EXPECT_EQ(result.outcome, Outcome::Failed);
        // Tells a folder that can't be written from a store that can't be read, which is also
        // reported as Failed.
        EXPECT_FALSE(result.readFailed);
        EXPECT_TRUE(result.error.contains(folder)) << "the message names the folder: " << result.error.toStdString();
        EXPECT_TRUE(result.deleted.isEmpty());
        EXPECT_EQ(files(), old) << "every older backup survives, no partial or temporary file";
    }
}

TEST_F(AutomaticBackupTest, ABackupThatDoesNotProveItselfIsRemovedAndDeletesNothing)
{
    // With two old backups and a count of two, a backup accepted by mistake would delete the older
    // one.
    const QStringList old{backupName(1400000001), backupName(1400000002)};
    for (const QString& name : old)
        place(name);
    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* says;
    };
    // The first damage leaves the id behind its content. The second makes the file consistent in
    // itself, so it is caught only by comparing its id with the one that was written. The third
    // cuts into the closing tags, so the XML can't be parsed.
    const Case cases[] = {
        {"a value changed", [](QByteArray& b) { b.replace("<name>Design</name>", "<name>Desing</name>"); }, "id"},
        {"a timing gone with its id recomputed",
         [](QByteArray& b) {
             // Nine is the length of the closing timing tag, so the whole element goes. In the
             // replacement below, 4 skips the attribute's name and opening quote, and 32 is the
             // length of the id.
             const qsizetype from = b.indexOf("<timing>");
             b.remove(from, b.indexOf("</timing>") + 9 - from);
             b.replace(b.indexOf("id=\"") + 4, 32, XmlDataFile::integrityId(b).toLatin1());
         },
         "does not carry the id it was written with"},
        {"cut short", [](QByteArray& b) { b.chop(20); }, "could not be read back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook runs after the file is written and before it is proven, and gets its path. It
        // refers to the current case, so each round sets a new one.
        DataFileBackup::setAfterWriteHookForTesting([&c](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            c.damage(bytes);
            file.resize(0);
            file.seek(0);
            file.write(bytes);
        });
        const AutomaticBackupResult result = backup(true, 2);
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.says))) << result.error.toStdString();
        EXPECT_EQ(files(), old);
    }
}

// The proof counts an origin, task or timing only where the format puts it: timings in
// the timings of a task of the task tree (at any tier, one task after another), not those
// that stand anywhere else.
TEST_F(AutomaticBackupTest, TheProofCountsOnlyWhatStandsWhereTheFormatPutsIt)
{
    const QByteArray timing = "<timing><uuid>G</uuid></timing>";
    const QByteArray timings = "<timings>" + timing + timing + "</timings>";
    const QByteArray origin = "<originDescription><type>0</type></originDescription>";
    struct Case
    {
        const char* name;
        QByteArray body; // inside the root
        XmlDataCounts counts;
    };
    // In the first case five tasks stand in the tree: A, B, the child of B, the task after B and
    // the task after A. Each has two timings, which gives ten. In the other cases a timings
    // element directly under tasks, under the root, in a task outside the tree or inside
    // taskOrigins adds nothing.
    const Case cases[] = {
        {"in tasks of every tier, one after another",
         "<origins>" + origin + "</origins><tasks><task><name>A</name>" + timings +
             "<childTasks><task><name>B</name>" + timings + "<childTasks><task>" + timings +
             "</task></childTasks></task><task>" + timings + "</task></childTasks></task><task>" + timings +
             "</task></tasks>",
         {1, 5, 10}},
        {"outside any task", "<origins/><tasks>" + timings + "<task>" + timings + "</task></tasks>" + timings, {0, 1, 2}},
        {"in a task outside the tree, after one in it",
         "<origins>" + origin + "</origins><tasks><task>" + timings + "</task></tasks><other><task>" + timings +
             "</task></other>",
         {1, 1, 2}},
        {"in a task's other elements", "<origins/><tasks><task><taskOrigins>" + timings + "</taskOrigins></task></tasks>",
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir() + QStringLiteral("/counted.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The id is a mere x, and read() still returns the counts without an error, so it doesn't
        // hold the id against the content.
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataV3 id=\"x\">" + c.body + "</dataV3>\n");
        file.close();
        const BackupProof::Reading reading = BackupProof::read(path);
        ASSERT_TRUE(reading.error.isEmpty()) << reading.error.toStdString();
        EXPECT_EQ(reading.counts, c.counts);
    }
}

TEST_F(AutomaticBackupTest, AStoreThatCannotBeReadWritesNoFile)
{
    const QString path = dir() + QStringLiteral("/damaged.sqlite");
    {
        // Both the context and the coordinator end with this block, so the store is closed before
        // its file is damaged.
        PersistentStoreCoordinator coordinator(&HVModelSchema::model());
        ASSERT_TRUE(coordinator.addStore(path));
        HVManagedObjectContext writer(ConcurrencyType::MainQueue, &coordinator);
        HVCDTask* t = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Work"), false, &writer);
        HVCDTiming::createCoreDataTimingWithStartDate(appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), t,
                                                      QString(), 0, QString(), &writer);
        ASSERT_TRUE(writer.save());
    }
    damageTable(path, HVEntity::Timing);
    // Opening the damaged store still succeeds. The damage shows only when the backup reads the
    // timings, which is the failure wanted here.
    PersistentStoreCoordinator damaged(&HVModelSchema::model());
    ASSERT_TRUE(damaged.addStore(path));
    const AutomaticBackupResult result =
        AutomaticBackup::backupForce(true, &damaged, clock().now(), QTimeZone::utc(), 4);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.readFailed);
    EXPECT_TRUE(result.error.contains(QStringLiteral("could not be read"))) << result.error.toStdString();
    EXPECT_TRUE(files().isEmpty());

    // Without a coordinator the backup ends as Failed as well, and writes nothing.
    const AutomaticBackupResult noStore = AutomaticBackup::backupForce(true, nullptr, clock().now(), QTimeZone::utc(), 4);
    EXPECT_EQ(noStore.outcome, Outcome::Failed);
    EXPECT_TRUE(files().isEmpty());
}
