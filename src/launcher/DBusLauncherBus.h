// The login launcher's session bus over libdbus: a private connection of its own, each
// call blocking with a bounded wait (a busy application gets two seconds to answer).
#pragma once

#include "launcher/LauncherBus.h"
#include "platform/privatebus/PrivateBusConnection.h"

#include <string>

class DBusLauncherBus : public LauncherBus
{
public:
    static constexpr int kCallTimeoutMs = 2000;

    // The session bus of the environment (DBUS_SESSION_BUS_ADDRESS); not connected without one.
    DBusLauncherBus();
    // The bus at `address` (tests); not connected when nothing answers there.
    explicit DBusLauncherBus(const std::string& address);

    bool isConnected() const override { return m_bus.isConnected(); }
    bool applicationNameOwned() override;
    bool applicationActive() override;
    void activateApplication() override;

private:
    PrivateBusConnection m_bus;
};
