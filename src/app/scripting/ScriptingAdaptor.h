// The scripting interface on the session bus: org.horavant.Horavant.Scripting on the object
// /org/horavant/Horavant/Scripting of the application's bus name (the interface is shipped
// as resources/org.horavant.Horavant.Scripting.xml and described in docs/scripting.md).
//
// A thin layer over HVApplication and the script commands: each command method takes its
// arguments as a dictionary (a{sv}) and answers the command's boolean; what it found or
// made is then read from the result properties (PreviousTask, PreviousTiming,
// PreviousTaskIDs, PreviousTimingIDs). On the bus a string (s) is text, a boolean (b) a
// boolean, and every number (d, x, t, i, u, n, q, y) a date in seconds since 1970; any
// other value keeps its type and so counts as a wrongly typed argument. The parameter error
// (-50) of the commands that need arguments, and an argument they cannot take (a date
// outside 1970-2200, a text too long: see HVScriptCommand), become the D-Bus error
// org.freedesktop.DBus.Error.InvalidArgs with the command's message; a change that would
// not be kept, or whose save failed, is answered with kNotSavedError and the reason.
//
// The object is served on the session bus only, never on the system bus, and answers only
// callers of the same user, whatever they ask: its methods, its properties and its
// introspection (SameUserBusObject). Main thread only.
#pragma once

#include "app/scripting/SameUserBusObject.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include <memory>

class HVApplication;
class HVScriptCommand;
class HVScriptTask;
class HVScriptTiming;

class ScriptingAdaptor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Horavant.Scripting")
    Q_PROPERTY(QVariantMap PreviousTask READ previousTask)
    Q_PROPERTY(QVariantMap PreviousTiming READ previousTiming)
    Q_PROPERTY(QStringList PreviousTaskIDs READ previousTaskIDs)
    Q_PROPERTY(QStringList PreviousTimingIDs READ previousTimingIDs)
    Q_PROPERTY(QStringList RunningTaskIDs READ runningTaskIDs)
    Q_PROPERTY(QList<QVariantMap> Tasks READ tasks)
    Q_PROPERTY(bool UserScriptFound READ userScriptFound)

public:
    static inline const QString kInterface = QStringLiteral("org.horavant.Horavant.Scripting");
    static inline const QString kPath = QStringLiteral("/org/horavant/Horavant/Scripting");
    // The error of a change that would not be kept, or whose save failed.
    static inline const QString kNotSavedError = QStringLiteral("org.horavant.Horavant.Error.NotSaved");

    // `application` must outlive the adaptor.
    explicit ScriptingAdaptor(HVApplication& application, QObject* parent = nullptr);
    ~ScriptingAdaptor() override;

    // Serves the object on `bus`, a session bus; false (with a warning) for the system bus
    // or when the path is taken.
    bool registerOn(QDBusConnection bus);

    // ---- Conversions (public for tests) --------------------------------------------------
    // The bus's argument dictionary as the commands take it (see the header).
    static QVariantMap scriptArguments(const QVariantMap& busArguments);
    // A script task as a dictionary: uniqueID, name, parentTaskID (empty without task).
    static QVariantMap describeTask(const HVScriptTask* task);
    // A script timing: uniqueID, relatedTaskID, startDate, endDate (seconds since 1970),
    // durationInSeconds, durationIncludingRounding (empty without timing).
    static QVariantMap describeTiming(const HVScriptTiming* timing);

    QVariantMap previousTask() const;
    QVariantMap previousTiming() const;
    QStringList previousTaskIDs() const;
    QStringList previousTimingIDs() const;
    QStringList runningTaskIDs() const;
    QList<QVariantMap> tasks() const;
    bool userScriptFound() const;

public slots:
    bool CreateTask(const QVariantMap& arguments);
    bool CreateTiming(const QVariantMap& arguments);
    bool GetTaskWithID(const QVariantMap& arguments);
    bool GetTimingWithID(const QVariantMap& arguments);
    bool ToggleTask(const QVariantMap& arguments);
    bool GetTaskIDs(const QVariantMap& arguments);
    bool GetTimingIDs(const QVariantMap& arguments);
    // A script makes a new task ("Untitled Task", undo "Add Task (Script)"); its dictionary.
    QVariantMap MakeTask();
    // The task object's settable properties, on the task with this uuid (nothing happens
    // when there is none, or when the change is refused).
    void SetTaskName(const QString& uniqueID, const QString& name);
    void SetTaskParentTaskID(const QString& uniqueID, const QString& parentTaskID);

private:
    bool run(HVScriptCommand& command);
    // Answers the bus call with the D-Bus error of a script error (none for 0 or no text).
    static void replyWithScriptError(int number, const QString& text);
    // Makes `change` unless it would not be kept; answers with the not-saved error when it
    // is refused, or when its save fails.
    void makeChange(const std::function<void()>& change);
    // A change of the task `uniqueID` through makeChange(), after the id and the argument
    // (`invalidArgument`: its error text, empty when taken) are checked. An unknown id
    // changes nothing, silently.
    void changeTask(const QString& uniqueID, const QString& invalidArgument,
                    const std::function<void(HVScriptTask&)>& change);

    HVApplication& m_application;
    SameUserBusObject m_busObject;
};
