// The rows of the timings table: their number and heights, their widgets (a row view for
// the background, a cell view for the controls) filled from the array controller's rows,
// the display options (notes, rounded durations, rounding after compacting; read from the
// user defaults when made, written by their check boxes), the durations of running rows
// (on "HVTimeUpdate": loaded rows only), the notes of loaded rows (on
// "HVReloadTimingNotes"; a note being edited is left alone), the timing info popover beside a row, and deleting the selected
// rows ("Delete Timing" / "Delete Timings" as one undo step, then saved). It answers the
// main menu's "HVTimingGetInfo" and "HVDeleteTiming".
//
// Heights never lay text out: they come from the note-height cache or a line count
// (TimingsRowHeights). Deleting with nothing selected plays the refusal sound and changes
// nothing; a timing reached through two selected timing sets is deleted once.
//
// The info popover is made on first use by the factory given (none: the popover keys and
// the dot's click play the refusal sound, logged once). Main thread only; the table and
// the controller must outlive the delegate.
#pragma once

#include "timings/data/TimingsCellConfiguration.h"
#include "timings/data/TimingsNoteHeightCache.h"

#include "app/interfaces/TimingInfoPopoverInterface.h"
#include "controls/table/RowTableDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HVMainMenuController;
class HVTimedEntriesArrayController;
class HVTimedEntriesTableView;
class QKeyEvent;

class HVTimedEntriesTableViewDelegate : public QObject, public RowTableDelegate
{
    Q_OBJECT

public:
    using PopoverFactory = std::function<std::unique_ptr<TimingInfoPopoverInterface>()>;

    HVTimedEntriesTableViewDelegate(HVTimedEntriesTableView* table, HVTimedEntriesArrayController* controller,
                                    PopoverFactory popoverFactory, QObject* parent = nullptr);
    ~HVTimedEntriesTableViewDelegate() override;

    HVTimedEntriesArrayController* arrayController() const { return m_controller; }

    // ---- RowTableDelegate ----------------------------------------------------------------
    int numberOfRows(const RowTableView& table) const override;
    int heightOfRow(const RowTableView& table, int row) const override;
    bool heightsOfRows(const RowTableView& table, int count, std::vector<int>& heights) const override;
    QWidget* makeRowWidget(RowTableView& table, int kind) override;
    QWidget* makeCellWidget(RowTableView& table, int kind) override;
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override;
    bool shouldSelectRow(RowTableView& table, int row) override;

    // ---- Options ------------------------------------------------------------------------
    bool showNotes() const { return m_showNotes; }
    void setShowNotes(bool show);
    bool searchTermEntered() const { return m_searchTermEntered; }
    void setSearchTermEntered(bool entered);
    bool showRoundedDurations() const { return m_showRoundedDurations; }
    void setShowRoundedDurations(bool show);
    bool roundAfterCompact() const { return m_roundAfterCompact; }
    void setRoundAfterCompact(bool round);
    TimingsCellOptions cellOptions() const;
    TimingsNoteHeightCache& noteHeightCache() { return m_noteHeights; }
    // The main menu the note views show and hide their items in (none: no menu).
    void setMainMenuSource(std::function<HVMainMenuController*()> source) { m_mainMenu = std::move(source); }

    // ---- Actions ------------------------------------------------------------------------
    void deleteSelectedTimedEntries();
    void showTimingInfoPopoverForRow(int row);
    // The popover for the selected row; the table takes the focus.
    void timingGetInfo();
    void timeUpdate();
    void reloadNotes();

    bool isPopoverShown() const;
    void closePopover();
    void focusPopoverNotes();
    void forwardKeyToPopoverNotes(QKeyEvent* event);
    TimingInfoPopoverInterface* popover() const { return m_popover.get(); }

    static constexpr double kPopoverRetargetDelay = 0.02;

private:
    void selectionDidChange();
    void reloadWithOptions();
    TimingInfoPopoverInterface* ensurePopover();

    QPointer<HVTimedEntriesTableView> m_table;
    HVTimedEntriesArrayController* m_controller;
    PopoverFactory m_popoverFactory;
    std::unique_ptr<TimingInfoPopoverInterface> m_popover;
    TimingsNoteHeightCache m_noteHeights;
    bool m_showNotes = false;
    bool m_searchTermEntered = false;
    bool m_showRoundedDurations = false;
    bool m_roundAfterCompact = false;
    int m_rowsSelectedBefore = 0;
    std::function<HVMainMenuController*()> m_mainMenu;
};
