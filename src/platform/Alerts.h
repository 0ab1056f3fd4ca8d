// Modal alerts and sheets, shown from the main thread. Everything shown is plain text:
// texts that come from data (task names, file names, error messages) are never read as
// markup.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

struct AlertRequest
{
    QString title;           // the window title
    QString message;         // the main text
    QString informativeText; // the smaller text below it
    QString detail;          // behind a "Show Details" button; empty: none
    QStringList buttons;     // left to right as the caller names them; empty: one "OK"
};

class Alerts
{
public:
    virtual ~Alerts() = default;

    // Shows the alert and waits for an answer: the index of the chosen button in
    // `request.buttons` (0 = the first, the default button).
    virtual int runModal(const AlertRequest& request) = 0;
    // The alert as a sheet on `window`; `completion` gets the index of the chosen button.
    // By default it is a modal alert whose answer is passed on at once.
    virtual void beginSheet(const AlertRequest& request, QWidget* window, std::function<void(int)> completion);

    // The alerts in use: message boxes unless a test installed others.
    static Alerts& shared();
    // Installs `alerts` (not owned); nullptr restores the message boxes.
    static void setShared(Alerts* alerts);
};

// Alerts as QMessageBox: the first button is the default one; a button named "Cancel"
// answers Escape (else the only button does). Closing the box without a button answers as
// Escape would, or with the last button.
class QtAlerts final : public Alerts
{
public:
    int runModal(const AlertRequest& request) override;
    void beginSheet(const AlertRequest& request, QWidget* window, std::function<void(int)> completion) override;

    // The configured box (not shown); its buttons in the order of `request.buttons`.
    static QMessageBox* makeMessageBox(const AlertRequest& request, QWidget* parent = nullptr);
    // The answer of a finished box made by makeMessageBox.
    static int answerOf(const QMessageBox& box);
};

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
