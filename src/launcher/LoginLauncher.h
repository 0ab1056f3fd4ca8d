// One run of the login launcher: looks at the session bus, then starts the program, asks the
// running one to show itself, or does nothing. Without a session bus nothing can run
// there, so the program is started. No Qt (see LauncherDecision.h); main thread.
#pragma once

#include "launcher/LauncherBus.h"
#include "launcher/LauncherDecision.h"

#include <functional>
#include <string>

class LoginLauncher
{
public:
    // Starts the program detached; false when it could not be started.
    using Starter = std::function<bool(const std::string& program)>;

    LoginLauncher(LauncherBus& bus, std::string programPath, Starter start);

    // What the bus says, decided (exposed for tests).
    LauncherAction decideFromBus() const;
    // Does it; the process's exit code: 0, or 1 when the program could not be started.
    int run();

private:
    LauncherBus& m_bus;
    std::string m_programPath;
    Starter m_start;
};
