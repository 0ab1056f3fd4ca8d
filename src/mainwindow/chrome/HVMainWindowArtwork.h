// The main window's own artwork, drawn in code at the sizes the views place it: the task
// row's selection check box (checked, unchecked, mixed; 15 × 15) and the icons of the
// header's show-tasks toggles (archived tasks, current tasks; 22 × 22) and the data
// display's export button (a tray with an arrow rising out of it; 22 × 22). Images are named as
// the views ask for them ("HVDataSelectionCheckboxChecked", ...); image() answers a null
// image for any other name. Images are made at the given device pixel ratio, so they stay
// crisp at 2×. Main thread only (QImage painting).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class HVMainWindowArtwork
{
public:
    static inline const QString kCheckboxChecked = QStringLiteral("HVDataSelectionCheckboxChecked");
    static inline const QString kCheckboxUnchecked = QStringLiteral("HVDataSelectionCheckboxUnchecked");
    static inline const QString kCheckboxMixed = QStringLiteral("HVDataSelectionCheckboxMixed");
    static inline const QString kShowArchivedTasks = QStringLiteral("HVShowArchivedTasks");
    static inline const QString kShowCurrentTasks = QStringLiteral("HVShowCurrentTasks");
    static inline const QString kExportButton = QStringLiteral("HVExportButton");
    // The segments of the tree's selection-mode control (no task, one task, some tasks,
    // all tasks; 16 × 16).
    static QString selectionModeImageName(int segment);

    // Drawn once per name and pixel ratio, then kept.
    static QImage image(const QString& name, qreal devicePixelRatio = 1);
    // The size in points of a named image (an empty size for an unknown name).
    static QSize imageSize(const QString& name);

private:
    static QImage draw(const QString& name, qreal devicePixelRatio);
};
