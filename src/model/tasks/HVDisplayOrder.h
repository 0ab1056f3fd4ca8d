// Helpers of the operations that rebuild the display-order chain as a whole list.
#pragma once

#include <QList>

class HVCDTask;
class HVManagedObjectContext;

namespace HVDisplayOrder {

// Every task of the context in display order; tasks the chain does not reach (a broken
// chain) follow in fetch order, so each task stands in the list exactly once.
QList<HVCDTask*> currentOrder(HVManagedObjectContext* context);

// Links the tasks of `order` into one chain (the first without previous task, the last
// without next task), writing only the links that differ.
void relink(const QList<HVCDTask*>& order);

} // namespace HVDisplayOrder
