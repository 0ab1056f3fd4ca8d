#include "app/delegate/HVUserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace {

// Puts `value` under the key (removing it for an invalid one) and writes the defaults;
// on a failed write the former value comes back.
bool storeChoice(const QVariant& value)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString& key = HVUserDefaults::kAutoBackupLocationData;
    const QVariant former = defaults.hasKey(key) ? defaults.objectForKey(key) : QVariant();
    defaults.setObject(value, key);
    if (defaults.synchronize())
        return true;
    defaults.setObject(former, key);
    return false;
}

} // namespace

QString HVUserDefaults::chosenAutoBackupLocation()
{
    const UserDefaults& defaults = UserDefaults::standard();
    const QVariant value = defaults.objectForKey(kAutoBackupLocationData);
    if (!value.isValid())
        return QString();
    if (value.metaType().id() != QMetaType::QString) {
        defaults.reportUnusableValue(kAutoBackupLocationData,
                                     QStringLiteral("a %1, not a path").arg(QString::fromLatin1(value.typeName())));
        return QString();
    }
    // Measured before anything else touches it: a megabyte of text must never reach a
    // label, an alert or the file system.
    const QString path = value.toString();
    if (path.size() >= kMaxPathBytes || QFile::encodeName(path).size() >= kMaxPathBytes) {
        defaults.reportUnusableValue(kAutoBackupLocationData,
                                     QStringLiteral("a text of %1 characters, longer than any path").arg(path.size()));
        return QString();
    }
    return path;
}

QString HVUserDefaults::getAutoBackupLocation(FolderFallback* fallback)
{
    UserDefaults& defaults = UserDefaults::standard();
    const bool chosen = defaults.hasKey(kAutoBackupLocationData);
    const QString path = chosenAutoBackupLocation();
    if (chosen && !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    const QString folder = AppPaths::defaultBackupFolder();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    if (chosen) {
        defaults.removeObjectForKey(kAutoBackupLocationData);
        defaults.synchronize();
        // A value that is no path at all (refused above, and logged) names no folder:
        // lostFolder stays empty.
        if (fallback)
            *fallback = FolderFallback{path, folder};
    }
    return folder;
}

QString HVUserDefaults::existingAutoBackupLocation()
{
    const QString path = chosenAutoBackupLocation();
    if (!path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    const QString folder = AppPaths::defaultBackupFolder();
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool HVUserDefaults::setChosenAutoBackupLocation(const QString& folder)
{
    return storeChoice(QDir::cleanPath(folder));
}

bool HVUserDefaults::removeChosenAutoBackupLocation()
{
    return storeChoice(QVariant());
}
