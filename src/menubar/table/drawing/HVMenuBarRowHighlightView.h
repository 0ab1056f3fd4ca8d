// The highlight of the selected row of the menu-bar panel's task table: one view three rows
// tall (the row above, the selected row, the row below) laid over the table as an overlay
// (mouse-transparent: clicks, drags and menus reach the rows below) above every row and
// cell. It draws panelRowHighlightRecipe for its width and the selected task's tier.
//
// The table keeps one instance for its life and places it with placeOverRow: the frame
// (0, row × 36 − 36, table width, 108) in the table's content coordinates, following the
// table's width; a highlight that was not on the table fades in (0.25 s). removeFromTable
// takes it out, fading out first when asked. Main thread only; the table must outlive the
// placement (the view notices a table that goes and forgets it).
#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class RowTableView;

class HVMenuBarRowHighlightView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFadeMs = 250;

    explicit HVMenuBarRowHighlightView(QWidget* parent = nullptr);
    ~HVMenuBarRowHighlightView() override;

    // The tier of the selected row's task, 1 to 3; 1 at first. The caller repaints.
    int highlightedRowTier() const { return m_tier; }
    void setHighlightedRowTier(int tier) { m_tier = tier; }

    // Sets the tier and lays the highlight over `row` of `table` (see above); repaints.
    void placeOverRow(RowTableView& table, int row, int tier);
    // Takes the highlight out of its table, at once or after fading out.
    void removeFromTable(bool animated);
    // On a table now (also while fading out).
    bool isOnTable() const;
    RowTableView* table() const { return m_table; }

    // The opacity the highlight is drawn with (fades between 0 and 1).
    double alphaValue() const { return m_alpha; }
    // Ends a running fade at once (tests).
    void finishAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double alpha, bool removeWhenDone);

    int m_tier = 1;
    double m_alpha = 1.0;
    QPointer<RowTableView> m_table;
    QPointer<QVariantAnimation> m_fade;
};
