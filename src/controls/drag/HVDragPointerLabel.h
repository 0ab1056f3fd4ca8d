// The label that follows the pointer while task rows are dragged ("Make subtask",
// "Merge tasks"...): an HVDragMousePointerView shown in a small window of its own, its hot
// spot (15, 15) on the pointer.
//
// A window of its own because the drag's image of the row follows the pointer in a window
// of its own, above the application's windows: a label inside the panel or the tree would
// lie under it. The label's window takes no input (the drag finds the drop target through
// it), takes no focus and stays above the others (raised at every move). Without a
// compositing manager, a window's transparent pixels show black: the window then takes the
// label's shape (its box, hand and text; the faint shadow's edge goes).
//
// The window grows where this desktop's font needs more room than the size asked for:
// as wide as the longest line, as high as the lines. Main thread only.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class HVDragPointerLabel
{
public:
    static constexpr QPoint kHotSpot{15, 15};

    HVDragPointerLabel() = default;
    ~HVDragPointerLabel();
    HVDragPointerLabel(const HVDragPointerLabel&) = delete;
    HVDragPointerLabel& operator=(const HVDragPointerLabel&) = delete;

    // The size of `text` drawn at `size` or larger, so that every line fits this desktop's
    // drag-label font: the text starts 27 in and keeps 6 from the right end, and the lines
    // sit inside the box (from 18 down to 6 above the bottom).
    static QSize sizeFor(const QString& text, QSize size);

    // Shows `text` (at sizeFor(text, size)) with its hot spot on `globalPointer`, drawn at
    // `devicePixelRatio`; an empty text hides the label.
    void show(const QString& text, QSize size, QPoint globalPointer, double devicePixelRatio);
    void hide();

    bool isShown() const;
    // The text shown; empty while hidden.
    QString text() const;
    // The label's window; nullptr before the first label.
    QLabel* window() const { return m_window; }

private:
    QPointer<QLabel> m_window;
    QString m_text;
    QSize m_askedSize;
};
