// The "updating database" window: the migration's message above a progress bar; stays above
// other windows, centred. The window is closed by the migration only.
#pragma once

#include "app/UpdatingDatabaseDisplay.h"

#include <QWidget>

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
