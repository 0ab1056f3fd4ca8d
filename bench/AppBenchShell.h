// The application delegate of the app-level benchmarks, opened on the shared benchmark
// store's file (1,000 tasks, 100,000 timings).
#pragma once

#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "model/queries/HVModes.h"
#include "model/records/HVUserDefaults2.h"
#include "model/tasks/HVCDTask.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace ModelBench {

// Points the application's folders at `root` (the caller's temporary folder), opens the
// delegate's store stack on the shared store and loads the preferences. Any failure ends
// the benchmark at once: a figure measured on a half-open store means nothing.
inline void openDelegateOnBenchStore(AppDelegate& delegate, const QString& root)
{
    AppPaths::setRootForTesting(root);
    ModelBenchStore& store = sharedStore();
    delegate.setTerminator([](int) { std::abort(); });
    if (!delegate.buildStoreStack(store.storePath()))
        std::abort();
    delegate.loadPreferences();
}

// An application delegate opened on the shared store, its folders in a temporary home of
// its own; each benchmark then readies the tasks it needs.
struct BenchApp
{
    QTemporaryDir home;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>();

    BenchApp() { openDelegateOnBenchStore(*delegate, home.path()); }
};

// Every task of the open store shown in the main window's tree (visible, not archived;
// with `deselect`, none of them selected either), all tasks listed, the selection state
// `state`; saved, so that the tree loads them all.
inline void showEveryTaskInTheTree(AppDelegate& delegate, HVSelectionState state, bool deselect)
{
    HVManagedObjectContext* context = delegate.managedObjectContext();
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context)) {
        task->setIsVisibleInDataSelection(true);
        task->setIsArchived(false);
        if (deselect)
            task->setTaskIsSelected(false);
    }
    delegate.saveContext(context);
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    HVUserDefaults2::setSelectionState(state);
}

// Every task of the open store listed in the menu-bar panel (visible there, not archived),
// saved so that the panel loads them all.
inline void listEveryTaskInThePanel(AppDelegate& delegate)
{
    HVManagedObjectContext* context = delegate.managedObjectContext();
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context)) {
        task->setIsVisibleInMenuBar(true);
        task->setIsArchived(false);
    }
    delegate.saveContext(context);
}

// Moves the shared store's clock by `seconds` (running what fell due), then turns the
// event loop.
inline void turn(double seconds = 0.0)
{
    sharedStore().clock().advance(seconds);
    QCoreApplication::processEvents();
}

} // namespace ModelBench
