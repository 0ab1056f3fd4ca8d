// What the login launcher asks of the session bus. DBusLauncherBus speaks it over libdbus;
// tests may stand in for it.
#pragma once

class LauncherBus
{
public:
    virtual ~LauncherBus() = default;
    // Connected to a session bus.
    virtual bool isConnected() const = 0;
    // The application's bus name has an owner.
    virtual bool applicationNameOwned() = 0;
    // The running application's Active property (false when it could not be read).
    virtual bool applicationActive() = 0;
    // Asks the running application to show itself; its answer changes nothing.
    virtual void activateApplication() = 0;
};
