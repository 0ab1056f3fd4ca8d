// One object of the application on the session bus whose every message is answered only
// for programs of the user who runs the application: its methods, the reading of its
// properties (org.freedesktop.DBus.Properties) and its introspection alike. Any other
// caller gets org.freedesktop.DBus.Error.AccessDenied and reaches nothing (SameUserCallers
// tells the callers apart).
//
// The interface itself is a plain QObject, the target: its public slots are the methods
// (arguments and results of the types QtDBus marshals), its properties are read-only
// properties. QtDBus reads exported properties without telling who asks, so the object is
// served as a virtual object that receives every message first and calls the target
// itself. A slot answers with its result; while it runs from the bus it may answer with an
// error instead (replyWithError).
//
// Session bus only: the system bus is refused. Main thread only.
#pragma once

#include "app/scripting/SameUserCallers.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

class SameUserBusObject : public QDBusVirtualObject
{
public:
    // `target` (not owned) must outlive the object; it serves `interface`.
    SameUserBusObject(QObject& target, QString interface, QObject* parent = nullptr);
    ~SameUserBusObject() override;

    // Serves the target at `path` on `bus`, a session bus; false (with a warning) for the
    // system bus, a bus that is not connected, or a path that is taken.
    bool registerOn(QDBusConnection bus, const QString& path);

    // ---- While a slot of a target runs -------------------------------------------------
    // True while the slot was called from the bus (false for a direct call, as in tests).
    static bool calledFromBus();
    // The call's message; an empty message for a direct call.
    static QDBusMessage currentMessage();
    // The connection the call came on; a connection that is not connected for a direct call.
    static QDBusConnection currentConnection();
    // Answers the call with this error in place of the slot's result; nothing for a direct
    // call. The last error given wins.
    static void replyWithError(QDBusError::ErrorType type, const QString& text);
    static void replyWithError(const QString& name, const QString& text);

    // ---- QDBusVirtualObject ----------------------------------------------------------------
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The name Qt gives its connection to the system bus.
    static inline const QString kSystemBusConnectionName = QStringLiteral("qt_default_system_bus");

private:
    void answerPropertyCall(const QDBusMessage& message, const QDBusConnection& connection) const;
    void answerMethodCall(const QDBusMessage& message, const QDBusConnection& connection);

    QObject& m_target;
    QString m_interface;
    SameUserCallers m_callers;
};
