/*
 * Keeps the chosen automatic backup folder in the user defaults and resolves it to a folder to
 * use. Setting and removing the choice share one helper, which undoes its change when the defaults
 * cannot be written. Reading can write too: a chosen folder that has become unusable is forgotten
 * and the default one takes its place.
 */
#include "app/HVUserDefaults.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace {

// Puts `value` under the key (removing it for an invalid one) and writes the defaults;
// on a failed write the former value comes back.
bool storeChoice(const QVariant& value)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString& key = HVUserDefaults::kAutoBackupLocationData;
    // An invalid variant stands for "no key", so putting it back removes the key again.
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
    return UserDefaults::standard().stringForKey(kAutoBackupLocationData);
}

QString HVUserDefaults::getAutoBackupLocation(FolderFallback* fallback)
{
    UserDefaults& defaults = UserDefaults::standard();
    const bool chosen = defaults.hasKey(kAutoBackupLocationData);
    const QString path = chosenAutoBackupLocation();
    // Checked on each read, since a folder can vanish between runs; a relative path would depend
    // on the working directory.
    if (chosen && !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    const QString folder = AppPaths::defaultBackupFolder();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // Without a stored choice the default folder is the normal answer, so `fallback` stays
    // untouched.
    if (chosen) {
        defaults.removeObjectForKey(kAutoBackupLocationData);
        defaults.synchronize();
        if (fallback)
            *fallback = FolderFallback{path, folder};
    }
    return folder;
}

bool HVUserDefaults::setChosenAutoBackupLocation(const QString& folder)
{
    return storeChoice(QDir::cleanPath(folder));
}

bool HVUserDefaults::removeChosenAutoBackupLocation()
{
    return storeChoice(QVariant());
}
