// A store that its user may not write, by its permissions alone (the file, its folder, or
// both read-only; a journal left by a crash beside it): the start says it is read-only, with
// the path, never that it is damaged; the user opens it read-only and reads every task, the
// journal's too; edits are refused with the reason and stay unsaved; the files are left as
// they were. The tests run as root, whom permissions do not stop, so each case runs as
// another user: the whole process takes that user's ids (a saved id of root brings it back).
#include "AppTestSupport.h"

#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// While it lives, the process (every thread) runs as nobody; its saved ids stay root's.
class AsAnotherUser
{
public:
    AsAnotherUser()
    {
        m_groups.resize(::getgroups(0, nullptr));
        m_groups.resize(::getgroups(int(m_groups.size()), m_groups.data()));
        m_switched = ::setgroups(1, &kNogroup) == 0 && ::setresgid(kNogroup, kNogroup, 0) == 0 &&
                     ::setresuid(kNobody, kNobody, 0) == 0;
    }
    ~AsAnotherUser()
    {
        // Root's user id first: only root may take back the groups.
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
            ::setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort(); // the rest of the test process must not run as another user
    }
    bool switched() const { return m_switched && ::geteuid() == kNobody; }

private:
    std::vector<gid_t> m_groups;
    bool m_switched = false;
};

void own(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    EXPECT_EQ(::chown(name.constData(), kNobody, kNogroup), 0) << path.toStdString();
    EXPECT_EQ(::chmod(name.constData(), mode), 0) << path.toStdString();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class ReadOnlyByPermissions : public AppFixture
{
public:
    // A new application, as at the next start.
    void startAgain()
    {
        delegate = std::make_unique<AppDelegate>();
        delegate->setTerminator([this](int status) { terminations << status; });
    }
};

} // namespace

TEST_F(ReadOnlyByPermissions, OpensReadOnlyWhenAskedAndRefusesEveryEdit)
{
    ASSERT_EQ(::geteuid(), 0u) << "the test runs as root, and each case as another user";
    // The folders above the stores: root's, open to every user for reading.
    ASSERT_EQ(::chmod(QFile::encodeName(dir()).constData(), 0755), 0);
    struct Case
    {
        const char* label;
        mode_t file;
        mode_t folder;
        bool journalWaits; // a crash left the last save in the journal
    };
    const QList<Case> cases = {
        {"the file is read-only", 0444, 0755, false},
        {"the folder is read-only", 0644, 0555, false},
        {"both are read-only", 0444, 0555, false},
        {"the folder is read-only and a journal waits", 0644, 0555, true},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const QString folder = dir() + QStringLiteral("/store%1").arg(i);
        const QString path = folder + QStringLiteral("/HoravantDB.sqlite");
        QStringList expected{QStringLiteral("Before")};

        // The store, made by its user (root here); with a journal that waits, its files are
        // taken while the application still has it open, as a crash leaves them.
        startAgain();
        ASSERT_TRUE(delegate->buildStoreStack(path));
        delegate->loadPreferences();
        makeTask(QStringLiteral("Before"));
        save();
        if (c.journalWaits) {
            makeTask(QStringLiteral("In the journal"));
            save();
            expected << QStringLiteral("In the journal");
            const QString copy = folder + QStringLiteral("-crashed");
            ASSERT_TRUE(QDir().mkpath(copy));
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                ASSERT_TRUE(QFile::copy(path + suffix, copy + QStringLiteral("/HoravantDB.sqlite") + suffix));
            startAgain();
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_TRUE(QDir().rename(copy, folder));
            ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        }
        startAgain();
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            own(folder + QLatin1Char('/') + file, file.endsWith(QStringLiteral(".sqlite")) ? c.file : 0644);
        own(folder, c.folder);
        // The data (the file and its journal; the journal's index is no data).
        QMap<QString, QByteArray> before;
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            if (!file.endsWith(QStringLiteral("-shm")))
                before.insert(file, contentOf(folder + QLatin1Char('/') + file));
        alerts.clear();
        terminations.clear();

        {
            AsAnotherUser nobody;
            ASSERT_TRUE(nobody.switched()) << std::strerror(errno);
            alerts.pushAnswer(0); // "Open Read-Only"
            ASSERT_TRUE(delegate->buildStoreStack(path));
            ASSERT_EQ(alerts.requests().size(), 1);
            const AlertRequest told = alerts.requests()[0];
            EXPECT_EQ(told.message, QStringLiteral("The data file is read-only: changes cannot be saved."));
            EXPECT_TRUE(told.informativeText.contains(path)) << told.informativeText.toStdString();
            EXPECT_EQ(told.buttons, (QStringList{QStringLiteral("Open Read-Only"), QStringLiteral("Quit")}));
            EXPECT_TRUE(delegate->persistentStoreCoordinator()->isReadOnly());
            QStringList names;
            for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context()))
                names << task->taskName();
            names.sort();
            EXPECT_EQ(names, expected) << "every task reads";

            // An edit: refused with the reason, and kept on screen, unsaved.
            EXPECT_TRUE(delegate->whyChangesCannotBeKept().contains(path));
            makeTask(QStringLiteral("Typed"));
            save();
            alerts.pushAnswer(1); // "Continue"
            scheduler().runDue();
            ASSERT_EQ(alerts.requests().size(), 2);
            EXPECT_TRUE(alerts.requests()[1].informativeText.contains(
                QStringLiteral("The data file is read-only: changes cannot be saved (%1).").arg(path)))
                << alerts.requests()[1].informativeText.toStdString();
            EXPECT_TRUE(context()->hasChanges());
            EXPECT_TRUE(terminations.isEmpty());
            startAgain();
        }
        for (const AlertRequest& alert : alerts.requests())
            for (const QString& text : {alert.message, alert.informativeText}) {
                EXPECT_FALSE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("not a data store"))) << text.toStdString();
            }
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(contentOf(folder + QLatin1Char('/') + it.key()) == it.value())
                << it.key().toStdString() << " changed";
        EXPECT_EQ(taskNamesOnDisk(path), expected);
    }
}
