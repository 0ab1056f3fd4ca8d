/*
 * Builds paths as strings from two homes, data and config, each placed below the test root when
 * one is set and taken from QStandardPaths otherwise. The other functions append fixed names to
 * one another's results, so changing one moves everything below it. Nothing is cached: each call
 * reads the root again, and a path taken before setRootForTesting keeps its old place.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QReadWriteLock>
#include <QStandardPaths>

namespace {
QReadWriteLock g_lock;
QString g_root; // guarded by g_lock

// cleanPath drops doubled separators, so "/tmp/t/" and "data" give "/tmp/t/data".
QString join(const QString& a, const QString& b)
{
    return QDir::cleanPath(a + QLatin1Char('/') + b);
}

QString rootOr(const QString& sub, QStandardPaths::StandardLocation location)
{
    {
        // The inner block ends the read lock before QStandardPaths is asked; only g_root needs it.
        QReadLocker lock(&g_lock);
        if (!g_root.isEmpty())
            return join(g_root, sub);
    }
    return QDir::cleanPath(QStandardPaths::writableLocation(location));
}

QString appData() { return join(AppPaths::dataHome(), QStringLiteral("Horavant")); }
} // namespace

QString AppPaths::dataHome() { return rootOr(QStringLiteral("data"), QStandardPaths::GenericDataLocation); }
QString AppPaths::configHome() { return rootOr(QStringLiteral("config"), QStandardPaths::GenericConfigLocation); }

QString AppPaths::groupContainer() { return join(appData(), QStringLiteral("Group")); }
QString AppPaths::groupApplicationSupport() { return join(groupContainer(), QStringLiteral("Library/Application Support")); }
QString AppPaths::groupApplicationFilesDirectory() { return join(groupApplicationSupport(), QStringLiteral("Horavant2")); }
QString AppPaths::storePath() { return join(groupApplicationFilesDirectory(), QStringLiteral("HoravantDB.sqlite")); }
QString AppPaths::oldGroupApplicationFilesDirectory() { return join(groupApplicationSupport(), QStringLiteral("Horavant")); }
QString AppPaths::transferFolder() { return join(groupApplicationSupport(), QStringLiteral("Transfer")); }
QString AppPaths::defaultBackupFolder() { return join(groupApplicationSupport(), QStringLiteral("Backup")); }

QString AppPaths::userApplicationSupport() { return join(appData(), QStringLiteral("Application Support")); }
QString AppPaths::applicationFilesDirectory() { return join(userApplicationSupport(), QStringLiteral("Horavant")); }
QString AppPaths::firstVersionStorePath() { return join(applicationFilesDirectory(), QStringLiteral("Horavant.sqlite")); }

QString AppPaths::userDefaultsFolder() { return join(configHome(), QStringLiteral("Horavant")); }
QString AppPaths::standardDefaultsFile() { return join(userDefaultsFolder(), QStringLiteral("UserDefaults.json")); }
QString AppPaths::groupDefaultsFile() { return join(userDefaultsFolder(), QStringLiteral("GroupDefaults.json")); }

QString AppPaths::scriptsFolder() { return join(appData(), QStringLiteral("Scripts")); }

void AppPaths::setRootForTesting(const QString& dir)
{
    QWriteLocker lock(&g_lock);
    // A relative dir is resolved against the current directory now, so a later change of directory
    // does not move the paths. Empty is handled apart because QDir of an empty string means the
    // current directory, which would set a root instead of clearing it.
    g_root = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}
