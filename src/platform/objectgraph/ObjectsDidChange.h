// The "objects did change" notification of a context, and a typed reading of it.
//
// When: a context posts it when processing its pending changes ends an event that changed
// anything (explicitly, before a save or fetch, at the end of the event, at the undo
// manager's checkpoints), and once more when `rollback` undoes changes. An event without
// a net change (a value set and set back, an object inserted and deleted again) posts
// nothing, and so does processing with nothing pending. Undo and redo: the objects a
// replay restores are reported together, once, when the replayed group's changes are
// processed (at the manager's checkpoint after the replay, or before the save that
// follows it), not once per object.
//
// How: on NotificationCenter::defaultCenter(), synchronously on the thread that processes
// the changes (the main thread for the main context, the context's own queue for a
// private-queue context), with the context (as `ManagedObjectContext*`) as the object.
// Observe one context by passing `static_cast<ManagedObjectContext*>(context)` as the
// object. Handlers may read and change objects: changes they make belong to the next
// event.
//
// What: the user info holds three `ObjectList`s (every key present, lists possibly
// empty), in the order the objects were first changed:
//   "inserted": objects that exist now and did not when the event began (new objects,
//               deletions undone, rolled-back deletions);
//   "updated":  objects that existed before and after and whose values (attributes or
//               relationships, inverse changes included) differ;
//   "deleted":  objects that existed when the event began and are deleted now (cascade
//               deletions included; insertions undone or rolled back).
#pragma once

#include "platform/NotificationCenter.h"
#include "platform/objectgraph/ManagedObject.h"

class ManagedObjectContext;

inline constexpr char kObjectsDidChangeNotification[] = "ManagedObjectContextObjectsDidChange";
inline constexpr char kInsertedObjectsKey[] = "inserted";
inline constexpr char kUpdatedObjectsKey[] = "updated";
inline constexpr char kDeletedObjectsKey[] = "deleted";

struct ObjectsDidChange
{
    ManagedObjectContext* context = nullptr;
    ObjectList inserted;
    ObjectList updated;
    ObjectList deleted;

    bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }

    // The contents of a posted notification; empty (no context) for another notification.
    static ObjectsDidChange fromNotification(const Notification& n)
    {
        ObjectsDidChange r;
        if (n.name != QLatin1String(kObjectsDidChangeNotification))
            return r;
        r.context = static_cast<ManagedObjectContext*>(const_cast<void*>(n.object));
        r.inserted = n.userInfo.value(QLatin1String(kInsertedObjectsKey)).value<ObjectList>();
        r.updated = n.userInfo.value(QLatin1String(kUpdatedObjectsKey)).value<ObjectList>();
        r.deleted = n.userInfo.value(QLatin1String(kDeletedObjectsKey)).value<ObjectList>();
        return r;
    }

    QVariantMap userInfo() const
    {
        return {{QLatin1String(kInsertedObjectsKey), QVariant::fromValue(inserted)},
                {QLatin1String(kUpdatedObjectsKey), QVariant::fromValue(updated)},
                {QLatin1String(kDeletedObjectsKey), QVariant::fromValue(deleted)}};
    }
};
