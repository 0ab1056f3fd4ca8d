// A small tmpfs of a test's own, for scenarios of writes on a real file system that fills
// up and goes read-only (permissions are no stand-in: the tests run as root). A scenario
// program includes this, defines its TEST_Fs on SmallTmpfs (or a fixture derived from
// it), and ends with HV_TMPFS_SCENARIO_MAIN(); it is run as `unshare -rm <program>
// --gtest_filter=...` (TmpfsScenarioRunner.h) and refuses to run in its parent's mount
// namespace, so it never mounts on the host.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallTmpfs : public ::testing::Test
{
public:
    explicit SmallTmpfs(const char* size = "64k") : m_size(size) {}

    QTemporaryDir base;
    QString root = base.filePath("tmpfs");
    QString filler = root + "/filler";

    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_TRUE(QDir().mkpath(root));
        const QByteArray options = QByteArray("size=") + m_size + ",mode=0755";
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs", kMountFlags, options.constData()), 0)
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
    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QStringList listing(const QString& folder = QString()) const
    {
        return QDir(folder.isEmpty() ? root : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    static constexpr unsigned long kMountFlags = MS_NOSUID | MS_NODEV;
    const char* m_size;
};

// The link of a process's mount namespace.
inline QByteArray mountNamespaceOf(const QString& pid)
{
    char buffer[128] = {};
    const QByteArray link = QFile::encodeName("/proc/" + pid + "/ns/mnt");
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// The main of a scenario program: before anything else, it refuses to mount in its
// parent's (the host's) mount namespace.
inline int runTmpfsScenarios(int argc, char** argv)
{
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

#define HV_TMPFS_SCENARIO_MAIN()                                                                                       \
    int main(int argc, char** argv) { return runTmpfsScenarios(argc, argv); }
