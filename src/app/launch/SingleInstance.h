// One running application per user session: the application owns the name
// org.horavant.Horavant on the session bus, with the object /org/horavant/Horavant whose
// interface org.horavant.Horavant has the method Activate (show yourself) and the property
// Active (the application is the active one). A second start finds the name taken, calls
// Activate on the running application and ends (the login launcher relies on this). The
// scripting interface of a later step joins the same object.
//
// Without a session bus there is no single-instance guard: the application runs and says
// so. The object answers only programs of the same user (SameUserBusObject). Main thread
// only.
#pragma once

#include "platform/BusNames.h"

#include <QDBusConnection>
#include <QObject>


class SameUserBusObject;
class SingleInstanceAdaptor;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static inline const QString kService = BusNames::kService;
    static inline const QString kPath = BusNames::kPath;
    static inline const QString kInterface = BusNames::kInterface;

    enum class Claim {
        Owned,       // this is the one running application
        AnotherRuns, // another one owns the name (it was asked to show itself)
        NoBus,       // no session bus: nothing is guarded
    };

    // `bus`: the session bus (a test's private bus in tests).
    explicit SingleInstance(const QDBusConnection& bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Serves the object and takes the name. When another application owns it, calls its
    // Activate (waiting at most `timeoutMs`) and answers AnotherRuns.
    Claim claim(int timeoutMs = 3000);

    // The Active property: the application is the active one.
    bool isActive() const;

    // Calls Activate on the owner of the name; false when it did not answer.
    static bool activateRunning(const QDBusConnection& bus, int timeoutMs = 3000);

signals:
    // Another start asked this application to show itself.
    void activationRequested();

private:
    friend class SingleInstanceAdaptor;
    void activate();

    QDBusConnection m_bus;
    // Children: they follow the object to its thread.
    SingleInstanceAdaptor* m_adaptor = nullptr;
    SameUserBusObject* m_busObject = nullptr;
    bool m_owned = false;
};
