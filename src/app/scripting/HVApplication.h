// The application object as scripts reach it: every task as a script object, the ids of the
// tasks that run a timer, the result slots that the script commands fill (a command answers
// only yes or no and leaves what it found or made here, where the script reads it next), and
// the user-script hook that runs the user's own script when a timer starts or stops.
//
// The commands (HV...Command) and the script objects (HVScriptTask, HVScriptTiming) work on
// the delegate's main context and save through the delegate; the D-Bus adaptor
// (ScriptingAdaptor) is the way in from other programs. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppDelegate;
class HVCDTask;
class HVManagedObjectContext;
class HVScriptTask;
class HVScriptTiming;
class UserScriptHook;

class HVApplication
{
public:
    // Toggles a task's timer with saving, as a click on its timer button does; true when it
    // started or stopped something.
    using TaskToggle = std::function<bool(HVCDTask*)>;

    // `delegate` must outlive the object. The toggle goes to the delegate's timer controller.
    explicit HVApplication(AppDelegate& delegate);
    ~HVApplication();
    HVApplication(const HVApplication&) = delete;
    HVApplication& operator=(const HVApplication&) = delete;

    // ---- What the commands and script objects work on ----------------------------------------
    // The main context; nullptr before the store is loaded.
    HVManagedObjectContext* managedObjectContext() const;
    // Saves the main context through the delegate (analysis, save, refresh pass).
    void saveContext() const;
    // Why a change made now would not be kept (AppDelegate::whyChangesCannotBeKept); empty
    // when it would be.
    QString whyChangesCannotBeKept() const;
    // The main context's saves that did not reach the store so far, and why the last did not.
    quint64 failedSaveCount() const;
    QString saveFailure() const;
    bool toggleTask(HVCDTask* task) const;
    void setTaskToggle(TaskToggle toggle) { m_toggle = std::move(toggle); }

    // ---- Script properties -------------------------------------------------------------------
    // Every task of the main context as a new script object, in the fetch's order; two reads
    // give two different lists.
    QList<std::shared_ptr<HVScriptTask>> tasks();
    // The task with this uuid as a script object (the tasks element by unique id); nullptr
    // when there is none.
    std::shared_ptr<HVScriptTask> taskWithUniqueID(const QString& uniqueID);
    // The uuids of the tasks that have a running timing.
    QStringList runningTaskIDs() const;

    // Result slots: written by the commands, read by scripts; empty at first.
    std::shared_ptr<HVScriptTask> previousTask() const { return m_previousTask; }
    void setPreviousTask(std::shared_ptr<HVScriptTask> task) { m_previousTask = std::move(task); }
    std::shared_ptr<HVScriptTiming> previousTiming() const { return m_previousTiming; }
    void setPreviousTiming(std::shared_ptr<HVScriptTiming> timing) { m_previousTiming = std::move(timing); }
    QStringList previousTaskIDs() const { return m_previousTaskIDs; }
    void setPreviousTaskIDs(const QStringList& ids) { m_previousTaskIDs = ids; }
    QStringList previousTimingIDs() const { return m_previousTimingIDs; }
    void setPreviousTimingIDs(const QStringList& ids) { m_previousTimingIDs = ids; }

    // ---- The user script ---------------------------------------------------------------------
    // Decides once whether the user script at `path` can be run (UserScriptHook); the start
    // of the application calls it with UserScriptHook::defaultScriptPath().
    void loadUserScript(const QString& path);
    // True when the user script was found usable at start.
    bool userScriptFound() const;
    // Runs the user script with the lower-case command and the parameter (nothing without
    // a usable script found at start).
    void executeScriptForCommand(const QString& command, const QString& param);
    UserScriptHook* userScript() const { return m_userScript.get(); }

private:
    AppDelegate& m_delegate;
    TaskToggle m_toggle;
    std::shared_ptr<HVScriptTask> m_previousTask;
    std::shared_ptr<HVScriptTiming> m_previousTiming;
    QStringList m_previousTaskIDs;
    QStringList m_previousTimingIDs;
    std::unique_ptr<UserScriptHook> m_userScript;
};
