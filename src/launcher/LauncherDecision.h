// The login launcher's one decision: what to do about the application, from what the
// session bus says. Pure, so tests walk every case. No Qt: the launcher starts in a few
// milliseconds because it loads no more than the C library and libdbus.
#pragma once

#include <string>

enum class LauncherAction {
    StartProgram, // nobody owns the application's bus name: start the program
    Activate,     // it runs but is not the active application: ask it to show itself
    Nothing,      // it runs and is active
};

namespace LauncherDecision {

// `nameOwned`: the application's bus name has an owner; `active`: its Active property
// read true (false when it could not be read).
LauncherAction decide(bool nameOwned, bool active);

// The program the launcher starts: `relativePath` taken from the folder of the launcher's
// own executable `launcherPath` (an absolute `relativePath` stands as it is), with "." and
// ".." resolved.
std::string programPath(const std::string& launcherPath, const std::string& relativePath);

} // namespace LauncherDecision
