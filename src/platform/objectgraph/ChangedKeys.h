// Which keys of an object changed since the last save, without their values: the keys
// ManagedObject::changedValues() holds. A to-many set is told changed from its change
// record, as hasChanges() tells it, so a set changed before anybody read it stays unread
// (a task's timings after the first timing added in a session: the save's analysis needs
// to know that they changed, not which they are).
#pragma once

#include <QStringList>

class ManagedObject;

QStringList changedKeysOf(const ManagedObject* object);
