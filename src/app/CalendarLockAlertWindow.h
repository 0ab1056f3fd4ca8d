// The calendar-lock alert as a window: stays above other windows, centred on the screen,
// closed by its button or the window manager (the lock stays).
#pragma once

#include "app/CalendarLockAlert.h"

#include <QDialog>

class QLabel;

class CalendarLockAlertWindow final : public QDialog, public CalendarLockAlert
{
    Q_OBJECT
public:
    explicit CalendarLockAlertWindow(QWidget* parent = nullptr);

    void show(const QString& additionalText) override;
    void close() override { QDialog::close(); }
    bool isVisible() const override { return QDialog::isVisible(); }

    QString additionalText() const;

private:
    QLabel* m_additional;
};
