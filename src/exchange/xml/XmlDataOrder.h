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

#include <optional>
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
    // The order of a walk over the display-order chain from the first of `tasks` (which
    // repairs a chain with a circle), the tasks it does not meet after the others, as given.
    static QList<HVCDTask*> byWalkingTheChain(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context);
    QList<HVCDOrigin*> origins(QList<HVCDOrigin*> origins) const;
    static QList<HVCDTiming*> timings(QList<HVCDTiming*> timings);

private:
    // Where a task stands in the display-order chain: the line it lies on (counted from its
    // first task) and its place on that line.
    struct Place
    {
        qsizetype line = 0;
        qsizetype index = 0;
    };
    // Every task's place, read once from the chain; false when the chain is not a set of
    // sound lines (a link without its way back, a circle): each list is then ordered by
    // walking the chain from its first task, as the task model does.
    bool placeTasks() const;

    HVManagedObjectContext* m_context;
    QList<HVCDOrigin*> m_origins;
    QHash<const HVCDOrigin*, qsizetype> m_originIndex;
    mutable std::optional<QHash<const HVCDTask*, Place>> m_places;
    mutable bool m_placesRead = false;
};
