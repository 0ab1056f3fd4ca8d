#include "model/records/HVCDPreferences.h"
#include "platform/UndoRegistrationDisabler.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"

#include <QDebug>

namespace {

using namespace pred;

QList<HVCDPreferences*> namedRecords(HVManagedObjectContext* context, StoreError* error = nullptr)
{
    return context->fetch<HVCDPreferences>(HVEntity::Preferences, key("uuid") == QString(HVCDPreferences::kUUID), {},
                                           error);
}

// Writes one stored value of the record in use (made when missing) outside the undo
// history, and saves.
void writePreference(HVManagedObjectContext* context, const QString& key, const QVariant& value)
{
    StoreError error;
    const QList<HVCDPreferences*> found = namedRecords(context, &error);
    if (found.isEmpty() && error) {
        // The record may exist in what could not be read: no second one (the read error
        // has gone to the application).
        qWarning().noquote() << "The preference" << key << "is not written: the preferences could not be read:"
                             << error.message;
        return;
    }
    context->processPendingChanges();
    UndoRegistrationDisabler noUndo(context->undoManager());
    HVCDPreferences* record = found.isEmpty()
        ? context->insertNew<HVCDPreferences>(HVEntity::Preferences)
        : found.first();
    record->willChangeValueForKey(key);
    record->setPrimitiveValue(key, value);
    record->didChangeValueForKey(key);
    context->processPendingChanges();
    context->saveThroughDelegate();
}

} // namespace

HVCDPreferences* HVCDPreferences::getPreferences_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return nullptr;
    StoreError error;
    const QList<HVCDPreferences*> found = namedRecords(context, &error);
    if (!found.isEmpty())
        return found.first();
    if (error) {
        // A failed fetch is not an absence: no new record over one that could not be read
        // (the read error has gone to the application).
        qWarning().noquote() << "No preferences record: the preferences could not be read:" << error.message;
        return nullptr;
    }
    context->processPendingChanges();
    HVCDPreferences* record = nullptr;
    {
        UndoRegistrationDisabler noUndo(context->undoManager());
        record = context->insertNew<HVCDPreferences>(HVEntity::Preferences);
        context->processPendingChanges();
        context->saveThroughDelegate();
    }
    return record;
}

HVCDPreferences* HVCDPreferences::getPreferencesWithUUID(const QString& uuid, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return nullptr;
    return inContext->fetchLast<HVCDPreferences>(HVEntity::Preferences, key("uuid") == uuid);
}

bool HVCDPreferences::isMultipleTimersAllowed_inContext(HVManagedObjectContext* context)
{
    HVCDPreferences* record = getPreferences_inContext(context);
    return record && record->allowMultipleTimers();
}

void HVCDPreferences::setAllowMultipleTimersTo(bool allowed, HVManagedObjectContext* inContext)
{
    if (inContext)
        writePreference(inContext, Keys::allowMultipleTimers.key(), allowed);
}

void HVCDPreferences::setNewDayTo(qint32 hour, HVManagedObjectContext* inContext)
{
    if (inContext)
        writePreference(inContext, Keys::newDay.key(), int(hour));
}

bool HVCDPreferences::fixPreferences_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return false;
    const QList<HVCDPreferences*> all = context->fetch<HVCDPreferences>(HVEntity::Preferences);
    if (all.isEmpty())
        return false;
    if (all.size() == 1) {
        if (all.first()->uuid() == kUUID)
            return false;
        all.first()->setUuid(kUUID);
        return true;
    }
    const QList<HVCDPreferences*> named = namedRecords(context);
    const QList<HVCDPreferences*> others = context->fetch<HVCDPreferences>(
        HVEntity::Preferences, key("uuid") != QString(kUUID), {{QStringLiteral("uuid"), true}});
    if (named.size() >= 2 || others.isEmpty())
        return false;
    if (named.size() == 1)
        context->deleteObject(named.first());
    HVCDPreferences* kept = others.first();
    // Each surplus record is deleted itself: looking it up again by its uuid could hit the
    // kept record, or miss one of two records that share a uuid.
    for (qsizetype i = 1; i < others.size(); ++i)
        context->deleteObject(others.at(i));
    kept->setUuid(kUUID);
    return true;
}
