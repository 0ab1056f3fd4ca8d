// The row widget of the task tree: it paints the whole row background (separator lines, the
// tier-coloured block of a selected task with its bevels and shadows, the shades a selected
// row casts on its neighbours, the drop gap and the drop arrow) from its display style
// vector, its height and its `aboveWideRow` flag. The cells lie on top of it.
//
// It paints nothing else: no selection highlight of the table (a row looks selected only
// through its style code) and no background of its own where its case paints nothing, so
// the table's background shows through.
//
// The two properties are plain values: setting them does not repaint the row; whoever sets
// them calls update(). Main thread only.
#pragma once

#include <QWidget>

class DraggedTaskTiersSource;

class HVDataSelectionTableRowView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionTableRowView(QWidget* parent = nullptr);

    qint32 displayStyleVector() const { return m_displayStyleVector; }
    void setDisplayStyleVector(qint32 vector) { m_displayStyleVector = vector; }

    // YES while this row lies right above the widened row of a drag.
    bool aboveWideRow() const { return m_aboveWideRow; }
    void setAboveWideRow(bool above) { m_aboveWideRow = above; }

    // The table's answer to the dragged task's number of tiers; null (the default) counts
    // 0. Not owned; it must outlive the row or be cleared first.
    void setDraggedTaskTiersSource(const DraggedTaskTiersSource* source) { m_tiersSource = source; }
    int draggedTaskNumberOfTiers() const;

    // Paints the background (and the drop arrow) of a row of this vector, flag and size on
    // any painter: what paintEvent draws, and what a drag image or a test uses.
    static void paintBackground(QPainter& painter, qint32 vector, bool aboveWideRow, QSize size,
                                int draggedTaskNumberOfTiers);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint32 m_displayStyleVector = 0;
    bool m_aboveWideRow = false;
    const DraggedTaskTiersSource* m_tiersSource = nullptr;
};
