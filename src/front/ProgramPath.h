// Where the command-line front finds the program it hands every other line to: a fixed path
// relative to the front's own executable as the kernel names it (/proc/self/exe, links
// resolved), never through PATH, argv[0] or the environment, which a caller sets.
#pragma once

#include <string>

namespace ProgramPath {

// `relative` (HV_FRONT_PROGRAM, e.g. "../libexec/horavant/horavant") from the folder of
// `ownExecutable`; an absolute `relative` stands as it is. Empty when `ownExecutable` is
// empty or has no folder.
std::string resolve(const std::string& ownExecutable, const std::string& relative);

// The front's own executable from /proc/self/exe; empty when the kernel does not say.
std::string ownExecutable();

} // namespace ProgramPath
