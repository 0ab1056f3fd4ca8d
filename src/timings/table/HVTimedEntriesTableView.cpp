#include "timings/table/HVTimedEntriesTableView.h"

#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "app/MainWindowNotifications.h"
#include "controls/durationpicker/HVDurationPicker.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>

HVTimedEntriesTableView::HVTimedEntriesTableView(QWidget* parent) : RowTableView(parent)
{
    setSelectionMode(SelectionMode::Extended);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Timings"));
}

void HVTimedEntriesTableView::setTimingsDelegate(HVTimedEntriesTableViewDelegate* delegate)
{
    m_timingsDelegate = delegate;
    setDelegate(delegate);
}

void HVTimedEntriesTableView::setHighlight(int highlight)
{
    m_highlight = highlight;
    redrawSelectedRows();
}

void HVTimedEntriesTableView::redrawSelectedRows()
{
    for (int row : selectedRowIndexes())
        if (QWidget* rowWidget = rowWidgetAtRow(row, false))
            rowWidget->update();
}

TimingsKeyState HVTimedEntriesTableView::keyState() const
{
    TimingsKeyState s;
    s.highlight = m_highlight;
    s.selectedRow = selectedRow();
    s.rowCount = numberOfRows();
    s.selectedCount = int(selectedRowIndexes().size());
    if (m_timingsDelegate)
        s.popoverShown = m_timingsDelegate->isPopoverShown();
    auto* self = const_cast<HVTimedEntriesTableView*>(this);
    const auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(self->viewAtRow(s.selectedRow, false));
    s.cellLoaded = cell != nullptr;
    if (cell) {
        s.timingSetRow = !cell->configuration().timingRow;
        s.endShowsText = cell->configuration().endShowsText;
    }
    return s;
}

void HVTimedEntriesTableView::refuse(const char* what)
{
    static QSet<QString> logged;
    const QString text = QString::fromLatin1(what);
    if (!logged.contains(text)) {
        logged.insert(text);
        qInfo().noquote() << QStringLiteral("Timings table: %1 is not built yet").arg(text);
    }
    Feedback::shared().playRefusalSound();
}

void HVTimedEntriesTableView::keyDown(QKeyEvent* event)
{
    perform(TimingsKeyMap::map(event->key(), event->text(), event->modifiers(), keyState()), event);
}

void HVTimedEntriesTableView::perform(const TimingsKeyResult& result, QKeyEvent* event)
{
    using A = TimingsKeyAction;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    switch (result.action) {
    case A::PassOn:
        if (event)
            RowTableView::keyDown(event);
        break;
    case A::Ignore:
        break;
    case A::Refuse:
        Feedback::shared().playRefusalSound();
        break;
    case A::PopoverNotesTakeKey:
        if (m_timingsDelegate)
            m_timingsDelegate->forwardKeyToPopoverNotes(event);
        break;
    case A::TypeToSearch:
    case A::FocusSearch:
        if (m_searchRoute)
            m_searchRoute(result.action == A::TypeToSearch && event ? event->text() : QString());
        else
            refuse("the notes search");
        break;
    case A::EditHighlighted:
        scrollRowToVisible(selectedRow());
        if (m_editRoute)
            m_editRoute(selectedRow(), m_highlight);
        else
            refuse("editing in the row");
        break;
    case A::NextPickerField:
        break;
    case A::MakeSidebarFirstResponder:
        center.post(MainWindowNotifications::MakeSidebarFirstResponder);
        break;
    case A::FocusPopoverNotes:
        if (m_timingsDelegate)
            m_timingsDelegate->focusPopoverNotes();
        break;
    case A::ClosePopover:
        if (m_timingsDelegate)
            m_timingsDelegate->closePopover();
        break;
    case A::DeselectAll:
        deselectAll();
        break;
    case A::Redraw:
        setHighlight(result.highlight);
        break;
    case A::PassOnAndFocus:
        if (event)
            RowTableView::keyDown(event);
        setFocus(Qt::OtherFocusReason);
        break;
    case A::SelectFirst:
    case A::SelectLast: {
        const int row = result.action == A::SelectFirst ? 0 : numberOfRows() - 1;
        selectRowIndexes({row}, false);
        scrollRowToVisible(row);
        setFocus(Qt::OtherFocusReason);
        break;
    }
    case A::DeleteSelected:
        if (m_timingsDelegate)
            m_timingsDelegate->deleteSelectedTimedEntries();
        break;
    case A::ShowInfo:
        if (m_timingsDelegate)
            m_timingsDelegate->showTimingInfoPopoverForRow(selectedRow());
        break;
    }
}

int HVTimedEntriesTableView::highlightForClickAt(int row, QPoint contentPoint)
{
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(viewAtRow(row, true));
    QWidget* rowWidget = rowWidgetAtRow(row, false);
    if (!cell || !rowWidget || !cell->configuration().timingRow)
        return 0;
    const auto spanOf = [rowWidget](const QWidget* control) {
        if (!control || !control->isVisible())
            return TimingsControlSpan{};
        return TimingsControlSpan{double(control->mapTo(rowWidget, QPoint(0, 0)).x()), double(control->width())};
    };
    const std::array<TimingsControlSpan, 4> spans{spanOf(cell->datePicker()), spanOf(cell->startTimePicker()),
                                                  spanOf(cell->endTimePicker()), spanOf(cell->durationPicker())};
    const int x = contentPoint.x() - rectOfRow(row).x();
    return TimingsKeyMap::highlightForClick(x, spans, true);
}

void HVTimedEntriesTableView::mousePressEvent(QMouseEvent* event)
{
    const QPoint contentPoint = mapToContent(event->position().toPoint());
    const int row = rowAtPoint(contentPoint);
    RowTableView::mousePressEvent(event);
    if (row < 0)
        return;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool singleModifier = modifiers != Qt::NoModifier && (int(modifiers) & (int(modifiers) - 1)) == 0;
    if (singleModifier)
        return;
    setHighlight(highlightForClickAt(row, contentPoint));
}
