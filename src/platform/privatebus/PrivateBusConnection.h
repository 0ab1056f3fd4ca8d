// A session-bus connection of the caller's own over libdbus (no Qt), for a process that makes
// a few blocking calls and ends: the login launcher and the command-line front. It is
// registered on the bus, a lost bus does not end the process from inside libdbus, and it is
// closed and released when the object goes: a call whose answer comes after its caller gave
// up finds the caller gone.
#pragma once

#include <dbus/dbus.h>

#include <string>

// A libdbus error for one call, freed whatever happens.
struct ScopedBusError
{
    ScopedBusError() { dbus_error_init(&error); }
    ~ScopedBusError() { dbus_error_free(&error); }
    ScopedBusError(const ScopedBusError&) = delete;
    ScopedBusError& operator=(const ScopedBusError&) = delete;
    bool isSet() const { return dbus_error_is_set(&error); }
    DBusError error;
};

// A message reference released when it goes (a null one is fine).
struct ScopedBusMessage
{
    explicit ScopedBusMessage(DBusMessage* m) : message(m) {}
    ~ScopedBusMessage()
    {
        if (message)
            dbus_message_unref(message);
    }
    ScopedBusMessage(const ScopedBusMessage&) = delete;
    ScopedBusMessage& operator=(const ScopedBusMessage&) = delete;
    DBusMessage* message;
};

class PrivateBusConnection
{
public:
    // `address` empty: the session bus of the environment (DBUS_SESSION_BUS_ADDRESS); else
    // the bus listening there. Not connected when there is none or it does not answer.
    explicit PrivateBusConnection(const std::string& address = std::string());
    ~PrivateBusConnection();
    PrivateBusConnection(const PrivateBusConnection&) = delete;
    PrivateBusConnection& operator=(const PrivateBusConnection&) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    DBusConnection* connection() const { return m_connection; }
    // Whether a connection owns `name`; false when not connected or the bus did not answer.
    bool nameHasOwner(const char* name) const;

private:
    DBusConnection* m_connection = nullptr;
};
