// What the sidebar paints, as data: the selection image (61 × 800, tinted but for a window
// 59 points high through which the chosen row shows untinted), the faint top edge, the
// four icons and their looks, and where the labels go. The image slides behind the
// sidebar to the chosen row.
//
// Rectangles are in the widget's own coordinates (y downwards). The icons are outlines in
// the sidebar's drawing coordinates, whose y runs upwards from its bottom edge
// (`drawingTransform` turns them into the widget's). Pure functions.
#pragma once

#include "controls/drawing/RecipeList.h"
#include "mainwindow/chrome/MainWindowLayout.h"

#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QPointF>
#include <QRectF>
#include <QTransform>

class HVSideBarLook
{
public:
    static constexpr double kImageWidth = 61;
    static constexpr double kImageHeight = 800;
    // The container the sidebar and the image share: the sidebar's 240 points and 4 below,
    // so that the image's window (centred 4.5 points above a row's middle in the drawing
    // the numbers come from) stands centred on the chosen row.
    static constexpr int kContainerHeight = MainWindowLayout::kSidebarButtonsHeight;
    // The image's window, in the image's coordinates (y downwards).
    static constexpr double kWindowTop = 369;
    static constexpr double kWindowBottom = 428;
    static constexpr double kSlideSeconds = 0.15;
    static constexpr double kRedisplayDelay = 0.075;

    static RecipeList selectionImage();
    // The image's top-left corner in the container (y downwards) for the chosen `row`
    // (0…3): x = 60 − image width, y from the image's height and the row.
    static QPointF selectionImageOrigin(int row);
    // The image where the sidebar first puts it (before any row is chosen).
    static QPointF initialImageOrigin();

    // The faint top edge, drawn unless row 0 is chosen; `size` is the sidebar's.
    static RecipeList topEdge(QSizeF size, int selectedRow);

    // The icon of `row` in drawing coordinates (y upwards), its closed outlines.
    static QPainterPath icon(int row);
    static QTransform drawingTransform(double height);
    struct IconStyle
    {
        QColor fill;      // invalid: no fill
        QColor stroke;
        QColor shadow;    // invalid: no shadow
        QPointF shadowOffset; // y downwards
        double shadowBlur = 0;
    };
    static IconStyle iconStyle(bool selected);

    // A row's label and where it is drawn (y downwards): the lowest 20 points of the row.
    static QString label(int row);
    static QRectF labelRect(int row, QSizeF size);
    static QColor labelColor(bool selected);
};
