// The row widget of the menu-bar panel's task table: it paints the row's background (the
// tier block with its lines and shades, the drop gap of a drag) from its display style
// vector, its height and its aboveWideRow flag (panelRowBackgroundRecipe), then, in the
// wide row of a drag, the drop arrow. The row's cell lies on top of it. It paints no
// selection (the table's highlight view shows it) and nothing where its case paints
// nothing, so the panel's background shows through.
//
// The two properties are plain values: setting them does not repaint the row; whoever sets
// them calls update(). Main thread only.
#pragma once

#include <QWidget>

#include <functional>

class HVMenuBarTableRowView : public QWidget
{
    Q_OBJECT

public:
    explicit HVMenuBarTableRowView(QWidget* parent = nullptr);

    qint32 displayStyleVector() const { return m_displayStyleVector; }
    void setDisplayStyleVector(qint32 vector) { m_displayStyleVector = vector; }
    // YES while the row right below this one is the wide row of a drag.
    bool aboveWideRow() const { return m_aboveWideRow; }
    void setAboveWideRow(bool above) { m_aboveWideRow = above; }

    // The number of tiers of the dragged task (for the arrow); none answers 0.
    void setDraggedTaskTiersQuery(std::function<int()> query) { m_tiers = std::move(query); }
    int draggedTaskNumberOfTiers() const { return m_tiers ? m_tiers() : 0; }

    // Paints what paintEvent paints, on any painter (drag images, pictures, benchmarks).
    static void paintBackground(QPainter& painter, qint32 vector, bool aboveWideRow, QSize size,
                                int draggedTaskNumberOfTiers);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint32 m_displayStyleVector = 0;
    bool m_aboveWideRow = false;
    std::function<int()> m_tiers;
};
