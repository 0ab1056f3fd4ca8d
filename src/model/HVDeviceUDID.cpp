/*
 * Derives an identifier for the machine and looks up the id and name of the user the process runs
 * as. The identifier comes from the override if one is set, else from a keyed hash of the machine
 * id, else from a network interface's hardware address. The derived value is worked out once per
 * process, while the override is asked on every call.
 */
#include "model/HVDeviceUDID.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QDir>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

QMutex s_overrideMutex;
std::optional<QString> s_override;

// The first non-loopback interface's hardware address, by interface name.
QString macAddressUDID()
{
    const QDir net(QStringLiteral("/sys/class/net"));
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name == QLatin1String("lo"))
            continue;
        QFile file(net.filePath(name + QStringLiteral("/address")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString address = QString::fromLatin1(file.readAll().trimmed());
        address.remove(QLatin1Char(':'));
        // A 6-byte hardware address leaves 12 hex digits once the colons are gone; other lengths
        // and the all-zero address move on to the next interface.
        if (address.size() == 12 && address != QLatin1String("000000000000"))
            return address.toLower();
    }
    return QString();
}

QString systemUDID()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.readAll().trimmed();
            if (!id.isEmpty())
                return HVDeviceUDID::udidFromMachineId(id);
        }
    }
    return macAddressUDID();
}

} // namespace

QString HVDeviceUDID::udidFromMachineId(const QByteArray& machineId)
{
    // The machine id is the message and the fixed text the key. Six bytes of the result make 12
    // lowercase hex digits, the form macAddressUDID() returns; changing the key or the length
    // changes every identifier.
    const QByteArray mac = QMessageAuthenticationCode::hash(machineId, QByteArrayLiteral("Horavant device identity"),
                                                            QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.left(6).toHex());
}

QString HVDeviceUDID::getDeviceUDID()
{
    {
        QMutexLocker lock(&s_overrideMutex);
        if (s_override)
            return *s_override;
    }
    // Initialised on the first call without an override, which C++ makes thread-safe. An empty
    // result is kept too.
    static const QString s_udid = systemUDID();
    return s_udid;
}

void HVDeviceUDID::setOverrideForTesting(std::optional<QString> udid)
{
    QMutexLocker lock(&s_overrideMutex);
    s_override = std::move(udid);
}

QString HVDeviceUDID::localizedHostName() { return QSysInfo::machineHostName(); }

quint32 HVUserUID::getUserUID() { return quint32(::geteuid()); }

QString HVUserUID::fullUserName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it knows no limit, hence the fallback size. The buffer must outlive
    // the reads below, since the strings of the entry point into it.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return qEnvironmentVariable("USER");
    // The full name is the part before the first comma; if it is blank, the login name stands in.
    const QString gecos = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "").section(QLatin1Char(','), 0, 0);
    return gecos.trimmed().isEmpty() ? QString::fromLocal8Bit(found->pw_name) : gecos.trimmed();
}
