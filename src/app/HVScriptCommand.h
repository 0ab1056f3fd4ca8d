// A script command: the arguments a script passed (evaluated, keyed by argument name; the
// direct parameter is the entry under the empty key ""), the command's script error, and
// the work itself in performDefaultImplementation(), which answers yes or no and leaves what
// it found or made in a result slot of the application object (HVApplication).
//
// Argument types, as the D-Bus adaptor delivers them: text is a QString, a date a Date,
// a boolean a bool. A value of another type counts as absent where the command says so.
//
// Five commands answer an empty argument dictionary with the parameter error: script error
// -50 and the text kParameterErrorString. Main thread only.
#pragma once

#include "platform/Date.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class HVApplication;
class HVManagedObjectContext;

class HVScriptCommand
{
public:
    static constexpr int kParameterErrorNumber = -50;
    static inline const QString kParameterErrorString = QStringLiteral(
        "Parameter Error: A Parameter is expected for the verb 'lookup' (You have to specify _what_ you want to "
        "lookup!).");

    HVScriptCommand(HVApplication& application, QVariantMap evaluatedArguments);
    virtual ~HVScriptCommand();
    HVScriptCommand(const HVScriptCommand&) = delete;
    HVScriptCommand& operator=(const HVScriptCommand&) = delete;

    // Runs the command: true when it did what was asked.
    virtual bool performDefaultImplementation() = 0;

    const QVariantMap& evaluatedArguments() const { return m_arguments; }
    // 0 while the command has no error.
    int scriptErrorNumber() const { return m_errorNumber; }
    QString scriptErrorString() const { return m_errorString; }
    void setScriptErrorNumber(int number) { m_errorNumber = number; }
    void setScriptErrorString(const QString& text) { m_errorString = text; }

    // A text argument; none for any other type.
    static std::optional<QString> textValue(const QVariant& value);
    // A date argument; none for any other type.
    static std::optional<Date> dateValue(const QVariant& value);
    // "includeArchived": counts only as a boolean; anything else means no.
    static bool booleanValue(const QVariant& value);

protected:
    HVApplication& application() const { return m_application; }
    // The main context; nullptr before the store is loaded.
    HVManagedObjectContext* context() const;
    QVariant argument(const QString& key) const { return m_arguments.value(key); }
    bool hasArgument(const QString& key) const { return m_arguments.contains(key); }
    QVariant directParameter() const { return m_arguments.value(QString()); }
    // True (with the parameter error set) when the argument dictionary is empty.
    bool reportParameterErrorIfEmpty();

private:
    HVApplication& m_application;
    QVariantMap m_arguments;
    int m_errorNumber = 0;
    QString m_errorString;
};
