// The preferences that travel with the data: the new-day hour and whether several timers
// may run at once. One record is meant to exist, the one whose uuid is "PREFERENCES";
// changes are saved at once and never enter the undo history.
#pragma once

#include "model/store/HVEntityProperty.h"
#include "model/store/HVModelSchema.h"

#include "platform/objectgraph/ManagedObject.h"

class HVManagedObjectContext;

class HVCDPreferences : public ManagedObject
{
public:
    static constexpr const char* kUUID = "PREFERENCES";

    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVModelSchema::model, HVEntity::Preferences};
        static inline const HVAttribute<qint32> newDay{entity, "newDay"};
        static inline const HVAttribute<bool> allowMultipleTimers{entity, "allowMultipleTimers"};
        static inline const HVAttribute<QString> uuid{entity, "uuid"};
    };

    // Read-only to callers: changed through setNewDayTo() / setAllowMultipleTimersTo().
    qint32 newDay() const { return Keys::newDay.get(this); }
    bool allowMultipleTimers() const { return Keys::allowMultipleTimers.get(this); }
    QString uuid() const { return Keys::uuid.get(this); }
    void setUuid(const QString& uuid) { Keys::uuid.set(this, uuid); }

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
