// The desktop's folder opener: the reveal asks the file manager through
// org.freedesktop.FileManager1.ShowItems on the session bus (without waiting for it);
// where no file manager answers, the folder is opened instead. Opening goes to the
// desktop's application for folders (QDesktopServices), or to `openUrl` when given.
// Main thread only.
#pragma once

#include "exchange/backup/FolderOpener.h"

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

class DesktopFolderOpener final : public FolderOpener
{
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    explicit DesktopFolderOpener(const QDBusConnection& bus = QDBusConnection::sessionBus(), UrlOpener openUrl = {});

    void openFolder(const QString& path) override;
    void revealFolder(const QString& path) override;

private:
    QDBusConnection m_bus;
    UrlOpener m_openUrl;
};
