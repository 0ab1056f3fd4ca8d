// Writes on a real small file system: each scenario mounts a 64-KiB tmpfs of its own,
// fills it or remounts it read-only, and checks that AtomicFile and UserDefaults fail
// cleanly there (the reason given, the old file intact, no temporary file left) and write
// again once there is room. Permissions are no stand-in: the tests run as root.
//
// A child of AtomicFileOnTmpfsTest, started as `unshare -rm <this> --gtest_filter=...`:
// mounting needs a mount namespace of its own (inside a user namespace, as unprivileged
// root). It refuses to run in its parent's mount namespace, so it never mounts on the host.
#include "platform/AtomicFile.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
using Step = AtomicFile::Step;

constexpr unsigned long kMountFlags = MS_NOSUID | MS_NODEV;

::testing::AssertionResult succeeded(const std::optional<AtomicFile::Error>& error)
{
    if (error)
        return ::testing::AssertionFailure() << error->toString().toStdString();
    return ::testing::AssertionSuccess();
}

struct SmallTmpfs : ::testing::Test
{
    QTemporaryDir base;
    QString root = base.filePath("tmpfs");
    QString target = root + "/data.json";
    QString filler = root + "/filler";

    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs", kMountFlags, "size=64k,mode=0755"), 0)
            << "cannot mount a tmpfs: " << std::strerror(errno);
    }
    void TearDown() override { ::umount2(QFile::encodeName(root).constData(), MNT_DETACH); }

    // Writes a file until the file system is full.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray block(4096, 'f');
        ssize_t n;
        while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0) {
        }
        const int e = errno;
        ::close(fd);
        ASSERT_EQ(n, -1);
        ASSERT_EQ(e, ENOSPC);
    }
    void remount(bool readOnly)
    {
        ASSERT_EQ(::mount(nullptr, QFile::encodeName(root).constData(), nullptr,
                          MS_REMOUNT | kMountFlags | (readOnly ? MS_RDONLY : 0), nullptr), 0)
            << "cannot remount: " << std::strerror(errno);
    }
    QByteArray readFile(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QStringList listing() const
    {
        return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};
} // namespace

TEST_F(SmallTmpfs, AFullFileSystemFailsTheWriteAndKeepsTheOldFile)
{
    const QByteArray old(1000, 'o');
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, old)));
    fill();
    const QStringList full = listing();
    ASSERT_EQ(full, QStringList({"data.json", "filler"}));

    for (qsizetype size : {10, 32 * 1024, 200 * 1024}) {
        SCOPED_TRACE(size);
        const auto error = AtomicFile::writeFile(target, QByteArray(size, 'n'));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->step, Step::Write);
        EXPECT_EQ(error->errorNumber, ENOSPC) << error->toString().toStdString();
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(listing(), full) << "no temporary file is left";
    }

    // The streaming form: the failed write is reported again by the commit.
    {
        AtomicFile file(target);
        ASSERT_TRUE(succeeded(file.open()));
        std::optional<AtomicFile::Error> firstError;
        for (int i = 0; i < 4 && !firstError; ++i)
            firstError = file.write(QByteArray(8192, 's'));
        ASSERT_TRUE(firstError.has_value());
        EXPECT_EQ(firstError->errorNumber, ENOSPC);
        const auto committed = file.commit();
        ASSERT_TRUE(committed.has_value());
        EXPECT_EQ(committed->errorNumber, ENOSPC);
    }
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(listing(), full);

    // Room again: the write goes through.
    ASSERT_TRUE(QFile::remove(filler));
    const QByteArray next(32 * 1024, 'n');
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, next)));
    EXPECT_EQ(readFile(target), next);
    EXPECT_EQ(listing(), QStringList{"data.json"});
}

TEST_F(SmallTmpfs, AReadOnlyFileSystemFailsTheWriteAndKeepsTheOldFile)
{
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, "old")));
    remount(true);

    const auto error = AtomicFile::writeFile(target, "new");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->step, Step::Open);
    EXPECT_EQ(error->errorNumber, EROFS) << error->toString().toStdString();
    EXPECT_EQ(readFile(target), "old");

    const auto folder = AtomicFile::writeFile(root + "/new/data.json", "new", {.createFolders = true});
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->step, Step::CreateFolder);
    EXPECT_EQ(folder->errorNumber, EROFS);
    EXPECT_EQ(listing(), QStringList{"data.json"});

    remount(false);
    ASSERT_TRUE(succeeded(AtomicFile::writeFile(target, "new")));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(listing(), QStringList{"data.json"});
}

TEST_F(SmallTmpfs, UserDefaultsKeepTheirValuesUntilTheFileSystemTakesThem)
{
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ScopedScheduler scope{scheduler};
    const QString path = root + "/config/Horavant/UserDefaults.json";
    const auto onDisk = [&] { return UserDefaults(path).stringForKey("k"); };

    UserDefaults d(path);
    d.setString("old", "k");
    ASSERT_TRUE(d.synchronize());
    const QByteArray oldFile = readFile(path);

    fill();
    d.setString("while full", "k");
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(readFile(path), oldFile);
    EXPECT_EQ(onDisk(), "old");
    EXPECT_EQ(d.stringForKey("k"), "while full");

    ASSERT_TRUE(QFile::remove(filler));
    remount(true);
    d.setString("while read-only", "k");
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(readFile(path), oldFile);
    EXPECT_EQ(d.stringForKey("k"), "while read-only");

    remount(false);
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(onDisk(), "while read-only");
    EXPECT_EQ(QDir(root + "/config/Horavant").entryList(QDir::Files | QDir::Hidden), QStringList{"UserDefaults.json"});
}

namespace {
QByteArray mountNamespaceOf(const QString& pid)
{
    char buffer[128] = {};
    const QByteArray link = QFile::encodeName("/proc/" + pid + "/ns/mnt");
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}
} // namespace

int main(int argc, char** argv)
{
    // Before anything else: never mount in the parent's (the host's) mount namespace.
    const QByteArray mine = mountNamespaceOf(QStringLiteral("self"));
    const QByteArray parents = mountNamespaceOf(QString::number(::getppid()));
    if (mine.isEmpty() || mine == parents) {
        std::fprintf(stderr, "%s: run me as `unshare -rm %s`: I mount file systems and need a mount namespace "
                             "of my own (mine: %s, my parent's: %s)\n",
                     argv[0], argv[0], mine.constData(), parents.constData());
        return 3;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
