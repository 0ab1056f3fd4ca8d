// The tasks the data displays consider (selection state and show-tasks mode). The
// application delegate holds it as a nullable pointer (ShellServices.h says why); tests
// install fakes. Main thread only.
#pragma once

#include <QList>

class HVCDTask;
class QObject;

class ConsideredTasksInterface
{
public:
    virtual ~ConsideredTasksInterface() = default;
    virtual QList<HVCDTask*> array() const = 0;
    // Removes one entry (a task deleted by a save).
    virtual void removeTask(HVCDTask* task) = 0;
    // Refetches; true when the list changed (it then posts "ConsideredTasksChanged" itself).
    virtual bool fetch() = 0;
    // The object the "ConsideredTasksChanged" notification carries.
    virtual QObject* notificationObject() = 0;
};
