// Modal alerts and sheets, shown from the main thread. Everything shown is plain text:
// texts that come from data (task names, file names, error messages) are never read as
// markup.
//
// AlertRequest is the plain data an alert is made of and stays with the class.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

    // The alerts in use: what a test installed, else the default. The default is set by
    // the window layer (message boxes, platform/widgets); before that, alerts are written
    // to the log and answered as Escape would answer them (see escapeAnswer), so code
    // below the windows never needs a QApplication.
    static Alerts& shared();
    // Installs `alerts` (not owned); nullptr restores the default.
    static void setShared(Alerts* alerts);
    // Sets the default (not owned, must outlive its use); nullptr restores the logging one.
    static void setDefault(Alerts* alerts);

    // The buttons of `request` as shown: "OK" when it names none.
    static QStringList buttonsOf(const AlertRequest& request);
    // The answer of Escape or of closing the alert without a button: the first button
    // named "Cancel", else the only button, else the last one.
    static int escapeAnswer(const AlertRequest& request);
};
