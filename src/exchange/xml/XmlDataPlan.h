// What a file of the XML data format will hold, in the order it will stand: the origins,
// and the task tree with each task's origins, timings and children. The whole-store
// export and the export of a selection make a plan (they decide which records and in which
// order); writeXmlData() writes any plan. The records are read when the plan is written,
// so a plan is written while its context and snapshot are still there.
//
// The orders both exports use:
//   - tasks in display order; a task the display-order chain does not reach follows the
//     reached ones (in the order given) instead of being left out of the file;
//   - origins (of the file and of each task) in the order the store returns them;
//   - timings by start date, then end date, then uuid (a missing date first).
#pragma once

#include "exchange/xml/XmlDataWriter.h"

#include <QHash>
#include <QList>

class HVCDOrigin;
class HVCDTask;
class HVCDTiming;
class HVManagedObjectContext;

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

// The orders above.
class XmlDataOrder
{
public:
    // Takes the store's origins in their order.
    explicit XmlDataOrder(HVManagedObjectContext* context);

    const QList<HVCDOrigin*>& allOrigins() const { return m_origins; }
    QList<HVCDTask*> tasks(const QList<HVCDTask*>& tasks) const;
    QList<HVCDOrigin*> origins(QList<HVCDOrigin*> origins) const;
    static QList<HVCDTiming*> timings(QList<HVCDTiming*> timings);

private:
    HVManagedObjectContext* m_context;
    QList<HVCDOrigin*> m_origins;
    QHash<const HVCDOrigin*, qsizetype> m_originIndex;
};
