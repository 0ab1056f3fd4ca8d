/*
 * Records the request, then uses up the oldest queued answer.
 */
#include "platform/testing/ScriptedAlerts.h"

int ScriptedAlerts::runModal(const AlertRequest& request)
{
    m_requests.append(request);
    return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
}
