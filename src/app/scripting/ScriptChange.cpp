/*
 * Compares two readings of the application's failed-save count. refusal() takes the first and so
 * must run before the change; notSaved() takes the second. If the count goes from 3 to 4, the
 * change is reported as unsaved, even when another save succeeded.
 */
#include "app/scripting/ScriptChange.h"

#include "app/scripting/HVApplication.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ScriptChange", text);
}
} // namespace

ScriptChange::ScriptChange(HVApplication& application) : m_application(application) {}

QString ScriptChange::refusal()
{
    const QString why = m_application.whyChangesCannotBeKept();
    m_failedSavesBefore = m_application.failedSaveCount();
    return why.isEmpty() ? QString() : tr("Nothing was changed: %1").arg(why);
}

QString ScriptChange::notSaved() const
{
    if (m_application.failedSaveCount() == m_failedSavesBefore)
        return QString();
    return tr("The change could not be saved: %1 It stays in Horavant, unsaved, until a save succeeds, and is lost "
              "if Horavant ends before.")
        .arg(m_application.saveFailure());
}
