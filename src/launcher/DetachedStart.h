// Starts a program detached from the launcher: in a session of its own, not a child the
// launcher must wait for, its standard input from /dev/null. The answer says whether the
// program itself started (a missing or unrunnable file is false), not only the fork.
#pragma once

#include <string>

namespace DetachedStart {

bool start(const std::string& program);

} // namespace DetachedStart
