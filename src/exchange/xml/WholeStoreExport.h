// The whole store as one file of the XML data format (what a backup holds): every origin
// of the store; every task without a parent, each with its timings and, down to the third
// tier, its children. A task the data model should not have (a fourth tier) is not
// written. Orders: XmlDataPlan.h. Reads the context it is given and changes nothing in the
// store (the display-order sort may repair a looping chain in the context, unsaved).
#pragma once

#include "exchange/xml/XmlDataPlan.h"

#include <QtGlobal>

class HVManagedObjectContext;

namespace WholeStoreExport {

XmlDataPlan plan(HVManagedObjectContext* context);
// With a sink, the bytes go there (XmlDataWriter).
XmlDataDocument document(HVManagedObjectContext* context, XmlDataSink* sink = nullptr);
// The same document (the same bytes) with the timings read from the store as rows, never
// as objects (ManagedObjectContext::readAllStoreRows): the context holds the origins and
// tasks only. The timings are read in passes over the whole table, each taking the
// timings of the tasks next in the file as long as they number at most `timingsAPass`
// (a task with more takes a pass of its own), kept compactly until written; so what a
// whole store's file costs in memory is bounded (some 32 MB at the default) and a
// history of up to that many timings is read in one pass. It reads the store, not the
// context: for a fresh context inside a StoreSnapshot (a backup), which also makes the
// passes read one state. False in `readFailed` when a read failed (the context's
// lastReadError tells).
constexpr qint64 kTimingsAPass = 320 * 1024;
XmlDataDocument stream(HVManagedObjectContext* context, XmlDataSink* sink, bool* readFailed = nullptr,
                       qint64 timingsAPass = kTimingsAPass);

} // namespace WholeStoreExport
