/*
 * Tests a writer that collects the data in a hidden temporary file beside the target and renames
 * it into place, so that the target shows either its old bytes or the complete new ones. A failure
 * can be injected at a chosen step with a chosen errno; the tests then compare bytes, mode, inode
 * and folder listing with the state before. The streaming form goes from open through writes to a
 * commit or a discard, while writeFile does it all in one call. Links, folders in the way,
 * concurrent writers and leftover temporary files are covered too.
 */
#include "platform/AtomicFile.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "support/TestSupport.h"

namespace {
using Step = AtomicFile::Step;

const char* stepName(Step step)
{
    // There is no default case, so a compiler that checks switches over enums can point out a step
    // added later. The "?" is reached only by a value outside the enum.
    switch (step) {
    case Step::CreateFolder: return "CreateFolder";
    case Step::Open: return "Open";
    case Step::Write: return "Write";
    case Step::SyncFile: return "SyncFile";
    case Step::Close: return "Close";
    case Step::Rename: return "Rename";
    case Step::SyncFolder: return "SyncFolder";
    }
    return "?";
}

::testing::AssertionResult succeeded(const std::optional<AtomicFile::Error>& error)
{
    // An empty optional means success, so a set one has to be turned into a failed assertion that
    // carries the error's text.
    if (error)
        return ::testing::AssertionFailure() << error->toString().toStdString();
    return ::testing::AssertionSuccess();
}

// Sets the umask for a scope (a process-wide setting: each test runs in its own process).
struct ScopedUmask
{
    // umask returns the mask it replaces, and the destructor sets that one again.
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

struct AtomicFileTest : ::testing::Test
{
    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    QString target = dir.filePath("data.json");
    // With this mask an ordinary new file gets 0644. A mode of 0600 seen in a test therefore comes
    // from the writer and not from the environment.
    ScopedUmask umask{022};

    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        // The marker keeps a file that cannot be opened apart from an empty one, which is a valid
        // content in these tests.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void putFile(const QString& p, const QByteArray& bytes, mode_t mode = 0644)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        // The mode is set by chmod because the umask does not apply to it: 0664 would lose the
        // group's write bit if it were given at creation under 022.
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), mode), 0);
    }
    static struct stat statOf(const QString& p)
    {
        struct stat st{};
        // lstat reports a link itself instead of the file behind it, so a link cannot pass for a
        // regular file.
        EXPECT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0) << p.toStdString();
        return st;
    }
    // Every name in the folder, hidden ones too.
    static QStringList listing(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray bytes(qsizetype size, char seed)
    {
        QByteArray b(size, Qt::Uninitialized);
        // Multiplying by 7 alone would repeat the pattern every 256 bytes; i / 251 shifts it. Byte
        // 0 is the seed, byte 1 is seed + 7, and byte 256 is seed + 1, since 256 * 7 wraps to 0. A
        // lost or swapped block therefore shows in a comparison.
        for (qsizetype i = 0; i < size; ++i)
            b[i] = char(seed + i * 7 + i / 251);
        return b;
    }
};
} // namespace

TEST_F(AtomicFileTest, WritesTheWholeContentAndLeavesNothingBeside)
{
    const QByteArray cases[] = {QByteArray(), QByteArray("x"), bytes((3 << 20) + 7, 'a')}; // 4 write calls
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.size());
        // Removing the target makes each round start with a new file; otherwise the mode of the
        // previous round's file would be kept and the check for 0600 would prove nothing.
        QFile::remove(target);
        ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, data)));
        EXPECT_EQ(readFile(target), data);
        EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
        EXPECT_EQ(statOf(target).st_mode & 07777, 0600u) << "a new file is for its owner only";
        // Replacing keeps nothing of the old content.
        ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, "short")));
        EXPECT_EQ(readFile(target), "short");
        EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
    }
}

TEST_F(AtomicFileTest, KeepsTheModeOfTheFileItReplaces)
{
    // 0644 and 0640 are wider than the 0600 of a new file, and 0664 has a bit that the umask of
    // 022 would remove, so the result has to be taken from the replaced file.
    for (mode_t mode : {0644, 0600, 0640, 0400, 0664}) {
        SCOPED_TRACE(mode);
        putFile(target, "old", mode);
        ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, "new")));
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(statOf(target).st_mode & 07777, mode);
    }
}

TEST_F(AtomicFileTest, AFailureAtAnyStepLeavesTheTargetAsItWas)
{
    // 2.5 MiB: three write calls.
    const QByteArray next = bytes((5 << 19), 'n');
    // writeCall is the number of the call, counted from 1, at which the step fails. For Write this
    // covers a failure with nothing written, after one call, and at the last call.
    struct Case { Step step; int writeCall; };
    const Case cases[] = {
        {Step::Open, 1}, {Step::Write, 1}, {Step::Write, 2}, {Step::Write, 3}, {Step::SyncFile, 1},
        {Step::Close, 1}, {Step::Rename, 1}, {Step::SyncFolder, 1},
    };
    for (bool targetExists : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(stepName(c.step)) + " " + std::to_string(c.writeCall) +
                         (targetExists ? " over a file" : " as a new file"));
            QFile::remove(target);
            struct stat before{};
            if (targetExists) {
                putFile(target, "old content", 0640);
                before = statOf(target);
            }
            const QStringList filesBefore = listing(dir.path());

            std::optional<AtomicFile::Error> error;
            {
                // The injected failure lives only in this block, so the write at the end of the
                // round runs without it.
                ScopedAtomicFileFailure failure(c.step, c.writeCall, ENOSPC);
                error = AtomicFile::writeFile(target, next);
                // Without this check a case would also look fine when its step was never reached
                // and nothing had been injected.
                EXPECT_TRUE(failure.fired());
            }
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->step, c.step);
            EXPECT_EQ(error->errorNumber, ENOSPC);
            EXPECT_EQ(error->target, target);
            // The flag tells the caller whether the new content is already in place despite the
            // error. It has to be false here, even for a failure at the folder sync.
            EXPECT_FALSE(error->targetReplaced);
            // Syncing the folder concerns no single file, so this step names the folder as the
            // path at fault; the others name the temporary file.
            if (c.step == Step::SyncFolder) {
                EXPECT_EQ(error->path, dir.path());
            } else {
                // The temporary file: hidden, in the target's folder.
                EXPECT_EQ(QFileInfo(error->path).absolutePath(), dir.path());
                EXPECT_TRUE(QFileInfo(error->path).fileName().startsWith(".data.json.")) << error->path.toStdString();
            }

            EXPECT_EQ(listing(dir.path()), filesBefore) << "no temporary file is left";
            if (targetExists) {
                EXPECT_EQ(readFile(target), "old content");
                const struct stat after = statOf(target);
                // Equal bytes could also come from a copy written back. The same inode number
                // shows that the old file itself is still there.
                EXPECT_EQ(after.st_ino, before.st_ino) << "the very same file";
                EXPECT_EQ(after.st_mode, before.st_mode);
            } else {
                EXPECT_FALSE(QFileInfo::exists(target));
            }
            // The next write goes through.
            ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, next)));
            EXPECT_EQ(readFile(target), next);
        }
    }
}

TEST_F(AtomicFileTest, StreamingWritesCommitDiscardAndKeepTheirFirstError)
{
    putFile(target, "old");
    {
        AtomicFile file(target);
        ASSERT_TRUE(succeeded(file.open()));
        EXPECT_TRUE(file.isOpen());
        for (const char* chunk : {"one ", "two ", "three"})
            ASSERT_TRUE(succeeded(file.write(QByteArrayView(chunk))));
        EXPECT_EQ(readFile(target), "old") << "nothing shows before the commit";
        ASSERT_TRUE(succeeded(file.commit()));
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(readFile(target), "one two three");

    // A failed write: later writes and the commit report the same error; nothing changes.
    {
        AtomicFile file(target);
        // The second write call fails: "a" goes through and "b" gets the error. The failure is
        // meant for that one call, so the error returned for "c" and for the commit is the
        // remembered one.
        ScopedAtomicFileFailure failure(Step::Write, 2, EDQUOT);
        ASSERT_TRUE(succeeded(file.open()));
        EXPECT_TRUE(succeeded(file.write("a")));
        const auto first = file.write("b");
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->errorNumber, EDQUOT);
        const auto later = file.write("c");
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(later->step, Step::Write);
        EXPECT_EQ(later->errorNumber, EDQUOT);
        const auto committed = file.commit();
        ASSERT_TRUE(committed.has_value());
        EXPECT_EQ(committed->errorNumber, EDQUOT);
        EXPECT_EQ(file.error()->errorNumber, EDQUOT);
        EXPECT_EQ(readFile(target), "one two three");
        EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
        // Starting over works.
        ASSERT_TRUE(succeeded(file.open()));
        EXPECT_FALSE(file.error().has_value());
        ASSERT_TRUE(succeeded(file.write("again")));
        ASSERT_TRUE(succeeded(file.commit()));
    }
    EXPECT_EQ(readFile(target), "again");

    // Discarded, or dropped without a commit: the target stays.
    {
        AtomicFile discarded(target);
        ASSERT_TRUE(succeeded(discarded.open()));
        ASSERT_TRUE(succeeded(discarded.write("discarded")));
        discarded.discard();
        EXPECT_FALSE(discarded.isOpen());
        AtomicFile dropped(target);
        ASSERT_TRUE(succeeded(dropped.open()));
        ASSERT_TRUE(succeeded(dropped.write("dropped")));
        // Two entries: the target and the temporary file of the second writer. That of the first
        // was already removed by discard, although its object still exists.
        EXPECT_EQ(listing(dir.path()).size(), 2);
    }
    EXPECT_EQ(readFile(target), "again");
    // The second writer went out of scope without a commit, and its destructor removed the
    // temporary file.
    EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});

    // Not open.
    AtomicFile closed(target);
    // Writing or committing without an open file is reported as an ordinary error with EBADF, and
    // the target is left as it is.
    ASSERT_TRUE(closed.write("x").has_value());
    EXPECT_EQ(closed.write("x")->errorNumber, EBADF);
    ASSERT_TRUE(closed.commit().has_value());
    EXPECT_EQ(closed.commit()->errorNumber, EBADF);
    EXPECT_EQ(readFile(target), "again");
}

TEST_F(AtomicFileTest, AHeaderIsFilledInOverWhatWasWrittenAndNeverBeyondIt)
{
    putFile(target, "old");
    {
        AtomicFile file(target);
        ASSERT_TRUE(succeeded(file.open()));
        ASSERT_TRUE(succeeded(file.write("id=????\n")));
        ASSERT_TRUE(succeeded(file.write("body\n")));
        // Offset 3 is the first question mark after "id=", and the four digits replace exactly the
        // four marks. The write after it continues at the end of the data and not behind the
        // digits, so "end" follows "body".
        ASSERT_TRUE(succeeded(file.overwrite(3, "1234")));
        ASSERT_TRUE(succeeded(file.write("end")));
        ASSERT_TRUE(succeeded(file.commit()));
    }
    EXPECT_EQ(readFile(target), "id=1234\nbody\nend");

    // A range past what was written is refused, and the write is over; the target stays.
    struct Case
    {
        qint64 offset;
        const char* data;
    };
    // Five bytes are written, so the valid range ends at 5. Four bytes from offset 2 would reach
    // 6, offset 6 lies beyond the end, and -1 lies before the start.
    for (const Case& c : {Case{2, "long"}, Case{6, "x"}, Case{-1, "x"}}) {
        SCOPED_TRACE(c.offset);
        AtomicFile file(target);
        ASSERT_TRUE(succeeded(file.open()));
        ASSERT_TRUE(succeeded(file.write("12345")));
        const auto refused = file.overwrite(c.offset, c.data);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->step, Step::Write);
        EXPECT_EQ(refused->errorNumber, EINVAL);
        // A refused range counts as a failed write, so the commit must not put the five bytes
        // already written in place.
        EXPECT_TRUE(file.commit().has_value());
        EXPECT_EQ(readFile(target), "id=1234\nbody\nend");
        EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
    }

    // It fails like any write: the injected failure reaches it, and the target stays.
    AtomicFile file(target);
    // An overwrite counts as a Write call too: the plain write is the first and the overwrite the
    // second, where the failure strikes.
    ScopedAtomicFileFailure failure(Step::Write, 2, ENOSPC);
    ASSERT_TRUE(succeeded(file.open()));
    ASSERT_TRUE(succeeded(file.write("12345")));
    const auto failed = file.overwrite(0, "a");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->errorNumber, ENOSPC);
    EXPECT_EQ(readFile(target), "id=1234\nbody\nend");
    // The writer is still alive at this point, so the temporary file was removed by the failure
    // itself and not by the destructor.
    EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
}

TEST_F(AtomicFileTest, ASymbolicLinkAtTheTargetIsFollowedAndKept)
{
    QDir(dir.path()).mkpath("real");
    const QString real = dir.filePath("real/data.json");
    putFile(real, "old", 0644);
    // link -> middle -> real/data.json, both relative.
    ASSERT_TRUE(QFile::link("real/data.json", dir.filePath("middle")));
    ASSERT_TRUE(QFile::link("middle", target));
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, "through the links")));
    // Renaming onto the path as given would replace the link with a regular file. Both links must
    // remain, and only the file at the end of the chain changes.
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("middle")).isSymLink());
    EXPECT_EQ(readFile(real), "through the links");
    EXPECT_EQ(statOf(real).st_mode & 07777, 0644u);
    // The folder of the real file holds no leftover either; the file's mode of 0644 was kept
    // across the links.
    EXPECT_EQ(listing(dir.filePath("real")), QStringList{"data.json"});

    // A dangling link: its target is made.
    const QString dangling = dir.filePath("dangling");
    ASSERT_TRUE(QFile::link("real/new.json", dangling));
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(dangling, "made")));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(readFile(dir.filePath("real/new.json")), "made");

    // A loop of links fails and makes nothing.
    ASSERT_TRUE(QFile::link("loopB", dir.filePath("loopA")));
    ASSERT_TRUE(QFile::link("loopA", dir.filePath("loopB")));
    const QStringList before = listing(dir.path());
    const auto error = AtomicFile::writeFile(dir.filePath("loopA"), "x");
    ASSERT_TRUE(error.has_value());
    // The chain never reaches a file, so the write ends at its first step, before a temporary file
    // could be left in the folder.
    EXPECT_EQ(error->step, Step::Open);
    EXPECT_EQ(error->errorNumber, ELOOP);
    EXPECT_EQ(listing(dir.path()), before);
}

TEST_F(AtomicFileTest, AFolderAtTheTargetIsRefusedAndKept)
{
    // The folder is not empty, so the check further down can tell that its content was kept as
    // well.
    ASSERT_TRUE(QDir(dir.path()).mkpath("data.json/inside"));
    const auto error = AtomicFile::writeFile(target, "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->step, Step::Open);
    EXPECT_EQ(error->errorNumber, EISDIR);
    EXPECT_TRUE(QFileInfo(dir.filePath("data.json/inside")).isDir());
    EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
}

TEST_F(AtomicFileTest, MissingFoldersAreMadeOnlyWhenAsked)
{
    const QString deep = dir.filePath("a/b/c/data.json");
    // Missing parent folders are an error by default, and the failed attempt must not create even
    // the first of them.
    const auto without = AtomicFile::writeFile(deep, "x");
    ASSERT_TRUE(without.has_value());
    EXPECT_EQ(without->step, Step::Open);
    EXPECT_EQ(without->errorNumber, ENOENT);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a")));

    {
        ScopedAtomicFileFailure failure(Step::CreateFolder);
        const auto error = AtomicFile::writeFile(deep, "x", {.createFolders = true});
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->step, Step::CreateFolder);
        // The error names the first missing folder, the one being made when the step failed, and
        // not the full path asked for.
        EXPECT_EQ(error->path, dir.filePath("a"));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("a")));
    }
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(deep, "deep", {.createFolders = true})));
    EXPECT_EQ(readFile(deep), "deep");
    // Each folder made on the way is for its owner only. An ordinary mkdir with mode 0777 under
    // the umask of 022 would give 0755.
    for (const char* folder : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(statOf(dir.filePath(folder)).st_mode & 07777, 0700u) << folder;

    // A file where a folder belongs.
    putFile(dir.filePath("blocker"), "a file");
    // A regular file stands where a parent folder is needed. It is reported with ENOTDIR and is
    // neither replaced nor changed.
    const auto blocked = AtomicFile::writeFile(dir.filePath("blocker/sub/data.json"), "x", {.createFolders = true});
    ASSERT_TRUE(blocked.has_value());
    EXPECT_EQ(blocked->step, Step::CreateFolder);
    EXPECT_EQ(blocked->errorNumber, ENOTDIR);
    EXPECT_EQ(readFile(dir.filePath("blocker")), "a file");
}

TEST_F(AtomicFileTest, TheErrorSaysWhatWhereAndWhy)
{
    ScopedAtomicFileFailure failure(Step::SyncFile, 1, ENOSPC);
    const auto error = AtomicFile::writeFile(target, "x");
    ASSERT_TRUE(error.has_value());
    const QString text = error->toString();
    EXPECT_TRUE(text.startsWith("cannot write " + target + ": No space left on device (syncing to disk "))
        << text.toStdString();
    EXPECT_TRUE(text.contains(error->path));
    EXPECT_FALSE(text.contains("power loss"));
    // Setting the flag on a copy checks the other wording without having to bring about an error
    // that comes after the replacement. The warning about a power loss belongs only to that state.
    AtomicFile::Error replaced = *error;
    replaced.targetReplaced = true;
    EXPECT_TRUE(replaced.toString().contains("may not survive a power loss"));
}

TEST_F(AtomicFileTest, ConcurrentWritersNeverShowATornFile)
{
    // Each writer writes whole versions; a reader only ever sees one of them, complete.
    std::vector<QByteArray> versions;
    for (int i = 0; i < 4; ++i)
        versions.push_back(bytes(64 * 1024 + i, char('A' + i)));
    // The target exists before the threads start, so the reader has a complete version to find
    // from its first look on.
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, versions[0])));
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 40; ++i)
                if (AtomicFile::writeFile(target, versions[size_t(w)]))
                    ++failures;
        });
    std::thread reader([&] {
        while (!done) {
            const QByteArray seen = readFile(target);
            // An unreadable target yields the marker text, which is no version either, so a moment
            // without a file would be counted too.
            if (std::find(versions.begin(), versions.end(), seen) == versions.end())
                ++failures;
        }
    });
    for (auto& t : writers)
        t.join();
    // Set only after all writers have been joined, so the reader keeps looking for as long as
    // anything is being written.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(listing(dir.path()), QStringList{"data.json"});
}

// What a write killed on its way leaves (its hidden temporary file) is removed by a sweep that
// knows the folder; nothing else is: not a file named otherwise, not a link, not one changed
// since the sweep began, not the temporary file of a write under way.
TEST_F(AtomicFileTest, OnlyStaleTemporaryFilesOfKilledWritesAreRemoved)
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-600);
    // Sets the modification time ten minutes back, well before the start of the sweep, so the
    // file's age alone would allow its removal.
    const auto age = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    };
    // A real write's temporary file, left as a kill leaves it (the write never ends).
    AtomicFile open(target);
    ASSERT_TRUE(succeeded(open.open()));
    ASSERT_TRUE(succeeded(open.write("half")));
    QString underWay;
    for (const QString& name : listing(dir.path()))
        if (name.startsWith(QLatin1String(".data.json.")))
            underWay = name;
    ASSERT_EQ(AtomicFile::targetOfTemporaryName(underWay), "data.json") << underWay.toStdString();
    // The file of the open write is aged as well. If it survives, that is because the write is
    // under way and not because it looks new.
    age(underWay);

    // A matching name is a dot, the target's name, another dot, twelve characters from lower-case
    // letters and digits, and ".tmp". The entries without a target each break one part of that
    // form.
    const struct
    {
        const char* name;
        const char* target; // nullptr: not a temporary file's name
    } names[] = {
        {".data.json.abcdefghij12.tmp", "data.json"},
        {".Horavant Backup 2017-03-05 (1488715200).xml.0123456789az.tmp", "Horavant Backup 2017-03-05 (1488715200).xml"},
        {".data.json.abcdefghij1.tmp", nullptr},   // 11 random characters
        {".data.json.abcdefghij123.tmp", nullptr}, // 13
        {".data.json.ABCDEFGHIJ12.tmp", nullptr},  // not of the random alphabet
        {"data.json.abcdefghij12.tmp", nullptr},   // not hidden
        {".data.json.abcdefghij12.temp", nullptr},
        {"..abcdefghij12.tmp", nullptr},           // no target
        {".data.json-abcdefghij12.tmp", nullptr},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        // A name that does not match gives an empty string, which is why a null target is compared
        // with QString().
        EXPECT_EQ(AtomicFile::targetOfTemporaryName(n.name), n.target ? QString::fromUtf8(n.target) : QString());
        putFile(dir.filePath(n.name), "left");
        age(n.name);
    }
    // A fresh one (changed after the sweep began), and a link named like a stale one.
    const QString fresh = ".fresh.txt.zzzzzzzzzzzz.tmp";
    putFile(dir.filePath(fresh), "new");
    const QString link = ".link.txt.yyyyyyyyyyyy.tmp";
    // The link's name has the right form and the file it points to exists and is old, so only its
    // being a link can save it.
    ASSERT_TRUE(QFile::link(dir.filePath("data.json.abcdefghij12.tmp"), dir.filePath(link)));

    // The sweep is said to have begun five seconds ago. The aged files lie 600 seconds back and
    // fall before it; the fresh file was written just now and falls after it.
    const QDateTime sweep = QDateTime::currentDateTimeUtc().addSecs(-5);
    QStringList removed;
    for (const QString& name : listing(dir.path()))
        if (AtomicFile::removeStaleTemporaryFile(dir.filePath(name), sweep))
            removed << name;
    EXPECT_EQ(removed, (QStringList{".Horavant Backup 2017-03-05 (1488715200).xml.0123456789az.tmp",
                                    ".data.json.abcdefghij12.tmp"}));
    EXPECT_TRUE(QFile::exists(dir.filePath(underWay))) << "a write under way holds its file";
    EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink());
    EXPECT_TRUE(QFile::exists(dir.filePath(fresh)));

    // The write goes on and ends as always; once it ended nothing of it is left to sweep.
    ASSERT_TRUE(succeeded(open.commit()));
    EXPECT_EQ(readFile(target), "half");
    EXPECT_FALSE(QFile::exists(dir.filePath(underWay)));
}
