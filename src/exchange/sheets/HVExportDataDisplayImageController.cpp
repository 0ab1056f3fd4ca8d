/*
 * Opens the chart image export sheet and owns its controller from the export action until the
 * sheet has ended.
 */
#include "exchange/sheets/HVExportDataDisplayImageController.h"

#include "exchange/sheets/HVExportImagesWindowController.h"

#include "controls/popover/HVSheetWindow.h"

#include <QTimer>

HVExportDataDisplayImageController::HVExportDataDisplayImageController(HVManagedObjectContext* context,
                                                                       PlotItemInterface& plotItem, QWidget* topView)
    : m_context(context), m_plotItem(plotItem), m_topView(topView)
{
}

HVExportDataDisplayImageController::~HVExportDataDisplayImageController() = default;

void HVExportDataDisplayImageController::exportAction()
{
    if (!m_context)
        return;
    // Assigning here destroys the controller of an earlier sheet that is still held, and its
    // window with it.
    m_sheet = std::make_unique<HVExportImagesWindowController>(m_context, m_plotItem,
                                                               m_topView ? m_topView->window() : nullptr);
    HVExportImagesWindowController* sheet = m_sheet.get();
    sheet->window()->setFocus();
    QPointer<HVExportDataDisplayImageController> self(this);
    sheet->beginSheet([self, sheet](int) {
        // Released after the call that ended the sheet has returned.
        QTimer::singleShot(0, self, [self, sheet] {
            // An export started before the timer fires may have put a new controller here; the
            // comparison keeps that one alive.
            if (self && self->m_sheet.get() == sheet)
                self->m_sheet.reset();
        });
    });
}
