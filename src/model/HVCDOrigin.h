// Where tasks and timings were made: a device, a user account on it and a kind of source.
// Identified by device id, user id and kind; names and their change dates do not count.
#pragma once

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <optional>

class HVCDTask;
class HVCDTiming;
class HVManagedObjectContext;

class HVCDOrigin : public ManagedObject
{
public:
    // Kinds of source.
    enum Type : qint16 { ThisApplication = 0, OtherProduct = 1, CSVImport = 2, MobileEdition = 3 };
    // The name the task info shows for a kind.
    static QString nameOfType(qint16 type);

    QString udid() const { return stringValue("udid"); }
    void setUdid(const QString& v) { setValue("udid", v); }
    qint32 uid() const { return qint32(intValue("uid")); }
    void setUid(qint32 v) { setValue("uid", int(v)); }
    qint16 type() const { return qint16(intValue("type")); }
    void setType(qint16 v) { setValue("type", int(v)); }
    QString device() const { return stringValue("device"); }
    void setDevice(const QString& v) { setValue("device", v); }
    std::optional<Date> deviceNameChanged() const { return dateValue("deviceNameChanged"); }
    void setDeviceNameChanged(std::optional<Date> v);
    QString user() const { return stringValue("user"); }
    void setUser(const QString& v) { setValue("user", v); }
    std::optional<Date> userNameChanged() const { return dateValue("userNameChanged"); }
    void setUserNameChanged(std::optional<Date> v);

    QList<HVCDTask*> tasks() const;
    QList<HVCDTiming*> timings() const;

    // "udid//uid//type".
    QString uuid() const;
    bool isEqualToOrigin(const HVCDOrigin* other) const;

    // The origin of this device, this user and `type`; inserted when missing, duplicates merged.
    static HVCDOrigin* createOrGetOriginForThisDeviceAndThisUserWithType(qint16 type, HVManagedObjectContext* inContext);
    // Inserts a new origin of this device and this user (names from the user defaults or the system).
    static HVCDOrigin* createOriginForThisDeviceAndThisUserWithType(qint16 type, HVManagedObjectContext* inContext);
    static QList<HVCDOrigin*> getAllOriginsForThisDevice_inContext(HVManagedObjectContext* context);
    static QList<HVCDOrigin*> getAllOriginsForThisDeviceAndThisUser_inContext(HVManagedObjectContext* context);
    static QList<HVCDOrigin*> getAllOrigins_inContext(HVManagedObjectContext* context);
    // The origin named by imported data; an existing one keeps its own names and dates.
    static HVCDOrigin* createCoreDataOriginIfNecessaryWithDevice(const QString& device,
                                                                 std::optional<Date> andDeviceNameChanged,
                                                                 const QString& andUDID, const QString& andUser,
                                                                 std::optional<Date> andUserNameChanged, qint32 andUID,
                                                                 qint16 andType, HVManagedObjectContext* inContext);
    // Merges same origins into the first; returns it.
    static HVCDOrigin* consolidateOriginsWithSameUDIDUIDandType(const QList<HVCDOrigin*>& origins,
                                                                HVManagedObjectContext* inContext);
    // Merges every group of same origins; true when an origin was deleted. Does not save.
    static bool consolidateOrigins_inContext(HVManagedObjectContext* context);

    // The device name of this device's origins: "HVDeviceName", else the host name.
    static QString thisDeviceName();
    // The user name of this user's origins: "HVUserName", else the account's full name.
    static QString thisUserName();
    // Writes `name` into this device's origins whose device name differs (stamping the
    // change date); the user-name twin into this device's and this user's origins.
    static void writeDeviceName(const QString& name, HVManagedObjectContext* inContext);
    static void writeUserName(const QString& name, HVManagedObjectContext* inContext);
};
