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
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include "SmallTmpfs.h"

namespace {
using Step = AtomicFile::Step;

::testing::AssertionResult succeeded(const std::optional<AtomicFile::Error>& error)
{
    if (error)
        return ::testing::AssertionFailure() << error->toString().toStdString();
    return ::testing::AssertionSuccess();
}

struct AtomicFileTmpfs : SmallTmpfs
{
    QString target = root + "/data.json";
};
} // namespace

TEST_F(AtomicFileTmpfs, AFullFileSystemFailsTheWriteAndKeepsTheOldFile)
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

TEST_F(AtomicFileTmpfs, AReadOnlyFileSystemFailsTheWriteAndKeepsTheOldFile)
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

TEST_F(AtomicFileTmpfs, UserDefaultsKeepTheirValuesUntilTheFileSystemTakesThem)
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

HV_TMPFS_SCENARIO_MAIN()
