// The end shared by the CSV import and the XML import and restore: the private child context
// that read a file is pushed into the main context and the main context is saved durably.
//
// - The child works out its changes on its own thread; the push into the main context, the
//   durable save and, on a failure, the roll-back run in ONE call on the main thread, so no
//   other work of the main thread (a timer toggle, an edit, the tick) lands between the
//   push and the save: the store is written in one transaction holding the import alone.
// - An import is one undo group named `undoActionName`; a restore registers nothing and
//   empties the history once it is saved.
// - A failed push or save rolls the main context back and drops the import's undo group:
//   store, main context and history stay as they were.
// `pushAndSave` runs on the child's thread (inside the child's perform).
#pragma once

#include <QString>

#include <functional>
#include <memory>

class AppDelegate;
class HVManagedObjectContext;

namespace ImportCommit {

struct Outcome
{
    bool saved = false;
    QString detail;    // why it failed, for the log
    double pushMs = 0; // from the child's save to the end of the push (wall)
    double saveMs = 0; // the main context's durable save (wall)
};

// Where an import's time went (wall, ms), for the benchmarks: the read on the child's thread
// (the XML import's; the CSV import's read is its row pass), the repairs there, the push
// into the main context, the save there, and the run's end on the main thread.
struct Phases
{
    double readMs = 0;
    double repairMs = 0;
    double pushMs = 0;
    double saveMs = 0;
    double endMs = 0;
};

enum class History { OneUndoStep, Cleared };

// `beforePush` (may be empty) runs on the main thread in the same call, ahead of the push.
Outcome pushAndSave(AppDelegate& delegate, HVManagedObjectContext* child, History history,
                    const QString& undoActionName, const std::function<void()>& beforePush);

// Resets and drops the child (waiting for its thread), then refreshes the whole interface
// once and turns the automatic refresh on again; main thread.
void endRun(AppDelegate& delegate, std::unique_ptr<HVManagedObjectContext>& child);

// The texts of a failed run.
QString failureMessage();
QString failureInformativeText();

} // namespace ImportCommit
