/*
 * Turns starting at login on or off by writing or removing a desktop entry in the autostart
 * folder. No separate flag is kept: isEnabled() reads the file back, so a change made to it by
 * another program is seen too. setEnabled() returns nullopt on success and otherwise a message.
 * desktopEntry() writes what readsAsEnabled() accepts, so the two must be changed together.
 */
#include "preferences/settings/StartAtLogin.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A file larger than this is no autostart entry of ours.
constexpr qint64 kMaxEntrySize = 64 * 1024;

// The value of `key` in the [Desktop Entry] group of `lines`, or nullopt.
std::optional<QByteArray> valueOf(const QList<QByteArray>& lines, const QByteArray& key)
{
    bool inGroup = false;
    std::optional<QByteArray> found;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Another group header ends the group, so a key of the same name in an action's group
            // is not taken.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        // A line without "=" or with nothing before it is skipped. The split is at the first "=",
        // so the value may contain more of them. When a key is repeated, the last one wins.
        if (equals > 0 && line.left(equals).trimmed() == key)
            found = line.mid(equals + 1).trimmed();
    }
    return found;
}

} // namespace

StartAtLogin::StartAtLogin(QString autostartFolder, QString launcherPath)
    : m_folder(std::move(autostartFolder)), m_launcherPath(std::move(launcherPath))
{
}

QString StartAtLogin::defaultAutostartFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is ignored, as the XDG base directory rules ask, and the home folder's
    // default is used.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString StartAtLogin::defaultLauncherPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kLauncherName);
}

QString StartAtLogin::entryPath() const { return QDir(m_folder).filePath(kEntryName); }

bool StartAtLogin::isEnabled() const
{
    QFile file(entryPath());
    // A missing file fails to open and so reads as off.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxEntrySize)
        return false;
    return readsAsEnabled(file.read(kMaxEntrySize));
}

std::optional<QString> StartAtLogin::setEnabled(bool enabled)
{
    if (!enabled) {
        const QByteArray path = QFile::encodeName(entryPath());
        // An entry that is already gone counts as success, so turning it off twice is no error.
        if (::unlink(path.constData()) != 0 && errno != ENOENT)
            return QStringLiteral("cannot remove %1: %2").arg(entryPath(), QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    const QFileInfo launcher(m_launcherPath);
    // Checked before the write, so a missing launcher leaves an existing entry untouched.
    if (!launcher.isFile() || !launcher.isExecutable())
        return QStringLiteral("the launcher %1 is missing").arg(m_launcherPath);
    AtomicFile::Options options;
    // The autostart folder may not exist yet for a new user.
    options.createFolders = true;
    if (const auto error = AtomicFile::writeFile(entryPath(), desktopEntry(m_launcherPath), options))
        return error->toString();
    return std::nullopt;
}

// Escapes in two layers, because a reader first undoes the string escapes and then the quoting;
// the order here must stay the reverse of that. The path /opt/My App/$x first becomes "/opt/My
// App/\$x" in quotes, then its backslash is doubled: "/opt/My App/\\$x". A percent sign needs no
// quotes but is doubled, so /opt/50% becomes /opt/50%%.
QString StartAtLogin::execArgument(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty path is written as a pair of quotes, so that it remains an argument.
    bool quote = path.isEmpty();
    for (const QChar c : path)
        quote = quote || reserved.contains(c);
    QString argument;
    for (const QChar c : path) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            argument += u'\\';
        argument += c;
    }
    if (quote)
        argument = u'"' + argument + u'"';
    // The key's value is a desktop-entry string: its own escapes, then the field codes.
    QString value;
    for (const QChar c : argument) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

QByteArray StartAtLogin::desktopEntry(const QString& launcherPath)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Horavant\n");
    text += QStringLiteral("Comment=Starts Horavant when you log in\n");
    text += QStringLiteral("Exec=") + execArgument(launcherPath) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool StartAtLogin::readsAsEnabled(const QByteArray& contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    bool hasGroup = false;
    for (const QByteArray& line : lines)
        hasGroup = hasGroup || line.trimmed() == "[Desktop Entry]";
    if (!hasGroup || !valueOf(lines, "Exec"))
        return false;
    // Hidden=true in a desktop entry means it is to be treated as deleted, so it outweighs the
    // other keys.
    if (valueOf(lines, "Hidden").value_or(QByteArray()) == "true")
        return false;
    // A missing key counts as on; only the exact value "false" turns the entry off.
    return valueOf(lines, "X-GNOME-Autostart-enabled").value_or(QByteArray("true")) != "false";
}
