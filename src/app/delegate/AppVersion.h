// This build's numbers. The bundle version is what the launch compares with the version of
// the last run ("HVVersion"): raise it with every release, never lower it.
#pragma once

#include <QtGlobal>

namespace AppVersion {

// The build's version number (the launch refuses to run after a newer build).
inline constexpr qint64 kBundleVersion = 1600;

// The operating system's minor version as the shared defaults record it ("HVSystemVersion").
// The code that reads it chose between old and new system behaviour; this system always
// takes the newest branches.
inline constexpr qint64 kSystemMinorVersion = 16;

} // namespace AppVersion
