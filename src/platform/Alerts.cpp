#include "Alerts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>

namespace {
std::atomic<Alerts*> g_shared{nullptr};
const char* const kButtonIndex = "hvButtonIndex";
const char* const kButtonCount = "hvButtonCount";

QStringList buttonsOf(const AlertRequest& request)
{
    return request.buttons.isEmpty() ? QStringList{QCoreApplication::translate("Alerts", "OK")} : request.buttons;
}
} // namespace

void Alerts::beginSheet(const AlertRequest& request, QWidget*, std::function<void(int)> completion)
{
    const int answer = runModal(request);
    if (completion)
        completion(answer);
}

Alerts& Alerts::shared()
{
    static QtAlerts qtAlerts;
    Alerts* a = g_shared.load(std::memory_order_acquire);
    return a ? *a : qtAlerts;
}

void Alerts::setShared(Alerts* alerts)
{
    g_shared.store(alerts, std::memory_order_release);
}

QMessageBox* QtAlerts::makeMessageBox(const AlertRequest& request, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(request.title);
    box->setText(request.message);
    box->setInformativeText(request.informativeText);
    if (!request.detail.isEmpty())
        box->setDetailedText(request.detail); // a plain-text view
    // The informative text has a label of its own: plain text there too.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);

    const QStringList buttons = buttonsOf(request);
    QPushButton* escape = nullptr;
    QPushButton* first = nullptr;
    box->setProperty(kButtonCount, int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i) {
        const bool isCancel = buttons[i] == QLatin1String("Cancel");
        const auto role = i == 0 ? QMessageBox::AcceptRole : isCancel ? QMessageBox::RejectRole : QMessageBox::ActionRole;
        QPushButton* b = box->addButton(buttons[i], role);
        b->setProperty(kButtonIndex, i);
        if (i == 0) {
            box->setDefaultButton(b);
            first = b;
        }
        if (isCancel && !escape)
            escape = b;
    }
    if (escape)
        box->setEscapeButton(escape);
    else if (buttons.size() == 1)
        box->setEscapeButton(first);
    return box;
}

int QtAlerts::answerOf(const QMessageBox& box)
{
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        clicked = box.escapeButton();
    if (clicked) {
        const QVariant index = clicked->property(kButtonIndex);
        if (index.isValid())
            return index.toInt();
    }
    return box.property(kButtonCount).toInt() - 1;
}

int QtAlerts::runModal(const AlertRequest& request)
{
    std::unique_ptr<QMessageBox> box(makeMessageBox(request));
    box->exec();
    return answerOf(*box);
}

void QtAlerts::beginSheet(const AlertRequest& request, QWidget* window, std::function<void(int)> completion)
{
    if (!window) {
        Alerts::beginSheet(request, window, std::move(completion));
        return;
    }
    QMessageBox* box = makeMessageBox(request, window);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, completion = std::move(completion)] {
        if (completion)
            completion(answerOf(*box));
    });
    box->open();
}

int ScriptedAlerts::runModal(const AlertRequest& request)
{
    m_requests.append(request);
    return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
}
