// The application's names on the session bus as plain C strings, for the login launcher,
// which does without Qt (platform/BusNames.h gives them to the rest of the program).
#pragma once

namespace BusNameStrings {

inline constexpr char kService[] = "org.horavant.Horavant";
inline constexpr char kPath[] = "/org/horavant/Horavant";
inline constexpr char kInterface[] = "org.horavant.Horavant";
inline constexpr char kActivate[] = "Activate";
inline constexpr char kActive[] = "Active";

} // namespace BusNameStrings
