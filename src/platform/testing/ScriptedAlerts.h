// Alerts for tests.
#pragma once

#include "platform/Alerts.h"

// Alerts for tests: records every request and answers from a queue of button indexes
// (0 when the queue is empty). Sheets complete at once.
class ScriptedAlerts final : public Alerts
{
public:
    int runModal(const AlertRequest& request) override;

    void pushAnswer(int buttonIndex) { m_answers.append(buttonIndex); }
    void setAnswers(const QList<int>& answers) { m_answers = answers; }
    const QList<AlertRequest>& requests() const { return m_requests; }
    // The last request; an empty one when there was none.
    AlertRequest lastRequest() const { return m_requests.isEmpty() ? AlertRequest() : m_requests.last(); }
    void clear()
    {
        m_requests.clear();
        m_answers.clear();
    }

private:
    QList<AlertRequest> m_requests;
    QList<int> m_answers;
};
