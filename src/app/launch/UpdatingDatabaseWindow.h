// The "updating database" window: the migration's message above a progress bar; stays above
// other windows, centred. The window is closed by the migration only.
#pragma once

#include "app/launch/UpdatingDatabaseDisplay.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

class UpdatingDatabaseWindow final : public QWidget, public UpdatingDatabaseDisplay
{
    Q_OBJECT
public:
    explicit UpdatingDatabaseWindow(QWidget* parent = nullptr);

    void show(const QString& message) override;
    void setMaximum(qint64 maximum) override;
    void setIndeterminate(bool indeterminate) override;
    void step() override;
    void close() override { QWidget::close(); }

    QString message() const;
    QProgressBar* progressBar() const { return m_progress; }

private:
    QLabel* m_message;
    QProgressBar* m_progress;
    qint64 m_maximum = 0;
};

// The window as the program holds it: made at its first use, so a launch without a
// first-version migration to run (nearly every launch) builds none.
class LazyUpdatingDatabaseWindow final : public UpdatingDatabaseDisplay
{
public:
    LazyUpdatingDatabaseWindow();
    ~LazyUpdatingDatabaseWindow() override;
    void show(const QString& message) override { made().show(message); }
    void setMaximum(qint64 maximum) override { made().setMaximum(maximum); }
    void setIndeterminate(bool indeterminate) override { made().setIndeterminate(indeterminate); }
    void step() override { made().step(); }
    void close() override;
    // The window once made; null before its first use.
    UpdatingDatabaseWindow* window() const { return m_window.get(); }

private:
    UpdatingDatabaseWindow& made();
    std::unique_ptr<UpdatingDatabaseWindow> m_window;
};
