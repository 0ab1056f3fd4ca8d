// Whether a change a script asks for is kept. Before the change: a change made now would not
// be saved (the store is read-only, a read error waits to be answered, or saving still
// fails), so it is refused and nothing is changed. After the change: one of the saves it
// made did not reach the store, so it is not kept (it stays in the running application,
// unsaved, until a save succeeds). The texts are those the script is answered with.
// Main thread only.
#pragma once

#include <QString>

class HVApplication;

class ScriptChange
{
public:
    // `application` must outlive the object.
    explicit ScriptChange(HVApplication& application);

    // Empty when the change may be made; else why it is refused.
    QString refusal();
    // After the change: empty when it is in the store; else why it is not.
    QString notSaved() const;

private:
    HVApplication& m_application;
    quint64 m_failedSavesBefore = 0;
};
