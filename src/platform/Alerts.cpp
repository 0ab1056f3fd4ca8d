#include "platform/Alerts.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>

namespace {
std::atomic<Alerts*> g_shared{nullptr};
std::atomic<Alerts*> g_default{nullptr};

// What code below the windows gets when nobody installed alerts (tools, tests of the
// lower layers): the alert goes to the log and is answered as Escape would answer it.
class LoggedAlerts final : public Alerts
{
public:
    int runModal(const AlertRequest& request) override
    {
        qWarning().noquote() << "Alert:" << request.title << "-" << request.message << request.informativeText
                             << request.detail;
        return escapeAnswer(request);
    }
};
} // namespace

void Alerts::beginSheet(const AlertRequest& request, QWidget*, std::function<void(int)> completion)
{
    const int answer = runModal(request);
    if (completion)
        completion(answer);
}

Alerts& Alerts::shared()
{
    static LoggedAlerts logged;
    if (Alerts* a = g_shared.load(std::memory_order_acquire))
        return *a;
    Alerts* d = g_default.load(std::memory_order_acquire);
    return d ? *d : logged;
}

void Alerts::setDefault(Alerts* alerts)
{
    g_default.store(alerts, std::memory_order_release);
}

void Alerts::setShared(Alerts* alerts)
{
    g_shared.store(alerts, std::memory_order_release);
}

QStringList Alerts::buttonsOf(const AlertRequest& request)
{
    return request.buttons.isEmpty() ? QStringList{QCoreApplication::translate("Alerts", "OK")} : request.buttons;
}

int Alerts::escapeAnswer(const AlertRequest& request)
{
    const QStringList buttons = buttonsOf(request);
    const int cancel = buttons.indexOf(QStringLiteral("Cancel"));
    if (cancel >= 0)
        return cancel;
    return int(buttons.size()) - 1;
}
