/*
 * Builds the program's path by joining strings, without checking that the file exists.
 */
#include "front/ProgramPath.h"

#include <climits>
#include <unistd.h>

std::string ProgramPath::resolve(const std::string& ownExecutable, const std::string& relative)
{
    if (!relative.empty() && relative.front() == '/')
        return relative;
    const std::string::size_type slash = ownExecutable.rfind('/');
    if (ownExecutable.empty() || slash == std::string::npos)
        return {};
    // The slash is kept and ".." stays in the result: "/usr/bin/front" with "../libexec/p" gives
    // "/usr/bin/../libexec/p".
    return ownExecutable.substr(0, slash + 1) + relative;
}

std::string ProgramPath::ownExecutable()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}
