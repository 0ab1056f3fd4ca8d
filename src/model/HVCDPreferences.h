// The preferences that travel with the data: the new-day hour and whether several timers
// may run at once. One record is meant to exist, the one whose uuid is "PREFERENCES";
// changes are saved at once and never enter the undo history.
#pragma once

#include "platform/objectgraph/ManagedObject.h"

class HVManagedObjectContext;

class HVCDPreferences : public ManagedObject
{
public:
    static constexpr const char* kUUID = "PREFERENCES";

    qint32 newDay() const { return qint32(intValue("newDay")); }
    // Read-only to callers: changed through setAllowMultipleTimersTo() / setNewDayTo().
    bool allowMultipleTimers() const { return boolValue("allowMultipleTimers"); }
    QString uuid() const { return stringValue("uuid"); }
    void setUuid(const QString& uuid) { setValue("uuid", uuid); }

    // The record in use, created (and saved through the context's delegate) when missing.
    static HVCDPreferences* getPreferences_inContext(HVManagedObjectContext* context);
    // The last record whose uuid equals `uuid`, or nullptr.
    static HVCDPreferences* getPreferencesWithUUID(const QString& uuid, HVManagedObjectContext* inContext);
    static bool isMultipleTimersAllowed_inContext(HVManagedObjectContext* context);
    // Both write outside the undo history and save at once.
    static void setAllowMultipleTimersTo(bool allowed, HVManagedObjectContext* inContext);
    static void setNewDayTo(qint32 hour, HVManagedObjectContext* inContext);
    // Leaves exactly one record named "PREFERENCES" where it can; true when it changed something.
    static bool fixPreferences_inContext(HVManagedObjectContext* context);
};
