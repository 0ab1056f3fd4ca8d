// Draws a CSV popup's item from its title runs (CsvFormatTitles, under kRunsRole): each run
// in its shade (gray white 0.5, dark gray white 0.333 over the default text colour); a
// highlighted item in the highlighted text colour throughout. An item without runs is drawn
// as usual.
#pragma once

#include <QStyledItemDelegate>

class CsvFormatTitleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRunsRole = Qt::UserRole + 7;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
