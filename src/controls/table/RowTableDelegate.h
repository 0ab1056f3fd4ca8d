// What a RowTableView asks of the list it shows: the rows, their heights and widgets, the
// veto on selection, and the drag-and-drop decisions. The table knows nothing of what the
// rows show; a list (the panel's tasks, the task tree, the timings, the months) implements
// this. Every call comes on the main thread from the table named in it.
//
// Row widgets: every visible row has a row widget (its background) and, inside it, a cell
// widget (its content). The table makes them through makeRowWidget/makeCellWidget, one
// pair per kind of row, keeps them, and hands them to configureRow whenever a row comes into
// view or is reloaded: a pair shows different rows over time, so configureRow sets
// everything the row shows. configureRow must not change rows or heights (call the table's
// reload and height operations outside it).
#pragma once

#include "controls/table/RowTableGeometry.h"

#include <QList>
#include <QPoint>
#include <vector>

class QMimeData;
class QWidget;
class RowTableView;

// The answer to a proposed drop: none (refused), generic (accepted, nothing moves) or move.
enum class DropOperation { None, Generic, Move };

class RowTableDelegate
{
public:
    virtual ~RowTableDelegate() = default;

    // ---- Rows ---------------------------------------------------------------------------
    virtual int numberOfRows(const RowTableView& table) const = 0;
    // In device-independent pixels; below 0 counts as 0.
    virtual int heightOfRow(const RowTableView& table, int row) const = 0;
    // The heights of all `count` rows at once, appended to `heights` (or put in its place,
    // with room for one element more), for a delegate that can give them quicker than row by
    // row (a full reload of 300,000 rows); false (nothing appended) to be asked row by row.
    // They must equal what heightOfRow gives.
    virtual bool heightsOfRows(const RowTableView& /*table*/, int /*count*/, std::vector<int>& /*heights*/) const
    {
        return false;
    }
    // Rows of one kind share the widgets made for that kind.
    virtual int kindOfRow(const RowTableView& /*table*/, int /*row*/) const { return 0; }
    // A new row widget of `kind` (the row's background); the table owns it. nullptr: a
    // plain transparent widget.
    virtual QWidget* makeRowWidget(RowTableView& /*table*/, int /*kind*/) { return nullptr; }
    // A new cell widget of `kind`, placed inside the row widget; the table owns it.
    // nullptr: the rows of that kind have no cell.
    virtual QWidget* makeCellWidget(RowTableView& table, int kind) = 0;
    // Fills the widgets for `row` (cellWidget may be nullptr).
    virtual void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) = 0;
    // A full reload begins: every row on screen is filled again next.
    virtual void willReloadData(RowTableView& /*table*/) {}
    // The height of the drop gap at the top of a widened row (0 for every other row): the
    // cell sits below it, and a drop in it is "above" the row.
    virtual int dropGapOfRow(const RowTableView& /*table*/, int /*row*/) const { return 0; }

    // ---- Selection ----------------------------------------------------------------------
    // Asked for selections the user makes (clicks, arrow keys); never for the program's own.
    virtual bool shouldSelectRow(RowTableView& /*table*/, int /*row*/) { return true; }

    // ---- Drag source --------------------------------------------------------------------
    // Writes the dragged rows into `data`; false: no drag starts.
    virtual bool writeRows(RowTableView& /*table*/, const QList<int>& /*rows*/, QMimeData* /*data*/)
    {
        return false;
    }
    // The drag is about to start at `contentPoint`.
    virtual void draggingSessionWillBegin(RowTableView& /*table*/, QPoint /*contentPoint*/,
                                          const QList<int>& /*rows*/)
    {}
    // The drag has ended with the operation the destination chose (None: not dropped).
    virtual void draggingSessionEnded(RowTableView& /*table*/, DropOperation /*operation*/) {}

    // ---- Drop destination ---------------------------------------------------------------
    // The table takes drops of its registered types from itself only, unless this says yes.
    virtual bool acceptsDropsFromOtherSources(const RowTableView& /*table*/) const { return false; }
    // Asked at every move of a drag over the table with the table's proposal.
    virtual DropOperation validateDrop(RowTableView& /*table*/, const QMimeData* /*data*/, DropProposal /*proposal*/)
    {
        return DropOperation::None;
    }
    // The drop, at the proposal the table computed for the drop point. True: taken.
    virtual bool acceptDrop(RowTableView& /*table*/, const QMimeData* /*data*/, DropProposal /*proposal*/)
    {
        return false;
    }
    // The drag left the table (without a drop).
    virtual void draggingExited(RowTableView& /*table*/) {}
};
