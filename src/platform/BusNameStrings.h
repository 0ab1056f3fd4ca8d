// The application's names on the session bus as plain C strings, for the login launcher and
// the command-line front, which do without Qt (platform/BusNames.h gives them to the rest of
// the program).
#pragma once

namespace BusNameStrings {

inline constexpr char kService[] = "org.horavant.Horavant";
inline constexpr char kPath[] = "/org/horavant/Horavant";
inline constexpr char kInterface[] = "org.horavant.Horavant";
inline constexpr char kActivate[] = "Activate";
inline constexpr char kActive[] = "Active";
// The hot keys' actions object the command-line actions call (app/ActionsAdaptor).
inline constexpr char kActionsPath[] = "/org/horavant/Horavant/Actions";
inline constexpr char kActionsInterface[] = "org.horavant.Horavant.Actions";
inline constexpr char kTrigger[] = "Trigger";

} // namespace BusNameStrings
