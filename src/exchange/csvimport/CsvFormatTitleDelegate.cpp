/*
 * Paints a list item whose text is made of differently shaded runs. The style first draws the item
 * with its text removed, then the runs are laid from left to right inside the rectangle the style
 * reserves for text. Items without runs go to the base class unchanged.
 */
#include "exchange/csvimport/CsvFormatTitleDelegate.h"

#include "exchange/csvimport/CsvFormatTitles.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void CsvFormatTitleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QVariant runs = index.data(kRunsRole);
    if (!runs.canConvert<CsvFormatTitles::Title>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const CsvFormatTitles::Title title = runs.value<CsvFormatTitles::Title>();
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Without this the style would draw the item's plain text underneath the runs.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool highlighted = option.state.testFlag(QStyle::State_Selected);
    // The samples in the list's own text colour: the popup's option comes in the inactive or
    // disabled group while the popup window is not the active one, which draws them lighter
    // than their gray explanations.
    const QPalette::ColorGroup group = (index.flags() & Qt::ItemIsEnabled) ? QPalette::Active : QPalette::Disabled;
    const QColor text = option.palette.color(group, highlighted ? QPalette::HighlightedText : QPalette::Text);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    painter->save();
    painter->setFont(item.font);
    const QFontMetrics metrics(item.font);
    int x = area.left();
    for (const CsvFormatTitles::Run& run : title) {
        QColor colour = text;
        if (!highlighted && run.shade == CsvFormatTitles::Shade::Gray)
            colour = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
        else if (!highlighted && run.shade == CsvFormatTitles::Shade::DarkGray)
            colour = QColor::fromRgbF(0.333f, 0.333f, 0.333f);
        painter->setPen(colour);
        // QRect::right() is left + width - 1, hence the + 1: an area from 10 with width 100 has
        // right 109, so a run at x = 30 gets 80 pixels.
        const QRect box(x, area.top(), area.right() - x + 1, area.height());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.text);
        // The next run starts where this one's advance ends. Once x passes the right edge the next
        // box would have no width, so the remaining runs are left out.
        x += metrics.horizontalAdvance(run.text);
        if (x > area.right())
            break;
    }
    painter->restore();
}
