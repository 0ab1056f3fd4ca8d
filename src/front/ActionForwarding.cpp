/*
 * Sends actions one after another over a private bus connection and turns what happens into an
 * Outcome. forward() settles first whether there is a bus and a program on it, then makes one
 * blocking call per action and stops at the first that fails, so earlier actions may already have
 * run. NotRunning is returned only before anything was sent: main() then starts the program with
 * the same arguments, which would repeat actions already taken.
 */
#include "front/ActionForwarding.h"

#include "platform/BusNameStrings.h"
#include "platform/privatebus/PrivateBusConnection.h"

#include <cstdio>
#include <cstring>

std::string ActionForwarding::noSessionBus()
{
    return "There is no session bus.";
}

std::string ActionForwarding::notRunning()
{
    return "Horavant is not running.";
}

std::string ActionForwarding::noAnswer(int timeoutMs)
{
    // Seconds as the shortest decimal ("3", "0.5", "2.25"), as Qt's number formatting writes them.
    char seconds[32];
    // Dividing by 1000.0 keeps the fraction: 500 gives "0.5", where an integer division would
    // print 0.
    std::snprintf(seconds, sizeof seconds, "%g", timeoutMs / 1000.0);
    return std::string("Horavant runs but did not answer within ") + seconds + " seconds.";
}

std::string ActionForwarding::failureLine(const std::string& error)
{
    std::string line = "horavant: the action was not carried out: " + error;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    return line;
}

ActionForwarding::Outcome ActionForwarding::forward(const std::vector<std::string>& actions, int timeoutMs,
                                                    const std::string& busAddress)
{
    const PrivateBusConnection bus(busAddress);
    if (!bus.isConnected())
        return {Result::NotRunning, noSessionBus()};
    if (!bus.nameHasOwner(BusNameStrings::kService))
        return {Result::NotRunning, notRunning()};
    // Counts answered calls too, so the claim name of the third action carries 3 whatever became
    // of the first two.
    unsigned long long calls = 0;
    for (const std::string& action : actions) {
        ++calls;
        ScopedBusMessage call(
            dbus_message_new_method_call(BusNameStrings::kService, BusNameStrings::kActionsPath,
                                         BusNameStrings::kActionsInterface, BusNameStrings::kTrigger));
        const char* argument = action.c_str();
        if (!call.message ||
            !dbus_message_append_args(call.message, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID))
            return {Result::Failed, "Out of memory."};
        ScopedBusError failure;
        ScopedBusMessage reply(dbus_connection_send_with_reply_and_block(bus.connection(), call.message,
                                                                         timeoutMs, &failure.error));
        if (!reply.message || failure.isSet()) {
            // Any error but a missing reply is the other side's refusal, and its text becomes the
            // outcome's.
            const bool refused = failure.isSet() && std::strcmp(failure.error.name, DBUS_ERROR_NO_REPLY) != 0;
            if (refused)
                return {Result::Failed, std::string(failure.error.message ? failure.error.message : "")};
            // No answer in time. The program may have decided to run it in this very moment:
            // the call's claim says who decided (BusNameStrings::actionClaimName).
            const char* self = dbus_bus_get_unique_name(bus.connection());
            ScopedBusError claimFailure;
            // Without DO_NOT_QUEUE a name already taken would put this connection in its queue,
            // and the answer would not be EXISTS. Winning the name, or failing to ask, both end in
            // noAnswer().
            const int claimed = self ? dbus_bus_request_name(bus.connection(),
                                                             BusNameStrings::actionClaimName(self, calls).c_str(),
                                                             DBUS_NAME_FLAG_DO_NOT_QUEUE, &claimFailure.error)
                                     : -1;
            if (claimed == DBUS_REQUEST_NAME_REPLY_EXISTS)
                continue; // the program took it: it runs
            return {Result::Failed, noAnswer(timeoutMs)};
        }
    }
    return {Result::Delivered, {}};
}
