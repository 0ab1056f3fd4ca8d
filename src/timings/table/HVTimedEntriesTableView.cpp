/*
 * Turns keys and clicks into changes of the selection and of the highlight. A key goes from
 * keyDown with a snapshot from keyState to TimingsKeyMap, and perform carries out the answer
 * through the table itself, the delegate or one of the two routes. A click is measured against the
 * cell's fields by highlightForClickAt. The highlight belongs to the table, not to a row, so it
 * applies to whatever is selected at the time.
 */
#include "timings/table/HVTimedEntriesTableView.h"

#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "app/interfaces/MainWindowNotifications.h"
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
    // Tab moves the row's editor highlight, or on to the sidebar (the key map decides).
    setTakesTabKeys(true);
    setAccessibleName(tr("Timings"));
}

void HVTimedEntriesTableView::setTimingsDelegate(HVTimedEntriesTableViewDelegate* delegate)
{
    // The delegate is held twice: here with its full type for the popover and deletion calls, and
    // in the base class for the rows. Set it through this method so that both agree.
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
    // viewAtRow is called on a non-const pointer because this method is const.
    auto* self = const_cast<HVTimedEntriesTableView*>(this);
    const auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(self->viewAtRow(s.selectedRow, false));
    s.cellLoaded = cell != nullptr;
    // Without a loaded cell these two fields keep their defaults, so cellLoaded tells whether they
    // mean anything.
    if (cell) {
        s.timingSetRow = !cell->configuration().timingRow;
        s.endShowsText = cell->configuration().endShowsText;
    }
    return s;
}

void HVTimedEntriesTableView::refuse(const char* what)
{
    // The set is static and so shared by all tables: each text is logged once per run, while the
    // sound plays at each refusal.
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

// The event may be null, as when a menu action calls this. Cases that read it or pass it to the
// base class test it first; the delegate's forwardKeyToPopoverNotes does its own test.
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
        // The key map has already worked out the new highlight; setHighlight stores it and
        // repaints the selected rows.
        setHighlight(result.highlight);
        break;
    case A::PassOnAndFocus:
        if (event)
            RowTableView::keyDown(event);
        setFocus(Qt::OtherFocusReason);
        break;
    case A::SelectFirst:
    case A::SelectLast: {
        // Rows count from 0, so with 12 rows SelectLast picks row 11.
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

// Returns 0, no highlight, for a row that is not a single timing or has no cell or row widget.
// Otherwise it returns what TimingsKeyMap finds for the click among the four fields.
int HVTimedEntriesTableView::highlightForClickAt(int row, QPoint contentPoint)
{
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(viewAtRow(row, true));
    QWidget* rowWidget = rowWidgetAtRow(row, false);
    if (!cell || !rowWidget || !cell->configuration().timingRow)
        return 0;
    using Field = HVTimedEntriesTableCellView::Field;
    const auto spanOf = [cell, rowWidget](Field field) {
        const QRect r = cell->fieldRect(field);
        if (r.isEmpty())
            return TimingsControlSpan{};
        return TimingsControlSpan{double(cell->mapTo(rowWidget, r.topLeft()).x()), double(r.width())};
    };
    // The order of the spans matches the highlight numbers: day 1, start 2, end 3, duration 4.
    const std::array<TimingsControlSpan, 4> spans{spanOf(Field::Day), spanOf(Field::Start), spanOf(Field::End),
                                                  spanOf(Field::Duration)};
    // The click is made relative to the row, as the spans are: a click at 150 in a row starting at
    // 20 is tested as 130.
    const int x = contentPoint.x() - rectOfRow(row).x();
    return TimingsKeyMap::highlightForClick(x, spans, true);
}

void HVTimedEntriesTableView::mousePressEvent(QMouseEvent* event)
{
    const QPoint contentPoint = mapToContent(event->position().toPoint());
    const int row = rowAtPoint(contentPoint);
    // The base class handles the press before the highlight is set, so that setHighlight repaints
    // the rows selected by then.
    RowTableView::mousePressEvent(event);
    if (row < 0)
        return;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // n & (n - 1) clears the lowest set bit, so it is 0 for exactly one modifier. Shift alone
    // gives 0x02000000 & 0x01FFFFFF = 0; Shift with Ctrl leaves a bit set, and such a click does
    // set the highlight.
    const bool singleModifier = modifiers != Qt::NoModifier && (int(modifiers) & (int(modifiers) - 1)) == 0;
    if (singleModifier)
        return;
    setHighlight(highlightForClickAt(row, contentPoint));
}

void HVTimedEntriesTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the day, a time or the duration opens it for editing.
    const QPoint contentPoint = mapToContent(event->position().toPoint());
    const int row = rowAtPoint(contentPoint);
    const int highlight = row < 0 ? 0 : highlightForClickAt(row, contentPoint);
    // Without a field under the pointer or an edit route, the double click stays an ordinary one
    // for the base class.
    if (highlight < 1 || highlight > 4 || !m_editRoute) {
        RowTableView::mouseDoubleClickEvent(event);
        return;
    }
    // The row is selected first because setHighlight repaints only selected rows, and because a
    // selection of two or more makes the delegate clear the highlight.
    selectRowIndexes({row}, false);
    setHighlight(highlight);
    m_editRoute(row, highlight);
}
