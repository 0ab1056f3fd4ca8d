// Where tasks and timings were made: a device, a user account on it and a kind of source.
// Identified by device id, user id and kind; names and their change dates do not count.
#pragma once

#include "model/store/HVEntityProperty.h"
#include "model/store/HVModelSchema.h"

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

    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVModelSchema::model, HVEntity::Origin};
        static inline const HVAttribute<QString> udid{entity, "udid"};
        static inline const HVAttribute<qint32> uid{entity, "uid"};
        static inline const HVAttribute<qint16> type{entity, "type"};
        static inline const HVAttribute<QString> device{entity, "device"};
        static inline const HVAttribute<std::optional<Date>> deviceNameChanged{entity, "deviceNameChanged"};
        static inline const HVAttribute<QString> user{entity, "user"};
        static inline const HVAttribute<std::optional<Date>> userNameChanged{entity, "userNameChanged"};
        static inline const HVToMany<HVCDTask> tasks{entity, "tasks"};
        static inline const HVToMany<HVCDTiming> timings{entity, "timings"};
    };

    QString udid() const { return Keys::udid.get(this); }
    void setUdid(const QString& v) { Keys::udid.set(this, v); }
    qint32 uid() const { return Keys::uid.get(this); }
    void setUid(qint32 v) { Keys::uid.set(this, v); }
    qint16 type() const { return Keys::type.get(this); }
    void setType(qint16 v) { Keys::type.set(this, v); }
    QString device() const { return Keys::device.get(this); }
    void setDevice(const QString& v) { Keys::device.set(this, v); }
    std::optional<Date> deviceNameChanged() const { return Keys::deviceNameChanged.get(this); }
    void setDeviceNameChanged(std::optional<Date> v) { Keys::deviceNameChanged.set(this, v); }
    QString user() const { return Keys::user.get(this); }
    void setUser(const QString& v) { Keys::user.set(this, v); }
    std::optional<Date> userNameChanged() const { return Keys::userNameChanged.get(this); }
    void setUserNameChanged(std::optional<Date> v) { Keys::userNameChanged.set(this, v); }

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
