// The export of a selection in the XML data format: only what the timings export sheet
// considers. Same element tree, value forms, id and file form as a backup; it differs in
// what it writes:
//   - tasks: the top-level tasks in display order, each written only when it is in the
//     considered set; below a task that is not, nothing is visited;
//   - children: the ones the show-tasks mode keeps (getChildTasksConsideringArchiveState-
//     Advanced), in display order, down to the third tier; a task that has such children
//     gets a "childTasks" element even when none of them is considered (it stays empty);
//   - timings: those of the task's own timing sets whose day lies in the range (both ends
//     included; 0 and 99999999 for all time), each once even when it spans several days;
//   - origins: those of the written tasks and timings, in the store's order, so every
//     origin reference of the file resolves in it.
// Orders are fixed (XmlDataPlan.h), so one selection exports byte for byte the same file.
// Main thread, main context (as the sheet reads it); nothing is saved.
#pragma once

#include "exchange/xml/XmlDataPlan.h"

#include <QSet>

#include <optional>

class HVManagedObjectContext;

namespace SelectionExport {

// The considered sets of the sheet. Including tasks without timings: the tasks an export
// covers (selection, ancestors and descendants as the show-tasks mode shows them).
// Excluding them: the tasks of the listed rows with their parents and grandparents.
QSet<HVCDTask*> consideredTasksIncluding(HVManagedObjectContext* context);
QSet<HVCDTask*> consideredTasksExcluding(const QList<HVCDTask*>& listedTasks);

XmlDataPlan plan(HVManagedObjectContext* context, const QSet<HVCDTask*>& considered, qint64 startDay,
                 qint64 endDay);
XmlDataDocument document(HVManagedObjectContext* context, const QSet<HVCDTask*>& considered, qint64 startDay,
                         qint64 endDay);

// Writes the export to `path` (atomically); the reason when it could not be written
// ("cannot write <path>: <reason>"), also logged with "Could not write document out...".
std::optional<QString> saveXML(const QString& path, HVManagedObjectContext* context,
                               const QSet<HVCDTask*>& considered, qint64 startDay, qint64 endDay);

} // namespace SelectionExport
