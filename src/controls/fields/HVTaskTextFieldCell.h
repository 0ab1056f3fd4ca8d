// Geometry of the task-name fields of the task tree and the panel table and of their
// editor: a field without a background of its own gives its editor a 2-pixel text inset
// and an editing frame 4 pixels narrower; a field with a background an editing frame 2
// pixels narrower and no inset. Pure functions.
#pragma once

#include <QRect>
#include <QRectF>

class HVTaskTextFieldCell
{
public:
    // The editor's `offset`: true when the field draws no background.
    static bool editorOffset(bool fieldDrawsBackground) { return !fieldDrawsBackground; }
    // The horizontal text inset of the editor.
    static int textInset(bool offset) { return offset ? 2 : 0; }
    // Where the editor stands over a field of frame `fieldFrame`.
    static QRect editingFrame(const QRect& fieldFrame, bool fieldDrawsBackground);
    // Where the field's text is drawn: the drawing rectangle of its bounds, starting at
    // x = 2 when the field itself stands at x = 3.
    static QRectF drawingRect(const QRectF& drawingRectForBounds, double fieldFrameX);
};
