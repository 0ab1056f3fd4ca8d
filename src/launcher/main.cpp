// horavant-launcher: started by the desktop at login (the autostart entry the preferences
// write), it starts Horavant unless Horavant already runs, then ends.
#include "launcher/LoginLauncher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString program =
        LauncherDecision::programPath(QCoreApplication::applicationFilePath(), QStringLiteral(HV_LAUNCHER_PROGRAM));
    LoginLauncher launcher(QDBusConnection::sessionBus(), program,
                           [](const QString& path) { return QProcess::startDetached(path, {}); });
    return launcher.run();
}
