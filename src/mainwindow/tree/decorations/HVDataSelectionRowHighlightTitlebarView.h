// The part of the selected row's highlight shown in the main window's header strip while
// row 0 is selected and drawn selected: the highlight's upper band, continued above the
// tree. The tree fades it out over the first row's height as it scrolls down and moves its
// band down with the content while the tree is pulled past its top (drawingYCoordinate).
// It never takes the mouse. Main thread only.
#pragma once

#include <QWidget>

class HVDataSelectionRowHighlightTitlebarView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataSelectionRowHighlightTitlebarView(QWidget* parent = nullptr);

    double drawingYCoordinate() const { return m_drawingY; }
    void setDrawingYCoordinate(double y);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_drawingY = 0;
    double m_alpha = 1;
};
