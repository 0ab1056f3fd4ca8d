// Where the columns of an XY chart stand on screen: the plotting area, the free margin M at
// each side of the columns, the horizontal zoom factor S (the columns together span S × W
// points, W the plot's width) and the translation T (0 shows the left margin; the content
// moves left as T falls to W − (S × W + 2M)).
//
// Column i of n stands between x = lowX + i and lowX + i + 1 (lowX = the first column's
// x − 0.5). A programmatic scale sets exactly the factor given; minimumScale bounds only
// the user's gestures (zoomBy). A plain value; main thread or any, no sharing.
#pragma once

#include <QRectF>

struct Viewport
{
    // The plotting area in the view's coordinates.
    QRectF plot;
    double margin = 38.0;
    double scale = 1.0;
    double translation = 0.0;
    // The smallest factor a gesture reaches.
    double minimumScale = 0.0;
    // Gestures zoom in no further than columns of this width.
    double maximumColumnWidth = 300.0;
    // Space under the plot for the x axis's labels (37 with the scroller, 28 without).
    double verticalOffset = 28.0;
    double lowX = -0.5;
    qsizetype columns = 0;

    double width() const { return plot.width(); }
    // The width of one column: S × W / n (0 without columns).
    double columnWidth() const;
    // S × W: the width all columns take.
    double span() const { return scale * width(); }
    // The columns with their margins.
    double total() const { return span() + 2.0 * margin; }
    // The lowest translation: the right margin ends at the plot's right edge.
    double minimumTranslation() const;

    double pixelForX(double x) const;
    double xForPixel(double px) const;
    // The x value at the plot's left and right edges.
    double lowestVisibleX() const { return xForPixel(plot.left()); }
    double highestVisibleX() const { return xForPixel(plot.right()); }

    // Moves the content so that the plot starts at x (kept within the content).
    void moveViewToX(double x);
    // Scrolls by dx points; a positive dx brings earlier columns into view. Kept within the content.
    void translateBy(double dx);
    // Sets exactly the factor s, keeping the x value at pixel px in place (then kept within
    // the content). False (and nothing changes, logged) for a factor that is not a finite
    // number greater than 0.
    bool setScale(double s, double px);
    // A gesture: multiplies the factor by `factor` about pixel px, limited to minimumScale
    // and the widest column; false when nothing changed.
    bool zoomBy(double factor, double px);
    // The gesture's largest factor: columns maximumColumnWidth wide (at least minimumScale).
    double maximumScale() const;
    void clampTranslation();

    // Every field the same, exactly (a change of a fraction of a point moves pixels too).
    bool operator==(const Viewport& other) const;
};
