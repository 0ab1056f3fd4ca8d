/*
 * Holds a script's arguments and reads them by exact type, without coercion, so that a command can
 * tell a usable value from one of the wrong type.
 */
#include "app/HVScriptCommand.h"

#include "app/HVApplication.h"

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
    // QVariant would turn the number 12 into "12"; the type check comes first so that a number
    // counts as absent.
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
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool HVScriptCommand::reportParameterErrorIfEmpty()
{
    // Only a dictionary without entries counts: one with an unknown key passes here.
    if (!m_arguments.isEmpty())
        return false;
    m_errorNumber = kParameterErrorNumber;
    m_errorString = kParameterErrorString;
    return true;
}
