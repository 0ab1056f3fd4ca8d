// The orders the exports of the XML data format put their records in:
//   - tasks in display order; a task the display-order chain does not reach follows the
//     reached ones (in the order given) instead of being left out of the file;
//   - origins (of the file and of each task) in the order the store returns them;
//   - timings by start date, then end date, then uuid (a missing date first); equal ones
//     in the order given.
// Reads the records through the context it is given, on that context's thread.
#pragma once

#include <QHash>
#include <QList>

#include <vector>

#include "exchange/xml/XmlDataWriter.h"

class HVCDOrigin;
class HVCDTask;
class HVCDTiming;
class HVManagedObjectContext;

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
