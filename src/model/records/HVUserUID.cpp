/*
 * Reads the effective user's id and account name from the system, with the USER variable as
 * fallback when the lookup fails.
 */
#include "model/records/HVUserUID.h"

#include <QtGlobal>

#include <pwd.h>
#include <unistd.h>

#include <vector>

quint32 HVUserUID::getUserUID() { return quint32(::geteuid()); }

QString HVUserUID::fullUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report, hence the fixed size.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return qEnvironmentVariable("USER");
    const QString gecos = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "").section(QLatin1Char(','), 0, 0);
    return gecos.trimmed().isEmpty() ? QString::fromLocal8Bit(found->pw_name) : gecos.trimmed();
}
