// What a file of the XML data format will hold, in the order it will stand: the origins,
// and the task tree with each task's origins, timings and children. The whole-store
// export and the export of a selection make a plan (they decide which records and in which
// order); writeXmlData() writes any plan. The records are read when the plan is written,
// so a plan is written while its context and snapshot are still there.
// The orders both exports use are XmlDataOrder's. The plans are plain data, with the
// function that writes them.
#pragma once

#include "exchange/xml/XmlDataWriter.h"

#include <QList>

class HVCDOrigin;
class HVCDTask;
class HVCDTiming;

struct XmlTaskPlan
{
    HVCDTask* task = nullptr;
    QList<HVCDOrigin*> origins;
    QList<HVCDTiming*> timings;
    // The task gets a "childTasks" element (with the children below, possibly none).
    bool hasChildTasks = false;
    QList<XmlTaskPlan> children;
};

struct XmlDataPlan
{
    QList<HVCDOrigin*> origins;
    QList<XmlTaskPlan> tasks;
};

// With a sink, the bytes go there (XmlDataWriter).
XmlDataDocument writeXmlData(const XmlDataPlan& plan, XmlDataSink* sink = nullptr);
