// A script command: the arguments a script passed (evaluated, keyed by argument name; the
// direct parameter is the entry under the empty key ""), the command's script error, and
// the work itself in performDefaultImplementation(), which answers yes or no and leaves what
// it found or made in a result slot of the application object (HVApplication).
//
// Argument types, as the D-Bus adaptor delivers them: text is a QString, a date a Date,
// a boolean a bool. A value of another type counts as absent where the command says so.
//
// Five commands answer an empty argument dictionary with the parameter error: script error
// -50 and the text kParameterErrorString.
//
// Arguments come from other programs and are checked before any work: a text longer than
// kLongestText, a task name longer than kLongestName, and a date that is not finite or lies
// outside 1970-01-01 to 2200-01-01 UTC are refused with the invalid-argument error (its text
// names the argument); a task name wider than a task's name may be is cut to fit, at a
// character boundary. A command that changes data refuses with the not-saved error when the
// change would not be kept, and answers with it when its save failed (ScriptChange).
// Main thread only.
#pragma once

#include "platform/Date.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class HVApplication;
class HVManagedObjectContext;
class ScriptChange;

class HVScriptCommand
{
public:
    static constexpr int kParameterErrorNumber = -50;
    static inline const QString kParameterErrorString = QStringLiteral(
        "Parameter Error: A Parameter is expected for the verb 'lookup' (You have to specify _what_ you want to "
        "lookup!).");

    // An argument the command cannot take (see the header).
    static constexpr int kInvalidArgumentErrorNumber = -1703;
    // The change was refused because it would not be kept, or made but not saved.
    static constexpr int kNotSavedErrorNumber = -10000;
    // The longest text argument, and the longest task name, in UTF-16 code units.
    static constexpr qsizetype kLongestText = 65536;
    static constexpr qsizetype kLongestName = 1000;

    // The checks of arguments from outside, shared with the script objects' setters. Each
    // gives the error text, or an empty text when the value is taken.
    static QString checkText(const QString& argumentName, const QString& text, qsizetype longest = kLongestText);
    static QString checkDate(const QString& argumentName, Date date);
    // A task name as it is kept: cut (at a character boundary) to the width a task's name
    // may have. Check its length first.
    static QString fittedName(const QString& name);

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
    // True (with the invalid-argument error set) when an argument cannot be taken: any text
    // longer than kLongestText, a text of `nameKeys` longer than kLongestName, a date of
    // `dateKeys` outside the span. Other types are left to the command.
    bool reportInvalidArguments(const QStringList& nameKeys, const QStringList& dateKeys);
    // Before a change: true (with the not-saved error set) when it would not be kept.
    bool reportChangeRefused();
    // After the change: true (with the not-saved error set) when its save failed.
    bool reportChangeNotSaved();
    void setError(int number, const QString& text);

private:
    HVApplication& m_application;
    QVariantMap m_arguments;
    int m_errorNumber = 0;
    QString m_errorString;
    std::unique_ptr<ScriptChange> m_change;
};
