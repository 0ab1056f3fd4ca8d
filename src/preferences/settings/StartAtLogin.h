// Start at login: an XDG autostart entry that starts the login launcher. The entry is the
// only store of the setting: it is read each time the preferences window loads and never
// cached. Enabling writes the entry atomically (and durably); disabling removes it. An entry
// that cannot be read or is not a desktop entry reads as off and is replaced by the next
// enable; one marked Hidden=true or X-GNOME-Autostart-enabled=false reads as off too.
// Main thread (plain file work, no widgets).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class StartAtLogin
{
public:
    // The file name of the entry in the autostart folder.
    static inline const QString kEntryName = QStringLiteral("org.horavant.Horavant.Launcher.desktop");
    // The launcher's file name, beside the program.
    static inline const QString kLauncherName = QStringLiteral("horavant-launcher");

    // `autostartFolder`: where the entry lives; `launcherPath`: the launcher the entry starts.
    StartAtLogin(QString autostartFolder, QString launcherPath);

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart when it is unset or not absolute).
    static QString defaultAutostartFolder();
    // The launcher beside the running program.
    static QString defaultLauncherPath();

    QString entryPath() const;
    bool isEnabled() const;

    // Writes or removes the entry. Nothing when done; else why not (the entry is as it was).
    // Enabling is refused while the launcher does not exist: an entry would start nothing.
    std::optional<QString> setEnabled(bool enabled);

    // The entry's text for `launcherPath`.
    static QByteArray desktopEntry(const QString& launcherPath);
    // `path` as one argument of an Exec key: quoted where it holds a reserved character,
    // then escaped as a desktop-entry string ('%' doubled).
    static QString execArgument(const QString& path);
    // Whether `contents` is a desktop entry that the desktop would start.
    static bool readsAsEnabled(const QByteArray& contents);

private:
    QString m_folder;
    QString m_launcherPath;
};
