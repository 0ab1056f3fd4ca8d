// The tinted bevel frame behind the task tree (HVDataSelectionDecorations::scrollViewFrame):
// it shows wherever the tree's rows leave space. It lies under the tree, never takes the
// mouse, and paints everything but its top `clearTop` points. Main thread only.
#pragma once

#include <QWidget>

class HVDataSelectionScrollFrameView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionScrollFrameView(int clearTop, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_clearTop;
};
