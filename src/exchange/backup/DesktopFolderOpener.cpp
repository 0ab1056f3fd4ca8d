/*
 * Opens a folder directly, or asks the file manager over D-Bus to show it selected. The request is
 * asynchronous, and both a missing bus connection and an error reply end in the same plain
 * opening.
 */
#include "exchange/backup/DesktopFolderOpener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QDesktopServices>

namespace {

void open(const DesktopFolderOpener::UrlOpener& openUrl, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // An empty openUrl means the desktop's own service is used.
    const bool opened = openUrl ? openUrl(url) : QDesktopServices::openUrl(url);
    if (!opened)
        qWarning().noquote() << "The folder could not be opened:" << path;
}

} // namespace

DesktopFolderOpener::DesktopFolderOpener(const QDBusConnection& bus, UrlOpener openUrl)
    : m_bus(bus), m_openUrl(std::move(openUrl))
{
}

void DesktopFolderOpener::openFolder(const QString& path)
{
    open(m_openUrl, path);
}

void DesktopFolderOpener::revealFolder(const QString& path)
{
    if (!m_bus.isConnected()) {
        open(m_openUrl, path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    // The reply may come after this opener is gone, so the function holds copies of openUrl and
    // path and does not touch the object. The watcher has no parent and deletes itself once the
    // reply is handled.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openUrl = m_openUrl, path](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             qInfo().noquote() << "No file manager shows the folder (" << finished->error().message()
                                               << "): it is opened instead";
                             open(openUrl, path);
                         }
                         finished->deleteLater();
                     });
}
