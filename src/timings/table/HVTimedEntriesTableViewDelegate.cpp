/*
 * Feeds the timings table from the array controller and carries out what its keys, menus and
 * notifications ask for. The table asks for row counts, heights and widgets, and configureRow
 * fills a widget with the controller's item and the current display options. Selection changes
 * flow back through selectionDidChange to the controller. Two kinds of refresh exist: option
 * changes reload the table, while the timer tick and note notifications touch only live rows. The
 * info popover is made on first use and follows the selection while it is shown.
 */
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/data/TimingsNames.h"
#include "timings/data/TimingsRowHeights.h"
#include "timings/row/HVTimedEntriesTableCellView.h"
#include "timings/table/HVTimedEntriesTableRowView.h"
#include "timings/table/HVTimedEntriesTableView.h"
#include "timings/table/HVTimedEntriesTaskColorIndicator.h"

#include "app/menu/MainMenuNames.h"
#include "app/store/AppNotifications.h"
#include "model/records/HVCDPreferences.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

#include <QDate>
#include <QDebug>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

// One key for all delayed moves of the popover, so that a new one can cancel the one still
// waiting.
const QString kRetargetKey = QStringLiteral("popoverRetarget");

// Day numbers count from 1 January 1970, which is day 0; day 31 is 1 February 1970.
QString fullDate(qint64 day)
{
    return QLocale().toString(QDate(1970, 1, 1).addDays(day), QLocale::LongFormat);
}

bool readBool(const QString& key)
{
    const QVariant value = UserDefaults::standard().objectForKey(key);
    // Only a value stored as a bool counts. A missing value, or a number or string such as "1",
    // reads as false.
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

void writeBool(bool value, const QString& key)
{
    UserDefaults::standard().setBool(value, key);
    UserDefaults::standard().synchronize();
}

} // namespace

HVTimedEntriesTableViewDelegate::HVTimedEntriesTableViewDelegate(HVTimedEntriesTableView* table,
                                                                 HVTimedEntriesArrayController* controller,
                                                                 PopoverFactory popoverFactory, QObject* parent)
    : QObject(parent), m_table(table), m_controller(controller), m_popoverFactory(std::move(popoverFactory))
{
    // The display options are read from the defaults once, here; afterwards the setters keep the
    // members and the defaults in step.
    m_showNotes = readBool(TimingsDefaults::ShowNotes);
    m_showRoundedDurations = readBool(TimingsDefaults::ShowRoundedDurations);
    m_roundAfterCompact = readBool(TimingsDefaults::RoundDurationsAfterCompact);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, MainMenuNotifications::TimingGetInfo, nullptr, [this](const Notification&) { timingGetInfo(); });
    center.addObserver(this, MainMenuNotifications::DeleteTiming, nullptr,
                       [this](const Notification&) { deleteSelectedTimedEntries(); });
    center.addObserver(this, AppNotifications::HVReloadTimingNotes, nullptr, [this](const Notification&) { reloadNotes(); });
    center.addObserver(this, TimerNames::kTimeUpdateNotification, nullptr, [this](const Notification&) { timeUpdate(); });
    connect(table, &RowTableView::selectionDidChange, this, &HVTimedEntriesTableViewDelegate::selectionDidChange);
}

HVTimedEntriesTableViewDelegate::~HVTimedEntriesTableViewDelegate()
{
    // The scheduled calls and observers capture a bare this, so they must be gone before the
    // object is.
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_popover)
        m_popover->close();
}

// ---- Rows ---------------------------------------------------------------------------------

int HVTimedEntriesTableViewDelegate::numberOfRows(const RowTableView&) const
{
    return m_controller->count();
}

int HVTimedEntriesTableViewDelegate::heightOfRow(const RowTableView&, int row) const
{
    HVTimingSetOrTiming* item = m_controller->itemAt(row);
    // A row without an item still needs a height, so it gets the plain one.
    if (!item)
        return int(TimingsRowHeights::kRowHeight);
    const bool notesCount = m_showNotes || m_searchTermEntered;
    const int noteLines = notesCount ? m_controller->noteLinesOfRow(row) : 0;
    // The measured height comes from the note views through heightChanged. It is looked up only
    // for a row with note lines; 0 is passed otherwise.
    const double measured = noteLines > 0 ? m_noteHeights.heightFor(item) : 0;
    return int(std::lround(TimingsRowHeights::heightOfRow(m_controller->isFirstOfDay(row), notesCount, noteLines, measured)));
}

bool HVTimedEntriesTableViewDelegate::heightsOfRows(const RowTableView&, int count, std::vector<int>& heights) const
{
    // Without notes a row's height is its day's first row's or any other's: one pass over
    // the rows' days, no look-up per row.
    if (m_showNotes || m_searchTermEntered)
        return false;
    const std::vector<TimingsRow>& rows = m_controller->arrangedRows();
    if (rows.size() != size_t(count))
        return false;
    // Rows read on a worker came with these heights.
    std::vector<int> made = m_controller->takePlainRowHeights();
    // Heights made for another number of rows cannot be used, so they are worked out again from
    // the current rows.
    if (made.size() != rows.size())
        made = HVTimedEntriesArrayController::plainRowHeights(rows);
    heights = std::move(made);
    return true;
}

QWidget* HVTimedEntriesTableViewDelegate::makeRowWidget(RowTableView& table, int)
{
    // The cast is unchecked: this delegate must only serve an HVTimedEntriesTableView.
    return new HVTimedEntriesTableRowView(static_cast<HVTimedEntriesTableView*>(&table));
}

QWidget* HVTimedEntriesTableViewDelegate::makeCellWidget(RowTableView&, int)
{
    auto* cell = new HVTimedEntriesTableCellView;
    cell->taskColorIndicator()->setShowInfo([this] { timingGetInfo(); });
    HVTimingNoteTextView::Hooks hooks;
    hooks.heightChanged = [this](int row, HVTimingSetOrTiming* item, double height) {
        if (!item)
            return;
        // The height is stored under the item, whatever row it is in now. The table is told only
        // if the reported row still holds that item, because the view reports the row it was last
        // given and the rows may have moved since.
        m_noteHeights.setHeight(item, height);
        if (m_table && row >= 0 && m_controller->itemAt(row) == item)
            m_table->noteHeightOfRowsChanged({row});
    };
    // The main menu is asked for at each call, so it may be set after the cells are made.
    hooks.mainMenu = [this]() -> HVMainMenuController* { return m_mainMenu ? m_mainMenu() : nullptr; };
    hooks.focusTable = [this] {
        if (m_table)
            m_table->setFocus(Qt::OtherFocusReason);
    };
    cell->setNoteHooks(std::move(hooks));
    return cell;
}

void HVTimedEntriesTableViewDelegate::configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget)
{
    HVTimingSetOrTiming* item = m_controller->itemAt(row);
    const bool firstOfDay = m_controller->isFirstOfDay(row);
    const qint32 day = row < m_controller->count() ? m_controller->arrangedRows()[size_t(row)].day : 0;
    // The date text is built only for the first row of a day; the others pass an empty string,
    // which also clears the heading of a reused widget.
    if (auto* rowView = qobject_cast<HVTimedEntriesTableRowView*>(rowWidget))
        rowView->setRow(row, firstOfDay, firstOfDay ? fullDate(day) : QString());
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(cellWidget);
    if (!cell || !item)
        return;
    const TimingsCellConfiguration config = TimingsCellConfiguration::of(item, cellOptions());
    HVTimedEntriesTableCellView::Place place;
    // The first row has nothing above it, so it is never marked as sharing a day.
    place.sameDayAsAbove = row > 0 && !firstOfDay;
    place.scrollViewWidth = table.width();
    cell->configure(item, config, place);
    if (HVTimingNoteTextView* note = cell->noteTextView())
        note->setRow(row);
}

// Allows every selection; it is used as the moment to move an open popover to the new row.
bool HVTimedEntriesTableViewDelegate::shouldSelectRow(RowTableView& table, int row)
{
    if (isPopoverShown()) {
        // Each new selection replaces the waiting move: going quickly through rows 3, 4 and 5
        // shows the popover for row 5 only.
        Scheduler::shared().cancel(this, kRetargetKey);
        Scheduler::shared().scheduleAfter(this, kRetargetKey, kPopoverRetargetDelay,
                                          [this, row] { showTimingInfoPopoverForRow(row); });
    }
    m_rowsSelectedBefore = int(table.selectedRowIndexes().size());
    return true;
}

void HVTimedEntriesTableViewDelegate::selectionDidChange()
{
    if (!m_table)
        return;
    const QList<int> selected = m_table->selectedRowIndexes();
    // The highlight marks a control of one row, so it is dropped once two rows are selected. All
    // live rows are repainted because setHighlight reaches only the selected ones.
    if (selected.size() >= 2 && m_table->highlight() > 0) {
        m_table->setHighlight(0);
        for (QWidget* rowWidget : m_table->liveRowWidgets())
            rowWidget->update();
    }
    m_controller->setSelectionIndexes(selected);
}

// ---- Options ------------------------------------------------------------------------------

TimingsCellOptions HVTimedEntriesTableViewDelegate::cellOptions() const
{
    TimingsCellOptions o;
    o.showNotes = m_showNotes;
    o.searchTermEntered = m_searchTermEntered;
    o.showRoundedDurations = m_showRoundedDurations;
    o.roundAfterCompact = m_roundAfterCompact;
    // The time, the rounding setting and today's date are read at each call, so every configured
    // row gets current values. Without preferences the day cutoff is 0.
    o.now = Clock::shared().now();
    HVDelegate* app = HVDelegate::applicationDelegate();
    o.roundingEnabled = app && app->roundingEnabled();
    const HVCDPreferences* preferences = app ? app->cdPreferences() : nullptr;
    o.today = DateAdditions::hvDateTodayWithHourCutoff(preferences ? preferences->newDay() : 0);
    o.localZone = HVCalendar::hvCalendar().timeZone();
    return o;
}

void HVTimedEntriesTableViewDelegate::reloadWithOptions()
{
    if (m_table)
        m_table->reloadData();
}

void HVTimedEntriesTableViewDelegate::setShowNotes(bool show)
{
    m_showNotes = show;
    writeBool(show, TimingsDefaults::ShowNotes);
    // While a search term is entered notes count as shown anyway, so switching the option changes
    // nothing on screen until the search ends.
    if (!m_searchTermEntered)
        reloadWithOptions();
}

// Unlike the three options, this state is not written to the defaults; it lasts only as long as
// the search.
void HVTimedEntriesTableViewDelegate::setSearchTermEntered(bool entered)
{
    m_searchTermEntered = entered;
    reloadWithOptions();
}

void HVTimedEntriesTableViewDelegate::setShowRoundedDurations(bool show)
{
    m_showRoundedDurations = show;
    writeBool(show, TimingsDefaults::ShowRoundedDurations);
    reloadWithOptions();
}

void HVTimedEntriesTableViewDelegate::setRoundAfterCompact(bool round)
{
    m_roundAfterCompact = round;
    writeBool(round, TimingsDefaults::RoundDurationsAfterCompact);
    reloadWithOptions();
}

// ---- Actions ------------------------------------------------------------------------------

void HVTimedEntriesTableViewDelegate::deleteSelectedTimedEntries()
{
    const QList<int> rows = m_table ? m_table->selectedRowIndexes() : QList<int>();
    if (rows.isEmpty() || m_controller->count() == 0) {
        Feedback::shared().playRefusalSound();
        return;
    }
    HVManagedObjectContext* context = m_controller->managedObjectContext();
    // The timings of the rows, each once (two selected sets may share a timing).
    QList<HVCDTiming*> timings;
    QSet<const HVCDTiming*> seen;
    // The set answers whether a timing was taken already and the list keeps the order. Selected
    // rows holding A, B and B, C give A, B, C. Null and already deleted timings are left out.
    const auto add = [&](HVCDTiming* timing) {
        if (timing && !timing->isDeleted() && !seen.contains(timing)) {
            seen.insert(timing);
            timings.append(timing);
        }
    };
    for (int row : rows) {
        ManagedObject* object = m_controller->objectAt(row);
        // A timing set's row stands for all its timings, so deleting it deletes each of them.
        if (auto* set = dynamic_cast<HVCDTimingSet*>(object)) {
            for (HVCDTiming* timing : set->timings())
                add(timing);
        } else {
            add(dynamic_cast<HVCDTiming*>(object));
        }
    }
    {
        // The undo name follows the number of rows, not of timings: one set row with five timings
        // is still DeleteTiming. The block keeps the group open through the deletions, the pending
        // changes and the save.
        HVNamedUndoGroup group(context, rows.size() == 1 ? TimingsUndoNames::DeleteTiming : TimingsUndoNames::DeleteTimings);
        for (HVCDTiming* timing : timings)
            context->deleteObject(timing);
        context->processPendingChanges();
        if (HVDelegate* app = context->delegate())
            app->saveContext(context);
    }
}

// Makes the popover on first use and keeps it. A factory that returns null is asked again next
// time, though the message is logged once; callers must handle a null result.
TimingInfoPopoverInterface* HVTimedEntriesTableViewDelegate::ensurePopover()
{
    if (!m_popover && m_popoverFactory)
        m_popover = m_popoverFactory();
    if (!m_popover) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qInfo().noquote() << QStringLiteral("Timings table: the timing info popover is not built yet");
        }
    }
    return m_popover.get();
}

bool HVTimedEntriesTableViewDelegate::isPopoverShown() const
{
    return m_popover && m_popover->isShown();
}

void HVTimedEntriesTableViewDelegate::closePopover()
{
    if (m_popover)
        m_popover->close();
}

void HVTimedEntriesTableViewDelegate::focusPopoverNotes()
{
    if (m_popover)
        m_popover->makeNotesFirstResponder();
}

void HVTimedEntriesTableViewDelegate::forwardKeyToPopoverNotes(QKeyEvent* event)
{
    if (!m_popover)
        return;
    // The notes take the focus before the key is forwarded, so that the first typed character
    // already arrives in a focused field.
    m_popover->makeNotesFirstResponder();
    if (event)
        m_popover->notesKeyDownEvent(event);
}

// Shows the popover beside the row, or closes it when the row cannot serve as an anchor. It
// refuses with a sound only when no popover can be made.
void HVTimedEntriesTableViewDelegate::showTimingInfoPopoverForRow(int row)
{
    if (!m_table)
        return;
    TimingInfoPopoverInterface* popover = ensurePopover();
    if (!popover) {
        Feedback::shared().playRefusalSound();
        return;
    }
    QWidget* rowWidget = m_table->rowWidgetAtRow(row, false);
    auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_table->viewAtRow(row, false));
    const QRect rowRect = m_table->rectOfRow(row);
    const QRect visible = m_table->visibleRect();
    // The row's top edge must be in view. With a visible area from 100 to 399, as QRect counts its
    // bottom, tops from 100 to 398 pass; a row at 99 closes the popover even if its lower part
    // shows.
    if (!rowWidget || !cell || rowRect.top() >= visible.bottom() || rowRect.top() < visible.top()) {
        popover->close();
        return;
    }
    // Beside the row's strip of controls, over the 740-point column.
    double W = m_table->viewport()->width();
    double x = 0;
    // A wider viewport centres the column: 1000 gives x = 130 and W = 740. A viewport of 600 is
    // used whole, from x = 0.
    if (W > 740.0) {
        x = (W - 740.0) * 0.5;
        W = 740.0;
    }
    // Measured up from the row's bottom: for a row at 200 with height 44 and a container offset of
    // 0, y is 221, and the 22-point anchor ends at 243, one point above the row's end.
    const double y = rowRect.top() + rowRect.height() - 23.0 - cell->geometry().container.y();
    const QRect anchor = QRectF(x, y, W, 22.0).toRect();
    // The anchor was worked out in content coordinates, but the popover is given the viewport, so
    // the scroll offset is taken off.
    popover->showForTiming(m_controller->itemAt(row), m_table->viewport(),
                           anchor.translated(-m_table->visibleRect().topLeft()));
    // With a control marked, the focus is left where it is.
    if (m_table->highlight() == 0)
        m_table->setFocus(Qt::OtherFocusReason);
}

void HVTimedEntriesTableViewDelegate::timingGetInfo()
{
    if (!m_table)
        return;
    showTimingInfoPopoverForRow(m_table->selectedRow());
    // Asked for by menu or colour indicator, the focus goes to the table whatever the highlight
    // is, even if the popover was closed or refused.
    m_table->setFocus(Qt::OtherFocusReason);
}

void HVTimedEntriesTableViewDelegate::timeUpdate()
{
    if (!m_table)
        return;
    for (QWidget* rowWidget : m_table->liveRowWidgets()) {
        const int row = m_table->rowForWidget(rowWidget);
        auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_table->viewAtRow(row, false));
        // Only rows whose end shows a text instead of a time are updated. A duration being edited
        // is skipped, or each tick would overwrite what is being typed.
        if (!cell || !cell->configuration().endShowsText || cell->editedField() == HVTimedEntriesTableCellView::Field::Duration)
            continue;
        // Setting the duration directly avoids configuring the whole cell again at each tick.
        if (HVTimingSetOrTiming* item = m_controller->itemAt(row))
            cell->setDuration(item->duration());
    }
}

// Finds the live rows whose shown note no longer matches the item and reloads just those. Rows
// without a live widget need nothing here, as configureRow reads the item when they appear.
void HVTimedEntriesTableViewDelegate::reloadNotes()
{
    if (!m_table)
        return;
    const bool notesCount = m_showNotes || m_searchTermEntered;
    QList<int> changed;
    for (QWidget* rowWidget : m_table->liveRowWidgets()) {
        const int row = m_table->rowForWidget(rowWidget);
        auto* cell = qobject_cast<HVTimedEntriesTableCellView*>(m_table->viewAtRow(row, false));
        HVTimingSetOrTiming* item = m_controller->itemAt(row);
        if (!cell || !item)
            continue;
        const HVTimingNoteTextView* noteView = cell->noteTextView();
        if (noteView && noteView->isEditing())
            continue; // its own end of editing saves what is typed
        const QString note = item->note();
        const bool shouldShow = notesCount && !note.isEmpty();
        const QString shown = noteView && cell->configuration().noteShown ? noteView->sourceText() : QString();
        // A row counts as changed when its note must appear or disappear, or when a visible note
        // has other text. A note emptied elsewhere falls under the first case: shouldShow is false
        // while noteShown is still true.
        if (shouldShow != cell->configuration().noteShown || (shouldShow && shown != note))
            changed.append(row);
    }
    if (changed.isEmpty())
        return;
    // Reloading waits until the loop is done, so the live widgets are not replaced while they are
    // being walked. The heights follow because a new text may take more or fewer lines.
    m_table->reloadRows(changed);
    m_table->noteHeightOfRowsChanged(changed);
}
