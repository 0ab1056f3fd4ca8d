#include "model/records/HVDeviceUDID.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QDir>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// A host-name service that does not answer at once is not waited for long.
constexpr int kHostNameTimeoutMs = 500;

QMutex s_overrideMutex;
std::optional<QString> s_override;

// Whether a system bus may be there to ask: its address is set, or its socket is at the
// standard place. Without one (a container, a build machine) the bus is not tried at all,
// which would start Qt's bus thread for nothing.
bool systemBusMayBeThere()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        return true;
    return QFile::exists(QStringLiteral("/run/dbus/system_bus_socket"))
        || QFile::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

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
    static const QString s_udid = systemUDID();
    return s_udid;
}

void HVDeviceUDID::setOverrideForTesting(std::optional<QString> udid)
{
    QMutexLocker lock(&s_overrideMutex);
    s_override = std::move(udid);
}

QString HVDeviceUDID::localizedHostName()
{
    // The name the user gave the computer (hostnamed's PrettyHostname), else its host name.
    if (!systemBusMayBeThere())
        return QSysInfo::machineHostName();
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
        const QDBusMessage reply = bus.call(get, QDBus::Block, kHostNameTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString pretty = reply.arguments().constFirst().value<QDBusVariant>().variant().toString().trimmed();
            if (!pretty.isEmpty())
                return pretty;
        }
    }
    return QSysInfo::machineHostName();
}

