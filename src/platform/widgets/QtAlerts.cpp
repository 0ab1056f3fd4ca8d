/*
 * Turns an alert request into a QMessageBox and the finished box back into the index of the chosen
 * button. makeMessageBox stamps the buttons and the box with dynamic properties, and answerOf
 * reads them later, so the box itself carries what the answer needs. runModal blocks until the box
 * closes, while beginSheet returns at once and passes the answer to a completion.
 */
#include "platform/widgets/QtAlerts.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
const char* const kButtonIndex = "hvButtonIndex";
const char* const kButtonCount = "hvButtonCount";
} // namespace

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

    const QStringList buttons = Alerts::buttonsOf(request);
    QPushButton* escape = nullptr;
    QPushButton* first = nullptr;
    box->setProperty(kButtonCount, int(buttons.size()));
    for (int i = 0; i < buttons.size(); ++i) {
        const bool isCancel = buttons[i] == QLatin1String("Cancel");
        // The first button accepts whatever its name is. "Delete", "Cancel", "Help" get the
        // accept, reject and action roles.
        const auto role = i == 0 ? QMessageBox::AcceptRole : isCancel ? QMessageBox::RejectRole : QMessageBox::ActionRole;
        QPushButton* b = box->addButton(buttons[i], role);
        b->setProperty(kButtonIndex, i);
        if (i == 0) {
            box->setDefaultButton(b);
            first = b;
        }
        // With two buttons named "Cancel", the first one answers Escape.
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
        // The stamped index is used because the result code of a box with custom buttons does not
        // give their position.
        const QVariant index = clicked->property(kButtonIndex);
        if (index.isValid())
            return index.toInt();
    }
    // No button to ask: a box with three buttons answers 2, its last index.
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
    // A sheet needs a window to be modal to, so without one the base class takes the request.
    if (!window) {
        Alerts::beginSheet(request, window, std::move(completion));
        return;
    }
    QMessageBox* box = makeMessageBox(request, window);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box is deleted after it has emitted finished, so the answer can still be read from it
    // here.
    QObject::connect(box, &QMessageBox::finished, box, [box, completion = std::move(completion)] {
        if (completion)
            completion(answerOf(*box));
    });
    box->open();
}
