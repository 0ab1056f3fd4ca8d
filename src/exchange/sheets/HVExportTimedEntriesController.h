// The export controller of the timings display: the export button and File > Export
// Data… (Ctrl+E) reach it while the timings table shows, and it opens the timings export
// sheet on the main window over the rows the table lists. The sheet's controller lives
// until its sheet ends (with any code); the next export makes a new one, which reads the
// stored choices afresh. Main thread only.
#pragma once

#include "app/interfaces/ExportControllerInterface.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppDelegate;
class HVExportTimingsWindowController;
class HVManagedObjectContext;
class QWidget;
class TimedEntriesSource;

class HVExportTimedEntriesController : public QObject, public ExportControllerInterface
{
    Q_OBJECT

public:
    HVExportTimedEntriesController(AppDelegate& delegate, TimedEntriesSource& rows, QWidget* topView);
    // Without the application delegate (tests): the context and the rounding switch.
    HVExportTimedEntriesController(HVManagedObjectContext* context, std::function<bool()> roundingEnabled,
                                   TimedEntriesSource& rows, QWidget* topView);
    ~HVExportTimedEntriesController() override;

    void exportAction() override;

    // The open sheet's controller, else nullptr.
    HVExportTimingsWindowController* exportTimingsWindowController() const { return m_sheet.get(); }

private:
    HVManagedObjectContext* m_context;
    std::function<bool()> m_roundingEnabled;
    TimedEntriesSource& m_rows;
    QPointer<QWidget> m_topView;
    std::unique_ptr<HVExportTimingsWindowController> m_sheet;
};
