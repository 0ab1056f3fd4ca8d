// Our own artwork for the task tree's drop targets, drawn in code at their natural sizes:
// the make-subtask arrow "HVDataSelectionDropTargetArrow" (20 × 31, an arrow that comes
// down and turns right into the row) and the merge markers "HVMergeTasksDataSelectionTier1"
// to "...Tier3" (55 × 28, two strokes joining into one; tiers 1 and 2 leave a 10 × 9 hole
// at x 11 and x 26, 16 points from the top, through which the marker's patch colour shows).
// Images are made at the given device pixel ratio, so they stay crisp at 2×; an unknown
// name gives a null image. Main thread only (QImage painting).
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>

class QPainter;

class HVDataSelectionDropArtwork
{
public:
    static inline const QString kArrow = QStringLiteral("HVDataSelectionDropTargetArrow");
    static inline const QString kMergeTier1 = QStringLiteral("HVMergeTasksDataSelectionTier1");
    static inline const QString kMergeTier2 = QStringLiteral("HVMergeTasksDataSelectionTier2");
    static inline const QString kMergeTier3 = QStringLiteral("HVMergeTasksDataSelectionTier3");

    static QString mergeImageName(int tier);
    static QSize imageSize(const QString& name);
    // The hole of a merge marker, in its own coordinates (empty for tier 3 and the arrow).
    static QRectF patchHole(const QString& name);
    static QImage image(const QString& name, qreal devicePixelRatio = 1);
    // Draws the image `name` whole into `rect`, made at the painter's device pixel ratio
    // (the drawing recipes' painter of this artwork).
    static void paint(QPainter& painter, QStringView name, const QRectF& rect);
};
