/*
 * Serves the slots and properties of a QObject on the bus by looking them up in its meta-object.
 * handleMessage() receives each message, has the caller checked first, and then leaves
 * introspection to QtDBus or passes the message to the property or method branch. The method
 * branch matches name and signature, converts the arguments and invokes the slot. While the slot
 * runs, a stack of calls lets the static functions find the message being answered and record an
 * error for it.
 */
#include "app/scripting/SameUserBusObject.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>

#include <vector>

namespace {

const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The call a slot of a target runs for (innermost first: a slot may turn the event loop).
struct Call
{
    QDBusMessage message;
    QDBusConnection connection;
    QString errorName;
    QString errorText;
    Call* outer = nullptr;
};
// Null while no slot runs from the bus. It is a plain global without a lock, which is why calls
// have to stay on the main thread.
Call* s_current = nullptr;

// Puts a call on top of the stack for as long as the guard lives and restores the outer one
// afterwards. If slot A turns the event loop and slot B is called meanwhile, B's errors go to B's
// call, and A finds its own again when B has returned.
struct CurrentCall
{
    explicit CurrentCall(Call& call) : m_call(call)
    {
        call.outer = s_current;
        s_current = &call;
    }
    ~CurrentCall() { s_current = m_call.outer; }
    CurrentCall(const CurrentCall&) = delete;
    CurrentCall& operator=(const CurrentCall&) = delete;
    Call& m_call;
};

// Null for a type that QtDBus cannot marshal, so callers have to test the result before making a
// string of it.
const char* signatureOf(QMetaType type)
{
    return QDBusMetaType::typeToSignature(type);
}

// The target's own public slots and readable properties (QObject's left out).
QList<QMetaMethod> publicSlots(const QMetaObject& meta)
{
    QList<QMetaMethod> list;
    // Meta-object indices count inherited methods first, so starting at QObject's count leaves out
    // slots such as deleteLater(), which a caller on the bus must not reach.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public)
            list << method;
    }
    return list;
}

QList<QMetaProperty> readableProperties(const QMetaObject& meta)
{
    QList<QMetaProperty> list;
    // A property whose type has no D-Bus signature is skipped here, and therefore missing from
    // introspection, Get and GetAll alike.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i)
        if (meta.property(i).isReadable() && signatureOf(meta.property(i).metaType()))
            list << meta.property(i);
    return list;
}

// The D-Bus signature of a slot's arguments; empty with `ok` false when one has none.
QString inputSignature(const QMetaMethod& method, bool* ok)
{
    QString signature;
    *ok = true;
    // The signatures are joined in order: a slot taking a QString and a QVariantMap gives
    // "sa{sv}", and one without parameters gives an empty string with `ok` true.
    for (int i = 0; i < method.parameterCount(); ++i) {
        const char* type = signatureOf(method.parameterMetaType(i));
        if (!type)
            *ok = false;
        else
            signature += QLatin1String(type);
    }
    return signature;
}

// `given` (as QtDBus delivers it: complex types still marshalled) as a value of `type`.
bool argumentAs(const QVariant& given, QMetaType type, QVariant* value)
{
    if (given.metaType() == type) {
        *value = given;
        return true;
    }
    *value = QVariant(type);
    // The value was just built with the wanted type, so data() points to a default-constructed
    // object that demarshall() can fill in place.
    if (given.metaType() == QMetaType::fromType<QDBusArgument>())
        return QDBusMetaType::demarshall(qvariant_cast<QDBusArgument>(given), type, value->data());
    QVariant copy = given;
    if (!copy.convert(type))
        return false;
    *value = copy;
    return true;
}

// A caller that asked for no reply gets none, not even an error; the work itself has been done all
// the same.
void reply(const QDBusConnection& connection, const QDBusMessage& message, const QDBusMessage& answer)
{
    if (message.isReplyRequired())
        connection.send(answer);
}

} // namespace

SameUserBusObject::SameUserBusObject(QObject& target, QString interface, QObject* parent)
    : QDBusVirtualObject(parent), m_target(target), m_interface(std::move(interface))
{
}

SameUserBusObject::~SameUserBusObject() = default;

bool SameUserBusObject::registerOn(QDBusConnection bus, const QString& path)
{
    if (bus.name() == kSystemBusConnectionName) {
        qWarning().noquote() << "The interface" << m_interface << "is served on the session bus only";
        return false;
    }
    if (!bus.isConnected())
        return false;
    // Without further options the registration covers this one path and not the paths below it.
    if (!bus.registerVirtualObject(path, this)) {
        qWarning().noquote() << "The interface" << m_interface << "could not be served:" << bus.lastError().message();
        return false;
    }
    return true;
}

bool SameUserBusObject::calledFromBus()
{
    return s_current != nullptr;
}

QDBusMessage SameUserBusObject::currentMessage()
{
    return s_current ? s_current->message : QDBusMessage();
}

QDBusConnection SameUserBusObject::currentConnection()
{
    return s_current ? s_current->connection : QDBusConnection(QString());
}

void SameUserBusObject::replyWithError(QDBusError::ErrorType type, const QString& text)
{
    replyWithError(QDBusError::errorString(type), text);
}

// The error is only noted here. answerMethodCall() sends it once the slot has returned, so a slot
// must still return by itself after calling this. An empty name counts as no error there.
void SameUserBusObject::replyWithError(const QString& name, const QString& text)
{
    if (!s_current)
        return;
    s_current->errorName = name;
    s_current->errorText = text;
}

// Builds just the interface element. The lists are the ones the calls are answered from, so a slot
// or property added to the target appears here without further work.
QString SameUserBusObject::introspect(const QString&) const
{
    const QMetaObject& meta = *m_target.metaObject();
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(m_interface);
    for (const QMetaProperty& property : readableProperties(meta))
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"read\"/>\n")
                   .arg(QLatin1String(property.name()), QLatin1String(signatureOf(property.metaType())));
    for (const QMetaMethod& method : publicSlots(meta)) {
        bool ok = false;
        inputSignature(method, &ok);
        const QMetaType result = method.returnMetaType();
        const bool returns = result.id() != QMetaType::Void;
        // One argument or result without a D-Bus type is enough to leave the whole method out, as
        // its description would be incomplete.
        if (!ok || (returns && !signatureOf(result)))
            continue;
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(method.name()));
        if (returns)
            xml += QStringLiteral("      <arg type=\"%1\" direction=\"out\"/>\n").arg(QLatin1String(signatureOf(result)));
        const QList<QByteArray> names = method.parameterNames();
        for (int i = 0; i < method.parameterCount(); ++i)
            xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                       .arg(QString::fromLatin1(names.value(i)),
                            QLatin1String(signatureOf(method.parameterMetaType(i))));
        xml += QStringLiteral("    </method>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

bool SameUserBusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Returning true tells QtDBus that the message is dealt with, so other kinds of message end
    // here without an answer.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return true;
    // Every message, whatever it asks, is the caller's first question.
    if (!m_callers.allow(connection, message))
        return true;
    const QString interface = message.interface();
    // This stands after the caller check on purpose: returning false earlier would let QtDBus
    // describe the object to other users. D-Bus allows a call to leave out the interface, hence
    // the test of the member name.
    if (interface == kIntrospectable || (interface.isEmpty() && message.member() == QLatin1String("Introspect")))
        return false; // QtDBus answers from introspect()
    if (interface == kProperties) {
        answerPropertyCall(message, connection);
        return true;
    }
    // A call without an interface passes this test and is looked up among the target's slots.
    if (!interface.isEmpty() && interface != m_interface) {
        reply(connection, message,
              message.createErrorReply(QDBusError::UnknownInterface,
                                       QStringLiteral("There is no interface \"%1\" here.").arg(interface)));
        return true;
    }
    answerMethodCall(message, connection);
    return true;
}

void SameUserBusObject::answerPropertyCall(const QDBusMessage& message, const QDBusConnection& connection) const
{
    const QVariantList arguments = message.arguments();
    const QString member = message.member();
    const QString interface = arguments.value(0).toString();
    // The message itself is addressed to the Properties interface; the one whose properties are
    // wanted is its first argument. An empty name is taken to mean this interface.
    if (!interface.isEmpty() && interface != m_interface) {
        reply(connection, message,
              message.createErrorReply(QDBusError::UnknownInterface,
                                       QStringLiteral("There is no interface \"%1\" here.").arg(interface)));
        return;
    }
    const QList<QMetaProperty> properties = readableProperties(*m_target.metaObject());
    // Comparing the signature first guarantees that both strings are there before the second is
    // used. A Get with another signature ends in UnknownMethod.
    if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        const QString name = arguments.value(1).toString();
        for (const QMetaProperty& property : properties)
            if (QLatin1String(property.name()) == name) {
                // Get must answer with the D-Bus type "v", so the value is wrapped in a
                // QDBusVariant; without it, a string property would go out as a bare "s".
                reply(connection, message, message.createReply(QVariant::fromValue(QDBusVariant(property.read(&m_target)))));
                return;
            }
        reply(connection, message,
              message.createErrorReply(QDBusError::UnknownProperty,
                                       QStringLiteral("There is no property \"%1\".").arg(name)));
    } else if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        QVariantMap all;
        for (const QMetaProperty& property : properties)
            all.insert(QString::fromLatin1(property.name()), property.read(&m_target));
        reply(connection, message, message.createReply(QVariant(all)));
    } else if (member == QLatin1String("Set") && message.signature() == QLatin1String("ssv")) {
        // The name is not looked up, so setting an unknown property gives this same error.
        reply(connection, message,
              message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("The properties are read-only.")));
    } else {
        reply(connection, message, message.createErrorReply(QDBusError::UnknownMethod, QString()));
    }
}

void SameUserBusObject::answerMethodCall(const QDBusMessage& message, const QDBusConnection& connection)
{
    QMetaMethod found;
    for (const QMetaMethod& method : publicSlots(*m_target.metaObject())) {
        bool ok = false;
        // The signature tells overloads of one name apart. `ok` must be tested last, because
        // inputSignature() sets it. The test is needed since a type without signature adds nothing
        // to the string: a slot taking a QString and such a type would yield "s" and match a call
        // with one string.
        if (QLatin1String(method.name()) == message.member() && inputSignature(method, &ok) == message.signature() &&
            ok) {
            found = method;
            break;
        }
    }
    if (!found.isValid()) {
        reply(connection, message,
              message.createErrorReply(QDBusError::UnknownMethod,
                                       QStringLiteral("There is no method \"%1\" with the arguments \"%2\".")
                                           .arg(message.member(), message.signature())));
        return;
    }
    const QVariantList given = message.arguments();
    // The vector gets its full size at once and does not grow afterwards, so the pointers taken
    // into its elements below stay valid during the call.
    std::vector<QVariant> arguments(size_t(found.parameterCount()));
    for (int i = 0; i < found.parameterCount(); ++i)
        if (!argumentAs(given.value(i), found.parameterMetaType(i), &arguments[size_t(i)])) {
            reply(connection, message,
                  message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Argument %1 cannot be read.").arg(i)));
            return;
        }
    const bool returns = found.returnMetaType().id() != QMetaType::Void;
    QVariant result = returns ? QVariant(found.returnMetaType()) : QVariant();
    // metacall() expects the place for the result first, null for a void slot, and then one
    // pointer per argument in order. A slot with two arguments therefore needs three entries.
    std::vector<void*> pointers;
    pointers.push_back(returns ? result.data() : nullptr);
    for (QVariant& argument : arguments)
        pointers.push_back(argument.data());

    Call call{message, connection, {}, {}, nullptr};
    {
        // The inner block takes the call off the stack before the reply is sent, while `call`
        // itself lives on so that its error can be read.
        CurrentCall current(call);
        QMetaObject::metacall(&m_target, QMetaObject::InvokeMetaMethod, found.methodIndex(), pointers.data());
    }
    // A recorded error replaces the result, but what the slot has already done is not undone.
    if (!call.errorName.isEmpty())
        reply(connection, message, message.createErrorReply(call.errorName, call.errorText));
    else
        reply(connection, message, returns ? message.createReply(result) : message.createReply());
}
