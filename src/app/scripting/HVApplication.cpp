/*
 * Joins the script commands to the running application. Context, saving and save failures are
 * passed straight to the delegate, so nothing about them is cached here and each call sees the
 * present state. Task lookups wrap what the context finds in new script objects that refer back to
 * this object, while timer toggles go through a replaceable function. The user script stays out of
 * play until loadUserScript() has run.
 */
#include "app/scripting/HVApplication.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/AppTimer.h"
#include "app/scripting/HVScriptTask.h"
#include "app/scripting/HVScriptTiming.h"
#include "app/scripting/UserScriptHook.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"

HVApplication::HVApplication(AppDelegate& delegate) : m_delegate(delegate)
{
    // Capturing this is sound because the class cannot be copied, so the function cannot end up in
    // another object.
    m_toggle = [this](HVCDTask* task) {
        return AppTimer::toggleTask(m_delegate, task, 0.0, HVTimerControllerOSX::AddNoteOverride::AsUsual, true,
                                    true);
    };
}

HVApplication::~HVApplication() = default;

HVManagedObjectContext* HVApplication::managedObjectContext() const
{
    return m_delegate.managedObjectContext();
}

void HVApplication::saveContext() const
{
    m_delegate.saveContext(managedObjectContext());
}

QString HVApplication::whyChangesCannotBeKept() const
{
    return m_delegate.whyChangesCannotBeKept();
}

quint64 HVApplication::failedSaveCount() const
{
    return m_delegate.failedSaveCount();
}

QString HVApplication::saveFailure() const
{
    return m_delegate.saveFailure();
}

bool HVApplication::toggleTask(HVCDTask* task) const
{
    // An empty function may have been set through setTaskToggle(); calling it would throw, so it
    // counts as nothing toggled.
    return m_toggle ? m_toggle(task) : false;
}

QList<std::shared_ptr<HVScriptTask>> HVApplication::tasks()
{
    QList<std::shared_ptr<HVScriptTask>> list;
    HVManagedObjectContext* context = managedObjectContext();
    if (!context)
        return list;
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context))
        list.append(std::make_shared<HVScriptTask>(*this, task));
    return list;
}

std::shared_ptr<HVScriptTask> HVApplication::taskWithUniqueID(const QString& uniqueID)
{
    HVManagedObjectContext* context = managedObjectContext();
    // Looks up by uuid alone; the former ids that some commands take are not tried here.
    HVCDTask* task = context ? HVCDTask::getCoreDataTaskWithUUID(uniqueID, context) : nullptr;
    return task ? std::make_shared<HVScriptTask>(*this, task) : nullptr;
}

QStringList HVApplication::runningTaskIDs() const
{
    QStringList ids;
    HVManagedObjectContext* context = managedObjectContext();
    if (!context)
        return ids;
    for (const HVCDTask* task : HVCDTask::getTasksThatHaveRunningTimings_inContext(context))
        ids.append(task->uuid());
    return ids;
}

void HVApplication::loadUserScript(const QString& path)
{
    // Calling this again destroys the earlier hook, and a pointer got from userScript() then
    // dangles.
    m_userScript = std::make_unique<UserScriptHook>(path);
}

bool HVApplication::userScriptFound() const
{
    return m_userScript && m_userScript->userScriptFound();
}

void HVApplication::executeScriptForCommand(const QString& command, const QString& param)
{
    if (m_userScript)
        m_userScript->executeScriptForCommand(command, param);
}
