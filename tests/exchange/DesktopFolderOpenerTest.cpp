// Revealing and opening the backup folder on a private session bus: a file manager that
// serves org.freedesktop.FileManager1 gets ShowItems with the folder's URI; without one
// (or without a bus) the folder is opened instead.
#include "exchange/backup/DesktopFolderOpener.h"

#include "../app/AppTestSupport.h"
#include "../timer/PrivateBus.h"

#include <QDBusVirtualObject>

namespace {

// Records the ShowItems calls it answers.
class FakeFileManager : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1") ||
            message.member() != QLatin1String("ShowItems"))
            return false;
        shown << message.arguments().value(0).toStringList();
        startupIds << message.arguments().value(1).toString();
        connection.send(message.createReply());
        return true;
    }
    QStringList shown;
    QStringList startupIds;
};

} // namespace

TEST(FolderOpener, TheFileManagerRevealsTheFolderElseItIsOpened)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QStringList opened;
    const auto openUrl = [&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    };

    // No file manager on the bus: the folder opens.
    DesktopFolderOpener withoutFileManager(bus.connect(), openUrl);
    withoutFileManager.revealFolder(QStringLiteral("/data/backups"));
    ASSERT_TRUE(pumpUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/data/backups")});

    // A file manager shows it selected.
    FakeFileManager manager;
    QDBusConnection service = bus.connect();
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    DesktopFolderOpener opener(bus.connect(), openUrl);
    opened.clear();
    opener.revealFolder(QStringLiteral("/data/my backups"));
    ASSERT_TRUE(pumpUntil([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown, QStringList{QStringLiteral("file:///data/my%20backups")});
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(opened.isEmpty()) << "revealed, not opened";

    opener.openFolder(QStringLiteral("/data/my backups"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/data/my backups")});

    // No bus at all: opened.
    DesktopFolderOpener noBus(QDBusConnection(QStringLiteral("not connected")), openUrl);
    opened.clear();
    noBus.revealFolder(QStringLiteral("/data"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/data")});
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}
