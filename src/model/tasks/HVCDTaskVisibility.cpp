// The two visibility flags of the task lists (shown in the task tree, shown in the menu-bar
// panel): repairs by tier and by majority, and the snapshot of selection and visibility that
// the application undo manager keeps across an undo or redo.
#include "model/tasks/HVCDTask.h"

#include "model/store/HVManagedObjectContext.h"

#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

namespace {

using Getter = bool (HVCDTask::*)() const;
using Setter = void (HVCDTask::*)(bool);

struct Flag
{
    Getter get;
    Setter set;
    quint64 (HVCDTask::*visibleChildren)() const;
};

const Flag kDataSelection{&HVCDTask::isVisibleInDataSelection, &HVCDTask::setIsVisibleInDataSelection,
                          &HVCDTask::numberOfVisibleInDataSelectionChildrenIgnoringArchivedState};
const Flag kMenuBar{&HVCDTask::isVisibleInMenuBar, &HVCDTask::setIsVisibleInMenuBar,
                    &HVCDTask::numberOfVisibleInMenuBarChildrenIgnoringSearchTerm};

// Writes the flag only where it differs; true when it wrote.
bool put(HVCDTask* task, const Flag& flag, bool value)
{
    if ((task->*flag.get)() == value)
        return false;
    (task->*flag.set)(value);
    return true;
}

// The tier rule under every top-level task; true when a flag was written or a task lifted.
bool fixByTiers(HVManagedObjectContext* context, const Flag& flag)
{
    bool changed = false;
    for (HVCDTask* top : HVCDTask::getAllTier1CoreDataTasks_inContext(context)) {
        changed |= put(top, flag, true);
        const QList<HVCDTask*> children = top->childTasks();
        if ((top->*flag.visibleChildren)() > 0) {
            for (HVCDTask* child : children) {
                changed |= put(child, flag, true);
                const bool showGrandchildren = (child->*flag.visibleChildren)() > 0;
                for (HVCDTask* grandchild : child->childTasks()) {
                    changed |= put(grandchild, flag, showGrandchildren);
                    changed |= grandchild->convertDescendantsToSiblings();
                }
            }
        } else {
            for (HVCDTask* child : children) {
                for (HVCDTask* grandchild : child->childTasks()) {
                    changed |= put(grandchild, flag, false);
                    changed |= grandchild->convertDescendantsToSiblings();
                }
            }
        }
    }
    return changed;
}

void fixByMajority(HVCDTask* task, const Flag& flag)
{
    const QList<HVCDTask*> children = task->childTasks();
    const quint64 n = quint64(children.size());
    if (n == 0)
        return;
    const quint64 v = (task->*flag.visibleChildren)();
    if (v != n && v != 0 && v < n - v) {
        for (HVCDTask* descendant : task->getDescendantTasks())
            put(descendant, flag, false);
        return;
    }
    if (v != n && v != 0) {
        for (HVCDTask* child : children)
            put(child, flag, true);
    }
    for (HVCDTask* child : children)
        fixByMajority(child, flag);
}

bool isValidCode(qint64 code)
{
    const qint64 hundreds = code / 100;
    const qint64 tens = (code / 10) % 10;
    const qint64 units = code % 10;
    return code >= 0 && code <= 111 && hundreds <= 1 && tens <= 1 && units <= 1;
}

} // namespace

void HVCDTask::fixDataSelectionVisibilitiesOfDescendants() { fixByMajority(this, kDataSelection); }
void HVCDTask::fixMenuBarVisibilitiesOfDescendants() { fixByMajority(this, kMenuBar); }

void HVCDTask::fixDataSelectionVisibilities_inContext(HVManagedObjectContext* context)
{
    fixByTiers(context, kDataSelection);
}

bool HVCDTask::fixMenuBarVisibilities_inContext(HVManagedObjectContext* context)
{
    return fixByTiers(context, kMenuBar);
}

void HVCDTask::fixVisibilitiesSpecial_inContext(HVManagedObjectContext* context)
{
    for (HVCDTask* top : getAllTier1CoreDataTasks_inContext(context)) {
        put(top, kDataSelection, true);
        put(top, kMenuBar, true);
        top->fixDataSelectionVisibilitiesOfDescendants();
        top->fixMenuBarVisibilitiesOfDescendants();
    }
}

// ---- Snapshot -------------------------------------------------------------------------------

HVCDTask::SelectionSnapshot HVCDTask::getSelectionAndVisibilityOfAllTasks_inContext(HVManagedObjectContext* context)
{
    // The hundreds digit is the stored selection flag itself, not what the selection state
    // shows as selected: restoring it must give the user's flags back whatever the state.
    SelectionSnapshot snapshot;
    for (const HVCDTask* task : getAllTasks_inContext(context)) {
        snapshot.insert(task->uuid(), (task->taskIsSelected() ? 100 : 0) + (task->isVisibleInDataSelection() ? 10 : 0)
                                          + (task->isVisibleInMenuBar() ? 1 : 0));
    }
    return snapshot;
}

bool HVCDTask::setSelectionAndVisibilityOfTasks(const SelectionSnapshot& snapshot, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return false;
    inContext->processPendingChanges();
    bool selectionChanged = false;
    {
        UndoRegistrationDisabler disabler(inContext->undoManager());
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            HVCDTask* task = getCoreDataTaskWithUUID(it.key(), inContext);
            const qint64 code = it.value();
            if (!task || !isValidCode(code))
                continue;
            if (task->taskIsSelected() != (code >= 100)) {
                task->setTaskIsSelected(code >= 100);
                selectionChanged = true;
            }
            put(task, kDataSelection, (code / 10) % 10 == 1);
            put(task, kMenuBar, code % 10 == 1);
        }
        fixVisibilitiesSpecial_inContext(inContext);
        inContext->saveThroughDelegate();
        // Registered now, while registration is off, so the restore never becomes an undo step.
        inContext->processPendingChanges();
    }
    return selectionChanged;
}
