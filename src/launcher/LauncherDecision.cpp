/*
 * Holds the launcher's rules as functions of their arguments alone; neither touches the bus or the
 * disk.
 */
#include "launcher/LauncherDecision.h"

#include <filesystem>

namespace LauncherDecision {

LauncherAction decide(bool nameOwned, bool active)
{
    if (!nameOwned)
        return LauncherAction::StartProgram;
    return active ? LauncherAction::Nothing : LauncherAction::Activate;
}

std::string programPath(const std::string& launcherPath, const std::string& relativePath)
{
    const std::filesystem::path relative(relativePath);
    if (relative.is_absolute())
        return relative.lexically_normal().string();
    // Normalised as text, so links are not followed: "/usr/bin/launcher" with "../libexec/p" gives
    // "/usr/libexec/p".
    return (std::filesystem::path(launcherPath).parent_path() / relative).lexically_normal().string();
}

} // namespace LauncherDecision
