// The data display shown in the main window's display column: the display made by the
// view factory for one of the four names of DataDisplayResources, with what the main menu
// and the export button read of it. Owned by the sidebar controller; dropping it drops the
// display. Main thread only (the export action moves itself there).
#pragma once

#include "app/interfaces/DataDisplayInterfaces.h"

#include <QObject>
#include <QPointer>

#include <memory>

class HVDataDisplayViewController : public QObject
{
    Q_OBJECT

public:
    // `display` may be null (no display of that kind exists yet).
    HVDataDisplayViewController(const QString& resourceName, std::unique_ptr<DataDisplayInterface> display);
    ~HVDataDisplayViewController() override;

    QString resourceName() const { return m_resourceName; }
    DataDisplayInterface* display() const { return m_display.get(); }
    QWidget* view() const { return m_display ? m_display->view() : nullptr; }
    QWidget* addTimingButton() const { return m_display ? m_display->addTimingButton() : nullptr; }
    ExportControllerInterface* exportActionTarget() const
    {
        return m_display ? m_display->exportActionTarget() : nullptr;
    }

    // Runs the display's export (on the main thread; from another thread, queued there).
    void exportButtonPressed();

private:
    QString m_resourceName;
    std::unique_ptr<DataDisplayInterface> m_display;
};
