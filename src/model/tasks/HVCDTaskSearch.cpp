// The menu-bar search flags and the top-level visibility of the menu-bar list.
#include "model/tasks/HVCDTask.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"

#include "platform/objectgraph/Predicate.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

#include <QSet>

using namespace pred;

namespace {

// Several words: every word in the task's, its parent's or its grandparent's name, case
// and diacritics ignored. One word: the task's own name, case ignored.
Predicate searchPredicate(const QString& text)
{
    const QStringList words = text.split(u' ');
    // An empty word (an empty text, or two blanks in a row) is contained in no name.
    if (words.contains(QString()))
        return Predicate::falsePredicate();
    if (words.size() == 1)
        return key("taskName").contains(text, StringCompare::CaseInsensitive);
    Predicate all;
    for (const QString& word : words) {
        const Predicate inPath = key("taskName").contains(word, StringCompare::CaseDiacriticInsensitive)
            || key("parentTask.taskName").contains(word, StringCompare::CaseDiacriticInsensitive)
            || key("parentTask.parentTask.taskName").contains(word, StringCompare::CaseDiacriticInsensitive);
        all = all.isEmpty() ? inPath : (all && inPath);
    }
    return all;
}

// Gives every task the search flag exactly when it is in `marked`, outside the undo
// history. Only flags that change are written.
void applySearchFlags(const QSet<HVCDTask*>& marked, HVManagedObjectContext* context)
{
    context->processPendingChanges();
    {
        UndoRegistrationDisabler disabler(context->undoManager());
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context)) {
            const bool flag = marked.contains(task);
            if (task->isVisibleDuringSearch() != flag)
                task->setIsVisibleDuringSearch(flag);
        }
        context->processPendingChanges();
    }
}

} // namespace

void HVCDTask::setTasksContainingStringAndAncestorsVisibleDuringSearchAndHideOthers(const QString& text,
                                                                                    HVManagedObjectContext* inContext)
{
    if (!inContext)
        return;
    QSet<HVCDTask*> marked;
    for (HVCDTask* match : getCoreDataTasksUsingFetchPredicate(searchPredicate(text), inContext)) {
        // The list hides archived tasks: their ancestors would be listed for nothing shown.
        if (match->isArchived())
            continue;
        marked.insert(match);
        if (HVCDTask* parent = match->parentTask()) {
            marked.insert(parent);
            if (HVCDTask* grandparent = parent->parentTask())
                marked.insert(grandparent);
        }
    }
    applySearchFlags(marked, inContext);
}

void HVCDTask::setLeafTasksContainingStringInFullTaskNameVisibleDuringSearchAndHideOthers(
    const QString& text, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return;
    QSet<HVCDTask*> marked;
    for (HVCDTask* match : getCoreDataTasksUsingFetchPredicate(searchPredicate(text), inContext)) {
        if (!match->hasChildren())
            marked.insert(match);
        for (HVCDTask* child : match->childTasks()) {
            if (!child->hasChildren())
                marked.insert(child);
            for (HVCDTask* grandchild : child->childTasks())
                if (!grandchild->hasChildren())
                    marked.insert(grandchild);
        }
    }
    applySearchFlags(marked, inContext);
}

void HVCDTask::setAllTier1TasksVisibleInMenuBar_inContext(HVManagedObjectContext* context)
{
    for (HVCDTask* task : getAllTier1CoreDataTasks_inContext(context))
        task->setIsVisibleInMenuBar(true);
}

void HVCDTask::setAllTier1TasksVisibleInMenuBarAndHideOthers_inContext(HVManagedObjectContext* context)
{
    for (HVCDTask* task : getAllTasks_inContext(context))
        task->setIsVisibleInMenuBar(task->parentTask() == nullptr);
}
