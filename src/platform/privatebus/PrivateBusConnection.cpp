/*
 * Opens a D-Bus connection of its own, to the session bus or a given address, and asks it about
 * name owners; without a connection the answer is false.
 */
#include "platform/privatebus/PrivateBusConnection.h"

PrivateBusConnection::PrivateBusConnection(const std::string& address)
{
    ScopedBusError error;
    DBusConnection* connection = nullptr;
    if (address.empty()) {
        connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error.error);
    } else {
        connection = dbus_connection_open_private(address.c_str(), &error.error);
        // Opening by address does not register with the bus, as dbus_bus_get_private does, so it
        // is done here.
        if (connection && !dbus_bus_register(connection, &error.error)) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
            connection = nullptr;
        }
    }
    if (!connection)
        return;
    // A lost bus must not end the process from inside libdbus.
    dbus_connection_set_exit_on_disconnect(connection, false);
    m_connection = connection;
}

PrivateBusConnection::~PrivateBusConnection()
{
    if (!m_connection)
        return;
    // libdbus requires a private connection to be closed before its last reference goes.
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

bool PrivateBusConnection::nameHasOwner(const char* name) const
{
    if (!m_connection)
        return false;
    ScopedBusError error;
    const bool owned = dbus_bus_name_has_owner(m_connection, name, &error.error);
    return owned && !error.isSet();
}
