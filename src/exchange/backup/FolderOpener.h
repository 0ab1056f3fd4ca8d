// Shows a folder in the desktop's file manager, for the backup pane. Main thread only.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

class FolderOpener
{
public:
    virtual ~FolderOpener() = default;
    // Opens the folder (its contents in a file manager window).
    virtual void openFolder(const QString& path) = 0;
    // Shows the folder selected in its parent.
    virtual void revealFolder(const QString& path) = 0;
};

// The desktop's own: the reveal asks the file manager through
// org.freedesktop.FileManager1.ShowItems on the session bus (without waiting for it);
// where no file manager answers, the folder is opened instead. Opening goes to the
// desktop's application for folders (QDesktopServices), or to `openUrl` when given.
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
