// horavant-launcher: started by the desktop at login (the autostart entry the preferences
// write), it starts Horavant unless Horavant already runs, then ends.
#include "launcher/DBusLauncherBus.h"
#include "launcher/DetachedStart.h"
#include "launcher/LoginLauncher.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace {

// The launcher's own executable (argv[0] when the kernel does not say).
std::string ownPath(const char* argv0)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0)
        return std::string(buffer, size_t(length));
    return argv0 ? argv0 : "";
}

} // namespace

int main(int, char** argv)
{
    const std::string program = LauncherDecision::programPath(ownPath(argv[0]), HV_LAUNCHER_PROGRAM);
    DBusLauncherBus bus;
    LoginLauncher launcher(bus, program, &DetachedStart::start);
    return launcher.run();
}
