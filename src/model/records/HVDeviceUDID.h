// The identity of this device as origins record it: 12 lower-case hexadecimal digits,
// derived from /etc/machine-id through a keyed hash (so the machine id itself never
// leaves the machine), else from the first non-loopback network interface's hardware
// address. Null when neither can be read.
#pragma once

#include <QString>

#include <optional>

class HVDeviceUDID
{
public:
    HVDeviceUDID() = delete;

    static QString getDeviceUDID();
    // The stand-in for a platform serial number: none on this system.
    static QString serialNumber() { return QString(); }
    // The computer's name, as origins show it by default: the pretty host name the user gave
    // it (org.freedesktop.hostname1 on the system bus), else its host name. The one place
    // the model and the preferences take it from.
    static QString localizedHostName();

    // The identity derived from a machine id (exposed for tests).
    static QString udidFromMachineId(const QByteArray& machineId);
    // Tests pin the identity; std::nullopt restores the system's.
    static void setOverrideForTesting(std::optional<QString> udid);
};

