// What the sync alerts would show and answer, ready for a sync engine (this program has
// none, so nothing opens them): the text explaining a merge conflict of one changed key of a
// task or timing, and the response codes of the alerts' buttons. Pure functions.
#pragma once

#include <QString>
#include <QVariant>

class HVCDTask;
class ManagedObject;

namespace HVMergeConflictMessage {

// The conflict text for `object` (a task or timing as the cloud has it), the changed key
// `type` (compared exactly) and the local `value`. For a timing's "task" the local value is
// `valueTask`; for a task's "parentTask" it is a task uuid (looked up in the object's
// context); for "isArchived" a bool.
QString getMergeConflictMessage(const ManagedObject* object, const QString& type, const QVariant& value,
                                const HVCDTask* valueTask = nullptr);

} // namespace HVMergeConflictMessage

namespace SyncAlertResponses {

// The merge-conflict alert: "useCloud" 0, any other button 1.
int mergeConflictResponse(const QString& buttonIdentifier);
// The cloud-data alert: an identifier beginning with "continue" 2, with "delete" 1, else 0.
int cloudDataAvailableResponse(const QString& buttonIdentifier);

} // namespace SyncAlertResponses
