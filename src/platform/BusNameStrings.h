// The application's names on the session bus as plain C strings, for the login launcher and
// the command-line front, which do without Qt (platform/BusNames.h gives them to the rest of
// the program).
#pragma once

#include <string>

namespace BusNameStrings {

inline constexpr char kService[] = "org.horavant.Horavant";
inline constexpr char kPath[] = "/org/horavant/Horavant";
inline constexpr char kInterface[] = "org.horavant.Horavant";
inline constexpr char kActivate[] = "Activate";
inline constexpr char kActive[] = "Active";
// The hot keys' actions object the command-line actions call (app/hotkeys/ActionsAdaptor).
inline constexpr char kActionsPath[] = "/org/horavant/Horavant/Actions";
inline constexpr char kActionsInterface[] = "org.horavant.Horavant.Actions";
inline constexpr char kTrigger[] = "Trigger";

// Who decides a Trigger call whose answer its caller gave up waiting for: the name of the
// `call`-th Trigger call (counting from 1) of the connection `uniqueName` (":1.42"). The
// running program takes it (without queueing) before it runs the action, and keeps it while
// the caller is on the bus; a caller that gave up takes it before it says the action failed.
// Whoever gets it decided: the caller that gets it reports a failure and the program, which
// then cannot, does not run the action; the caller that finds it taken reports success.
inline std::string actionClaimName(const std::string& uniqueName, unsigned long long call)
{
    std::string name = "org.horavant.Horavant.ActionTaken.c";
    for (const char c : uniqueName)
        name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return name + ".n" + std::to_string(call);
}

} // namespace BusNameStrings
