#include "launcher/DBusLauncherBus.h"

#include "platform/BusNameStrings.h"

#include <dbus/dbus.h>

namespace {

// Owns a DBusError for one call and frees it whatever happens.
struct ScopedError
{
    ScopedError() { dbus_error_init(&error); }
    ~ScopedError() { dbus_error_free(&error); }
    bool isSet() const { return dbus_error_is_set(&error); }
    DBusError error;
};

struct MessageRef
{
    explicit MessageRef(DBusMessage* m) : message(m) {}
    ~MessageRef()
    {
        if (message)
            dbus_message_unref(message);
    }
    MessageRef(const MessageRef&) = delete;
    MessageRef& operator=(const MessageRef&) = delete;
    DBusMessage* message;
};

DBusConnection* registered(DBusConnection* connection)
{
    if (!connection)
        return nullptr;
    // A lost bus must not end the launcher from inside libdbus.
    dbus_connection_set_exit_on_disconnect(connection, false);
    return connection;
}

} // namespace

DBusLauncherBus::DBusLauncherBus()
{
    ScopedError error;
    m_connection = registered(dbus_bus_get_private(DBUS_BUS_SESSION, &error.error));
}

DBusLauncherBus::DBusLauncherBus(const std::string& address)
{
    ScopedError error;
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error.error);
    if (!connection)
        return;
    if (!dbus_bus_register(connection, &error.error)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return;
    }
    m_connection = registered(connection);
}

DBusLauncherBus::~DBusLauncherBus()
{
    if (!m_connection)
        return;
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

bool DBusLauncherBus::applicationNameOwned()
{
    if (!m_connection)
        return false;
    ScopedError error;
    const bool owned = dbus_bus_name_has_owner(m_connection, BusNameStrings::kService, &error.error);
    return owned && !error.isSet();
}

bool DBusLauncherBus::applicationActive()
{
    if (!m_connection)
        return false;
    MessageRef call(dbus_message_new_method_call(BusNameStrings::kService, BusNameStrings::kPath,
                                                 "org.freedesktop.DBus.Properties", "Get"));
    if (!call.message)
        return false;
    const char* interface = BusNameStrings::kInterface;
    const char* property = BusNameStrings::kActive;
    if (!dbus_message_append_args(call.message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                  DBUS_TYPE_INVALID))
        return false;
    ScopedError error;
    MessageRef reply(
        dbus_connection_send_with_reply_and_block(m_connection, call.message, kCallTimeoutMs, &error.error));
    if (!reply.message || error.isSet())
        return false;
    // The answer is one variant holding a boolean; anything else reads as not active.
    DBusMessageIter args;
    if (!dbus_message_iter_init(reply.message, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
        return false;
    DBusMessageIter value;
    dbus_message_iter_recurse(&args, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_BOOLEAN)
        return false;
    dbus_bool_t active = false;
    dbus_message_iter_get_basic(&value, &active);
    return active;
}

void DBusLauncherBus::activateApplication()
{
    if (!m_connection)
        return;
    MessageRef call(dbus_message_new_method_call(BusNameStrings::kService, BusNameStrings::kPath,
                                                 BusNameStrings::kInterface, BusNameStrings::kActivate));
    if (!call.message)
        return;
    ScopedError error;
    MessageRef reply(
        dbus_connection_send_with_reply_and_block(m_connection, call.message, kCallTimeoutMs, &error.error));
}
