// The analysis that runs just before each save of the main context: it sorts what the save
// will insert, update and delete into the change state (affected tasks, dirty flags), and
// does the work the data model leaves to the save: a timing set whose timings changed is
// recalculated, or deleted when it has none left, and a deleted task leaves the considered
// tasks. Main thread, main context; touches no view.
#pragma once

#include "app/store/ChangeState.h"
#include "model/queries/HVModes.h"
#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

class ConsideredTasksInterface;

struct SaveAnalysisInputs
{
    Date now;
    bool mainWindowIsOpen = false;
    // The selection state of the task tree.
    HVSelectionState selectionState = HVSelectionState::NoTask;
    // The considered tasks, while the main window has them; may be null.
    ConsideredTasksInterface* consideredTasks = nullptr;
};

namespace SaveAnalysis {

// Adds what the three lists of a pending save changed to `state`. Objects of entities the
// refresh does not follow are ignored; a missing task is never recorded.
void processInsertedObjects(ChangeState& state, const ObjectList& inserted, const ObjectList& andDeletedObjects,
                            const ObjectList& andUpdatedObjects, const SaveAnalysisInputs& inputs);

// A rounding code that rounds (type 1-3 with minutes): above 100. The analysis and the
// recount of the rounding flag (anyTaskHasRoundingEnabled) use the same threshold.
bool roundingCodeRounds(qint64 code);

} // namespace SaveAnalysis
