// What a task tree row asks of its table while it draws the drop arrow: the number of tiers
// of the dragged task's own subtree (1 for a task without subtasks, up to 3). The task
// tree's delegate answers it; a row outside a table has none and counts 0.
#pragma once

class DraggedTaskTiersSource
{
public:
    virtual ~DraggedTaskTiersSource() = default;
    virtual int draggedTaskNumberOfTiers() const = 0;
};
