// Alerts as message boxes: the application installs them at start.
#pragma once

#include "platform/Alerts.h"

class QMessageBox;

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
