/*
 * Reads the bus once, then carries out the decision through the injected starter or the bus. The
 * bus is held by reference and must outlive this object.
 */
#include "launcher/LoginLauncher.h"

#include <cstdio>

LoginLauncher::LoginLauncher(LauncherBus& bus, std::string programPath, Starter start)
    : m_bus(bus), m_programPath(std::move(programPath)), m_start(std::move(start))
{
}

LauncherAction LoginLauncher::decideFromBus() const
{
    if (!m_bus.isConnected())
        return LauncherAction::StartProgram;
    const bool owned = m_bus.applicationNameOwned();
    // The && spares the blocking property call when nobody owns the name. An unreadable property
    // counts as inactive, so the program is then asked to show itself.
    return LauncherDecision::decide(owned, owned && m_bus.applicationActive());
}

int LoginLauncher::run()
{
    switch (decideFromBus()) {
    case LauncherAction::StartProgram:
        if (!m_start(m_programPath)) {
            std::fprintf(stderr, "horavant-launcher: could not start %s\n", m_programPath.c_str());
            return 1;
        }
        return 0;
    case LauncherAction::Activate:
        m_bus.activateApplication();
        return 0;
    case LauncherAction::Nothing:
        return 0;
    }
    return 0;
}
