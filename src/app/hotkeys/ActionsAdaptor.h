// The hot keys' actions on the session bus: org.horavant.Horavant.Actions on the object
// /org/horavant/Horavant/Actions, with one method, Trigger(s action), which runs one of
// the five named actions of the hot keys (hitToggleTimerHotKey, ...) in the running
// application. The command-line options (--toggle-timer, ...) send it, so that desktops
// whose global keys do not reach an X11 client can bind the five to these commands. The
// interface is shipped as resources/org.horavant.Horavant.Actions.xml.
//
// The action runs on the next turn of the event loop, after the reply, so that a window it
// opens never holds the caller. An unknown name is answered with InvalidArgs. An action
// whose caller is gone from the bus by the time it arrives (the caller gave up waiting for
// an application that was stopped or busy, and said the action failed) is not run. Nor is
// one whose caller gave up just before the application decided: a caller that stops waiting
// takes the call's claim name (BusNameStrings::actionClaimName, from its unique name and the
// number of its Trigger calls), and the application takes that name itself before it runs an
// action; whoever gets it decided, so the command's exit status and what the application
// did agree. The application keeps its claims while their caller is on the bus. Session bus
// only; callers of other users are refused, whatever they ask (SameUserBusObject). Main
// thread only.
#pragma once

#include "app/scripting/SameUserBusObject.h"
#include "platform/BusNameStrings.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class ActionRegistry;

class ActionsAdaptor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Horavant.Actions")

public:
    static inline const QString kInterface = QString::fromLatin1(BusNameStrings::kActionsInterface);
    static inline const QString kPath = QString::fromLatin1(BusNameStrings::kActionsPath);

    // `registry` must outlive the adaptor; only the names in `allowed` can be triggered.
    ActionsAdaptor(ActionRegistry& registry, QStringList allowed, QObject* parent = nullptr);

    // Serves the object on `bus`, a session bus; false for the system bus.
    bool registerOn(QDBusConnection bus);

    // Test hook: runs once the application has decided to run a called action, before it
    // answers (a test holds the application there past the caller's patience). Empty clears.
    static void setDecidedHookForTesting(std::function<void()> hook);

public slots:
    void Trigger(const QString& action);

private:
    struct Caller
    {
        quint64 calls = 0;     // its Trigger calls so far
        QStringList claims;    // the claim names this application took for it
    };

    // The caller of the current call is still on the bus (it waits for the answer).
    static bool callerStillWaits();
    // Takes the current call's claim name; false when the caller took it (it gave up).
    bool claim(const QString& caller, quint64 call);
    // Gives up the claims of callers that left the bus.
    void releaseClaimsOfCallersGone(const QString& current);

    ActionRegistry& m_registry;
    QStringList m_allowed;
    SameUserBusObject m_busObject;
    QHash<QString, Caller> m_callers; // by unique name
};
