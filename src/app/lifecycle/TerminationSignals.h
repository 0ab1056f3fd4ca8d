// SIGTERM, SIGINT and SIGHUP as an ordinary event on the main thread: the handler only
// writes the signal's number into a socket pair, and a socket notifier reads it there and
// emits `received`. The application treats each as the computer shutting down (save, then
// end). One instance at a time; the destructor puts the previous handlers back. Main
// thread only.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are installed.
    bool isInstalled() const { return m_installed; }

signals:
    void received(int signalNumber);

private:
    void readSignal();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};
