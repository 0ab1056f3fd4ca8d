// The marker a drag lays over its target row in the task tree (HVDataSelectionDecorations):
// the make-subtask arrow, or the merge marker of the target's tier with its patch in the
// tier colour (selected target) or the out-of-focus colour. Its title-bar part
// (HVDataSelectionRowDropTargetTitlebarView) shows the arrow's top in the header strip when
// the target is row 0. It is 55 × 31, never takes the mouse, and is placed by the tree's
// drop handling. Main thread only.
#pragma once

#include <QWidget>

class HVDataSelectionRowDropTargetView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionRowDropTargetView(QWidget* parent = nullptr);

    int dropTargetRowTier() const { return m_tier; }
    void setDropTargetRowTier(int tier);
    bool dropTargetRowIsSelected() const { return m_selected; }
    void setDropTargetRowIsSelected(bool selected);
    bool merge() const { return m_merge; }
    void setMerge(bool merge);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tier = 1;
    bool m_selected = false;
    bool m_merge = false;
};

