// What lies under an XY chart view in the main window, for tests: the window's fill and the
// display column's dashed frame of a container that holds the view 6 points in from its
// left, top and right and 18 above its bottom (as the displays place it), the container's
// lowest 10 points over other chrome; and the picture the widgets paint there, the view
// included.
#pragma once

#include "charts/xy/XYChartView.h"

#include "controls/views/HVDataDisplayOverlayView.h"

#include <QImage>
#include <QPainter>

namespace charttest {

inline QSize containerOf(QSize view) { return view + QSize(12, 24); }

inline XYChartView::Underlay underlayFor(QSize view)
{
    XYChartView::Underlay underlay;
    underlay.fill = QColor(238, 236, 232);
    const QSize container = containerOf(view);
    underlay.over = [container](QPainter& painter) {
        painter.save();
        painter.translate(-6, -6);
        HVDataDisplayOverlayView::paintDashedFrame(painter, QSizeF(container), QColor(196, 194, 188));
        painter.restore();
    };
    underlay.area = QRect(QPoint(-6, -6), QSize(container.width(), container.height() - 10));
    return underlay;
}

// The container's picture as the widgets paint it, at `ratio` device pixels a point: the
// fill, the dashed frame over it, and the view painted by itself over them (6 points in).
inline QImage paintedOver(const XYChartView& view, const XYChartView::Underlay& underlay, qreal ratio)
{
    QImage image(containerOf(view.size()) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(underlay.fill);
    QPainter painter(&image);
    painter.translate(6, 6);
    underlay.over(painter);
    view.paintChart(painter);
    return image;
}

// The part `rect` of the view (view coordinates) in the container's picture, as an image of
// its own pixels.
inline QImage partOf(const QImage& container, const QRect& rect)
{
    const qreal ratio = container.devicePixelRatio();
    QImage part = container.copy(QRect((rect.topLeft() + QPoint(6, 6)) * ratio, rect.size() * ratio));
    part.setDevicePixelRatio(ratio);
    return part;
}

} // namespace charttest
