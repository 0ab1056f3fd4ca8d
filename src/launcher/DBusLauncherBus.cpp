/*
 * Answers the launcher's questions with blocking libdbus calls on one connection held for the
 * object's life. The messages, replies and errors are held by scoped wrappers, so the early
 * returns need no cleanup of their own. Each failure on the way, from a missing connection to an
 * unexpected reply, becomes false or no action, and the caller gets no reason.
 */
#include "launcher/DBusLauncherBus.h"

#include "platform/BusNameStrings.h"

DBusLauncherBus::DBusLauncherBus() = default;

DBusLauncherBus::DBusLauncherBus(const std::string& address) : m_bus(address) {}

bool DBusLauncherBus::applicationNameOwned()
{
    return m_bus.nameHasOwner(BusNameStrings::kService);
}

bool DBusLauncherBus::applicationActive()
{
    if (!m_bus.isConnected())
        return false;
    // Properties are read through the standard Properties interface; Get takes the interface name
    // and the property name, in that order.
    ScopedBusMessage call(dbus_message_new_method_call(BusNameStrings::kService, BusNameStrings::kPath,
                                                       "org.freedesktop.DBus.Properties", "Get"));
    if (!call.message)
        return false;
    const char* interface = BusNameStrings::kInterface;
    const char* property = BusNameStrings::kActive;
    if (!dbus_message_append_args(call.message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                  DBUS_TYPE_INVALID))
        return false;
    ScopedBusError error;
    ScopedBusMessage reply(dbus_connection_send_with_reply_and_block(m_bus.connection(), call.message,
                                                                     kCallTimeoutMs, &error.error));
    if (!reply.message || error.isSet())
        return false;
    // The answer is one variant holding a boolean; anything else reads as not active.
    DBusMessageIter args;
    if (!dbus_message_iter_init(reply.message, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
        return false;
    DBusMessageIter value;
    dbus_message_iter_recurse(&args, &value);
    // The type must be settled before get_basic, which writes the value's raw form into the
    // variable it is given: a string would write a pointer into the smaller dbus_bool_t.
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_BOOLEAN)
        return false;
    dbus_bool_t active = false;
    dbus_message_iter_get_basic(&value, &active);
    return active;
}

void DBusLauncherBus::activateApplication()
{
    if (!m_bus.isConnected())
        return;
    ScopedBusMessage call(dbus_message_new_method_call(BusNameStrings::kService, BusNameStrings::kPath,
                                                       BusNameStrings::kInterface,
                                                       BusNameStrings::kActivate));
    if (!call.message)
        return;
    ScopedBusError error;
    // Neither reply nor error is looked at, but waiting for them gets the message out before the
    // launcher ends and its connection closes.
    ScopedBusMessage reply(dbus_connection_send_with_reply_and_block(m_bus.connection(), call.message,
                                                                     kCallTimeoutMs, &error.error));
}
