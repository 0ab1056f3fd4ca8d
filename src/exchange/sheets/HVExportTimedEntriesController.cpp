/*
 * Creates and owns the controller of the timings export sheet for as long as the sheet is open.
 * The constructors only keep what the sheet will need; exportAction() builds the sheet's
 * controller, shows it and has it released from the event loop once it reports its end.
 */
#include "exchange/sheets/HVExportTimedEntriesController.h"

#include "exchange/sheets/HVExportTimingsWindowController.h"

#include "app/delegate/AppDelegate.h"
#include "controls/popover/HVSheetWindow.h"

#include <QTimer>

HVExportTimedEntriesController::HVExportTimedEntriesController(AppDelegate& delegate, TimedEntriesSource& rows,
                                                               QWidget* topView)
    : HVExportTimedEntriesController(delegate.managedObjectContext(),
                                     [&delegate] { return delegate.roundingEnabled(); }, rows, topView)
{
}

HVExportTimedEntriesController::HVExportTimedEntriesController(HVManagedObjectContext* context,
                                                               std::function<bool()> roundingEnabled,
                                                               TimedEntriesSource& rows, QWidget* topView)
    : m_context(context), m_roundingEnabled(std::move(roundingEnabled)), m_rows(rows), m_topView(topView)
{
}

HVExportTimedEntriesController::~HVExportTimedEntriesController() = default;

void HVExportTimedEntriesController::exportAction()
{
    if (!m_context)
        return;
    // The rounding switch is asked once here, so a sheet keeps the value it was opened with. A
    // controller still held from an earlier export is destroyed by this assignment, and its window
    // with it.
    m_sheet = std::make_unique<HVExportTimingsWindowController>(m_context, m_rows, m_roundingEnabled(),
                                                                m_topView ? m_topView->window() : nullptr);
    HVExportTimingsWindowController* sheet = m_sheet.get();
    sheet->window()->setFocus();
    QPointer<HVExportTimedEntriesController> self(this);
    sheet->beginSheet([self, sheet](int) {
        // Released after the call that ended the sheet has returned (it may come from a
        // dialog of the sheet).
        QTimer::singleShot(0, self, [self, sheet] {
            // A new export may have replaced the sheet before the timer fires, and that one must
            // stay. The captured pointer is only compared, not dereferenced.
            if (self && self->m_sheet.get() == sheet)
                self->m_sheet.reset();
        });
    });
}
