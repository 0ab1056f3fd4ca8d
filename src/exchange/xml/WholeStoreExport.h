// The whole store as one file of the XML data format (what a backup holds): every origin
// of the store; every task without a parent, each with its timings and, down to the third
// tier, its children. A task the data model should not have (a fourth tier) is not
// written. Orders: XmlDataPlan.h. Reads the context it is given and changes nothing in the
// store (the display-order sort may repair a looping chain in the context, unsaved).
#pragma once

#include "exchange/xml/XmlDataPlan.h"

class HVManagedObjectContext;

namespace WholeStoreExport {

XmlDataPlan plan(HVManagedObjectContext* context);
// With a sink, the bytes go there (XmlDataWriter).
XmlDataDocument document(HVManagedObjectContext* context, XmlDataSink* sink = nullptr);
// The same document (the same bytes) with the timings read from the store task by task
// and written as they are read (ManagedObjectContext::readStoreRows), never as objects:
// the context holds the origins and tasks only, so what a whole store's file costs in
// memory is one task's timings. It reads the store, not the context: for a fresh context
// inside a StoreSnapshot (a backup). False in `readFailed` when a read failed (the
// context's lastReadError tells).
XmlDataDocument stream(HVManagedObjectContext* context, XmlDataSink* sink, bool* readFailed = nullptr);

} // namespace WholeStoreExport
