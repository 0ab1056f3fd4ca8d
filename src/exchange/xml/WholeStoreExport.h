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

} // namespace WholeStoreExport
