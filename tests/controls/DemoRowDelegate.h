// The demo list of the shared table view's tests: task-like rows of 36 and 26 points in
// turn and a footer of 15 that refuses selection; it records what the table asks.
#pragma once

#include "controls/table/RowTableDelegate.h"
#include "controls/table/RowTableView.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QMimeData>
#include <QPalette>
#include <QWidget>

#include <vector>

inline const QString kDemoType = QStringLiteral("application/x-horavant-demo-rows");
// The three colours are far apart, so one pixel tells a row's background, an unselected cell and a
// selected cell from each other.
inline const QColor kRowColor(20, 40, 200);
inline const QColor kSelectedRowColor(250, 200, 30);
inline const QColor kCellColor(220, 30, 30);

// Answers the table from plain public fields and logs its calls in others, so a test can set up a
// case before acting and read the record afterwards.
class DemoRowDelegate : public RowTableDelegate
{
public:
    // Rows of 36 and 26 in turn, and the footer.
    explicit DemoRowDelegate(int taskRows = 60)
    {
        // Even rows get 36 and odd rows 26. The default 60 rows take 30 × 36 + 30 × 26 = 1860
        // points, and the footer makes it 1875 over 61 rows.
        for (int i = 0; i < taskRows; ++i)
            heights.push_back(i % 2 ? 26 : 36);
        heights.push_back(15);
    }
    // Worked out from the list on each call, so the last entry counts as the footer even after a
    // test has changed heights.
    int footer() const { return int(heights.size()) - 1; }

    int numberOfRows(const RowTableView&) const override { return int(heights.size()); }
    // The index is not checked: row must be from 0 to numberOfRows - 1.
    int heightOfRow(const RowTableView&, int row) const override { return heights[size_t(row)]; }
    int kindOfRow(const RowTableView&, int row) const override { return row == footer() ? 1 : 0; }
    QWidget* makeRowWidget(RowTableView&, int) override
    {
        auto* row = new QWidget;
        // Without auto-fill the Window colour that configureRow puts in the palette would not be
        // painted.
        row->setAutoFillBackground(true);
        row->setBackgroundRole(QPalette::Window);
        return row;
    }
    QWidget* makeCellWidget(RowTableView&, int kind) override
    {
        // The footer has no cell, which is why configureRow tests cellWidget for null. It is not
        // counted in cellsMade either.
        if (kind == 1)
            return nullptr;
        ++cellsMade;
        auto* cell = new QLabel;
        cell->setAutoFillBackground(true);
        cell->setBackgroundRole(QPalette::Window);

        return cell;
    }
    void configureRow(RowTableView& table, int row, QWidget* rowWidget, QWidget* cellWidget) override
    {
        ++configured;
        // Lets a test ask a row widget which row it was last configured for.
        rowWidget->setProperty("row", row);
        QPalette palette = rowWidget->palette();
        palette.setColor(QPalette::Window, kRowColor);
        rowWidget->setPalette(palette);
        if (cellWidget) {
            // The cast holds because makeCellWidget creates nothing but QLabels.
            static_cast<QLabel*>(cellWidget)->setText(QStringLiteral("Row %1").arg(row));
            palette = cellWidget->palette();
            palette.setColor(QPalette::Window, table.isRowSelected(row) ? kSelectedRowColor : kCellColor);
            cellWidget->setPalette(palette);
        }
    }
    // With wideRow at its initial -1 no row matches and each gap is 0.
    int dropGapOfRow(const RowTableView&, int row) const override { return row == wideRow ? 12 : 0; }
    bool shouldSelectRow(RowTableView&, int row) override
    {
        // Recorded before the answer, so a refused footer shows up in the list too.
        asked.append(row);
        return row != footer();
    }
    bool writeRows(RowTableView&, const QList<int>& rows, QMimeData* data) override
    {
        written = rows;
        data->setData(kDemoType, RowTableView::encodeRowIndexes(rows));
        return true;
    }
    void draggingSessionWillBegin(RowTableView&, QPoint, const QList<int>&) override { ++dragsBegun; }
    void draggingSessionEnded(RowTableView&, DropOperation operation) override { ended.append(operation); }
    DropOperation validateDrop(RowTableView&, const QMimeData*, DropProposal proposal) override
    {
        proposals.append(proposal);
        // A test sets answer beforehand to choose how the table's proposals are met; each proposal
        // is logged whatever the answer.
        return answer;
    }
    bool acceptDrop(RowTableView&, const QMimeData*, DropProposal proposal) override
    {
        drops.append(proposal);
        return true;
    }
    void draggingExited(RowTableView&) override { ++exits; }

    std::vector<int> heights;
    int wideRow = -1;
    int cellsMade = 0;
    int configured = 0;
    QList<int> asked;
    QList<int> written;
    int dragsBegun = 0;
    QList<DropOperation> ended;
    QList<DropProposal> proposals;
    QList<DropProposal> drops;
    DropOperation answer = DropOperation::Move;
    int exits = 0;
};

