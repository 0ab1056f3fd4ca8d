// A drawing kept as a pixmap: a view whose picture depends only on its size, its pixel ratio
// and a small state (a selected row, a look) draws it once and then copies it at each paint,
// instead of filling its gradients and paths again while the window around it repaints (a
// divider drag repaints the whole window at every step). The drawing must not depend on what
// lies below (no composition modes other than source-over): it is made on a clear pixmap.
// Main thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

class HVPaintCache
{
public:
    // Draws `draw`'s picture of `size` at `origin` through the kept pixmap, drawing it anew
    // when the size, the pixel ratio or `state` changed since the last time.
    void paint(QPainter& painter, QPoint origin, QSize size, qreal devicePixelRatio, quint64 state,
               const std::function<void(QPainter&)>& draw);
    // The colour that lies under the view (its parent's fill), or none (the default). With an
    // opaque one the picture is kept composed over it (the same source-over the window's
    // repaint does): the view then covers its whole rectangle, can say so
    // (`Qt::WA_OpaquePaintEvent`, so the fill under it is skipped), and each paint is a plain
    // copy instead of a blend.
    void setUnderlay(const QColor& colour);
    bool isOpaque() const { return isOpaqueColour(m_underlay); }
    // Whether a view over `colour` may keep its picture composed over it (a valid, fully
    // opaque colour).
    static bool isOpaqueColour(const QColor& colour) { return colour.isValid() && colour.alpha() == 255; }
    // `picture` drawn over `underlay` as the window's repaint blends it (source-over), into
    // an opaque image of the same size and ratio.
    static QImage composedOver(const QImage& picture, const QColor& underlay);
    void clear() { m_pixmap = QPixmap(); }
    // For a picture of a text: drops the picture when `text` is not the one it was drawn for.
    void followText(const QString& text)
    {
        if (text == m_text)
            return;
        m_text = text;
        clear();
    }
    bool isKept() const { return !m_pixmap.isNull(); }

private:
    QPixmap m_pixmap;
    QSize m_size;
    qreal m_ratio = 0;
    quint64 m_state = 0;
    QColor m_underlay;
    QString m_text;
};
