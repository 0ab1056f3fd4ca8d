// The calendar-lock alert as a window: stays above other windows, centred on the screen,
// closed by its button or the window manager (the lock stays).
#pragma once

#include "app/hotkeys/CalendarLockAlert.h"

#include <QDialog>

#include <memory>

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

// The alert as the program holds it: the window is made on the first show, so a launch
// with the Gregorian calendar (nearly every launch) builds none.
class LazyCalendarLockAlert final : public CalendarLockAlert
{
public:
    LazyCalendarLockAlert();
    ~LazyCalendarLockAlert() override;
    void show(const QString& additionalText) override;
    void close() override;
    bool isVisible() const override;
    // The window once made; null before the first show.
    CalendarLockAlertWindow* window() const { return m_window.get(); }

private:
    std::unique_ptr<CalendarLockAlertWindow> m_window;
};
