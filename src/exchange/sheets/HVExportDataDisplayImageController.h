// The export controller of a chart display: the export button and File > Export Chart…
// reach it while a chart shows, and it opens the chart image export sheet on the main
// window over that chart. The sheet's controller lives until its sheet ends; the next
// export makes a new one, which reads the stored choices afresh. Main thread only.
#pragma once

#include "app/interfaces/ExportControllerInterface.h"

#include <QObject>
#include <QPointer>

#include <memory>

class HVExportImagesWindowController;
class HVManagedObjectContext;
class PlotItemInterface;
class QWidget;

class HVExportDataDisplayImageController : public QObject, public ExportControllerInterface
{
    Q_OBJECT

public:
    HVExportDataDisplayImageController(HVManagedObjectContext* context, PlotItemInterface& plotItem, QWidget* topView);
    ~HVExportDataDisplayImageController() override;

    void exportAction() override;

    // The open sheet's controller, else nullptr.
    HVExportImagesWindowController* exportImagesWindowController() const { return m_sheet.get(); }

private:
    HVManagedObjectContext* m_context;
    PlotItemInterface& m_plotItem;
    QPointer<QWidget> m_topView;
    std::unique_ptr<HVExportImagesWindowController> m_sheet;
};
