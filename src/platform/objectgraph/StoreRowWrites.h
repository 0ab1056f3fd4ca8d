// The rows of a save's new objects, written straight from the objects' values.
#pragma once

#include <QtGlobal>

#include <vector>

class ManagedObject;
struct CoordinatorPrivate;
struct StoreError;

struct NewRow
{
    qint64 pk;
    ManagedObject* object;
};

// Inserts one row per object (each given with its key; none has a row yet): the objects are taken
// table by table and in key order within a table, each table's statement prepared once and
// its values bound from the objects' stored values as they are (no conversion through a
// generic value), written exactly as a row of the generic writes would be. The caller holds
// the coordinator's mutex inside an open transaction. False with `error` set when a row could
// not be written; the order of `rows` is changed.
bool writeNewRows(CoordinatorPrivate* c, std::vector<NewRow>& rows, StoreError* error);
