#include "launcher/LauncherDecision.h"

#include <QDir>
#include <QFileInfo>

namespace LauncherDecision {

LauncherAction decide(bool nameOwned, bool active)
{
    if (!nameOwned)
        return LauncherAction::StartProgram;
    return active ? LauncherAction::Nothing : LauncherAction::Activate;
}

QString programPath(const QString& launcherPath, const QString& relativePath)
{
    if (QFileInfo(relativePath).isAbsolute())
        return QDir::cleanPath(relativePath);
    return QDir::cleanPath(QFileInfo(launcherPath).absoluteDir().filePath(relativePath));
}

} // namespace LauncherDecision
