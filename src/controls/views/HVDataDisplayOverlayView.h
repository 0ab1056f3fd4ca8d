// The frame of the main window's data display column: the display container draws a
// dashed rounded outline 10.5 points inside its edges (radius 8, 1 point, 3 on and 2 off,
// in the colour manager's separatorOverOutOfFocusLight); the overlay a display lays over its
// scrolling content (the timings table, the pie chart) also masks the content outside a
// rounded frame with the window's background (a radius-15 outline 5.5 points in, stroked 11
// points wide in dataSelectionTier1Color at alpha 0.96, and two 8 × 1 strips at its
// corners) and draws the same dashed outline. The overlay lets every click through.
//
// Sizes are the column's above its bottom bar (the bar's 37 points are not part of it
// here). Main thread only; the geometry functions are pure.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QWidget>

class QPainter;

class HVDataDisplayOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit HVDataDisplayOverlayView(QWidget* parent = nullptr);

    // The dashed outline's rectangle (y downwards).
    static QRectF dashedFrameRect(QSizeF size);
    static void paintDashedFrame(QPainter& painter, QSizeF size);
    // The same in `colour` (the light separator colour above; a worker can paint it with it).
    static void paintDashedFrame(QPainter& painter, QSizeF size, const QColor& colour);
    static QColor dashedFrameColor();
    // The rounded rectangle whose wide stroke masks the content outside the frame.
    static QRectF maskRect(QSizeF size);
    static QColor maskColor();
    // What the overlay never paints: inside the mask's inner edge (11 points in) and clear
    // of its rounded corners (inner radius 9.5 about a point 20.5 in) and the dashed
    // outline's, with a point for smoothing. A paint of the content inside it leaves the
    // overlay out.
    static QRectF untouchedRect(QSizeF size);
    static constexpr double kUntouchedInset = 21.0;
    // The bands along the edges of a view of `size` outside untouchedRect: all it paints.
    static QList<QRect> bands(QSize size);

    // Tests: stroke the mask at every paint (false) instead of copying it from its kept
    // picture (true, the default).
    void setMaskKept(bool kept) { m_maskKept = kept; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_maskKept = true;
};
