/*
 * Holds the argument checks and error reporting that the commands share. A command first calls the
 * report functions, each of which returns true after setting the script error, so the caller can
 * stop at once. Values are read by exact type, without conversion. Commands that change data call
 * reportChangeRefused() before the change and reportChangeNotSaved() after it; the two share the
 * ScriptChange object kept in between.
 */
#include "app/scripting/HVScriptCommand.h"

#include "app/scripting/HVApplication.h"
#include "app/scripting/ScriptChange.h"
#include "util/dates/DateAdditions.h"
#include "util/text/TaskNameWidth.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("HVScriptCommand", text);
}
} // namespace

HVScriptCommand::HVScriptCommand(HVApplication& application, QVariantMap evaluatedArguments)
    : m_application(application), m_arguments(std::move(evaluatedArguments))
{
}

HVScriptCommand::~HVScriptCommand() = default;

HVManagedObjectContext* HVScriptCommand::context() const
{
    return m_application.managedObjectContext();
}

std::optional<QString> HVScriptCommand::textValue(const QVariant& value)
{
    // QVariant would turn a number into text, so the type is tested first: the integer 5 gives no
    // value, not "5".
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<Date> HVScriptCommand::dateValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<Date>())
        return std::nullopt;
    return value.value<Date>();
}

bool HVScriptCommand::booleanValue(const QVariant& value)
{
    // The type test keeps the number 1 or the text "true" from counting as yes.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString HVScriptCommand::checkText(const QString& argumentName, const QString& text, qsizetype longest)
{
    // The limit itself is taken: a name of 1000 code units passes, one of 1001 is refused.
    if (text.size() <= longest)
        return QString();
    return tr("The argument \"%1\" is too long: at most %2 characters are taken, it has %3.")
        .arg(argumentName)
        .arg(longest)
        .arg(text.size());
}

QString HVScriptCommand::checkDate(const QString& argumentName, Date date)
{
    const double seconds = date.timeIntervalSince1970();
    if (DateAdditions::isWithinTakenSpan(seconds))
        return QString();
    // Seventeen significant digits show the refused double exactly enough to tell it from its
    // neighbours.
    return tr("The date \"%1\" (%2 seconds since 1970) is not taken: dates lie from 1970-01-01 to 2200-01-01 "
              "00:00 UTC (0 to %3).")
        .arg(argumentName, QString::number(seconds, 'g', 17), QString::number(DateAdditions::kLatestTakenSecondsSince1970, 'f', 0));
}

QString HVScriptCommand::fittedName(const QString& name)
{
    return TaskNameWidth::fitted(name);
}

bool HVScriptCommand::reportInvalidArguments(const QStringList& nameKeys, const QStringList& dateKeys)
{
    // The map is ordered by key, so with several bad arguments the error names the first in key
    // order.
    for (auto it = m_arguments.cbegin(); it != m_arguments.cend(); ++it) {
        QString error;
        // Text under a date key is checked for length only, and a date under a key outside
        // dateKeys is not checked.
        if (const std::optional<QString> text = textValue(it.value()))
            error = checkText(it.key(), *text, nameKeys.contains(it.key()) ? kLongestName : kLongestText);
        else if (const std::optional<Date> date = dateValue(it.value()); date && dateKeys.contains(it.key()))
            error = checkDate(it.key(), *date);
        if (!error.isEmpty()) {
            setError(kInvalidArgumentErrorNumber, error);
            return true;
        }
    }
    return false;
}

bool HVScriptCommand::reportChangeRefused()
{
    // Must be created before the change is made, as reportChangeNotSaved() asks this same object
    // afterwards.
    m_change = std::make_unique<ScriptChange>(m_application);
    const QString refusal = m_change->refusal();
    if (refusal.isEmpty())
        return false;
    setError(kNotSavedErrorNumber, refusal);
    return true;
}

bool HVScriptCommand::reportChangeNotSaved()
{
    // Without an earlier reportChangeRefused() there is no object to ask, and no failure is
    // reported.
    const QString notSaved = m_change ? m_change->notSaved() : QString();
    if (notSaved.isEmpty())
        return false;
    setError(kNotSavedErrorNumber, notSaved);
    return true;
}

void HVScriptCommand::setError(int number, const QString& text)
{
    m_errorNumber = number;
    m_errorString = text;
}

bool HVScriptCommand::reportParameterErrorIfEmpty()
{
    if (!m_arguments.isEmpty())
        return false;
    m_errorNumber = kParameterErrorNumber;
    m_errorString = kParameterErrorString;
    return true;
}
