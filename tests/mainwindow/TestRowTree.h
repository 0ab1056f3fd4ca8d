// A small task tree for the row drawing tests: one style code per task row, in table order,
// plus the footer; the vectors the task tree's row model gives its rows; and pictures of
// the whole column of rows.
#pragma once

#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"
#include "mainwindow/tree/rowdrawing/RowStyleVector.h"

#include <QImage>
#include <QPainter>

#include <vector>

struct TestRowTree
{
    std::vector<int> codes;  // 1, 2, 3 unselected; 11, 12, 13 selected
    int widenedRow = -1;     // the row below the drop gap during a drag (codes.size() = footer)
    int draggedTiers = 0;

    int taskRows() const { return int(codes.size()); }
    int rowCount() const { return taskRows() + 1; }  // with the footer

    // The vector of row r, as the task tree's row model gives it (the footer is row
    // taskRows()).
    qint32 vectorOf(int r) const
    {
        return HVDataSelectionTableRowModel::displayStyleVector(QList<int>(codes.begin(), codes.end()), r);
    }

    void toggleSelection(int r) { codes[size_t(r)] += codes[size_t(r)] < 10 ? 10 : -10; }

    int heightOf(int r) const
    {
        const bool footer = r == taskRows();
        if (r == widenedRow)
            return footer ? RowStyle::WidenedFooterHeight : RowStyle::WidenedRowHeight;
        return footer ? RowStyle::FooterHeight : RowStyle::TaskRowHeight;
    }
    bool aboveWideRow(int r) const { return widenedRow > 0 && widenedRow < taskRows() && r == widenedRow - 1; }

    int top(int r) const
    {
        int y = 0;
        for (int i = 0; i < r; ++i)
            y += heightOf(i);
        return y;
    }
    int totalHeight() const { return top(rowCount()); }

    // Every row painted one below the other over the table's background.
    QImage render(int width, const QColor& background, qreal devicePixelRatio = 1) const
    {
        QImage image(QSize(width, totalHeight()) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(background);
        QPainter painter(&image);
        for (int r = 0; r < rowCount(); ++r) {
            painter.save();
            painter.translate(0, top(r));
            HVDataSelectionTableRowView::paintBackground(painter, vectorOf(r), aboveWideRow(r),
                                                         QSize(width, heightOf(r)), draggedTiers);
            painter.restore();
        }
        return image;
    }
};
