// The divider: a thin strip along the task tree's right edge (a child of the tree's
// column, kept at its right edge) that drags the tree wider or narrower (DividerDrag). The
// title-bar offset and the tree's bar follow the drag; the window is laid out again at
// every step. While the data display is hidden the tree's width is not fixed: entering the
// divider fixes it at the tree's present width so that a drag has a constant to move, and
// leaving it without a drag lets it go again.
//
// Resize cursors are Qt's: the horizontal resize cursor for every direction (the drag's
// cursor choice stays readable as `cursorShape`). Main thread only.
#pragma once

#include "mainwindow/sidebar/DividerDrag.h"

#include <QWidget>

#include <optional>

class HVWindow;
class UserDefaults;

class HVDividerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 6;

    // `defaults`: the standard ones when nullptr.
    HVDividerView(HVWindow& window, QWidget* treeColumn, UserDefaults* defaults = nullptr);

    bool isDragging() const { return m_isDragging; }
    DividerDrag::Cursor cursorShape() const { return m_cursor; }

    // The drag steps, in the window's coordinates (the widget's mouse events call them).
    void pressAt(double windowX);
    void dragTo(double windowX);
    void release();
    void entered();
    void exited();

signals:
    // The tree's column changed its size (the column's contents follow it).
    void columnResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setCursorShape(DividerDrag::Cursor cursor);
    bool displayHidden() const;
    void place();

    HVWindow& m_window;
    UserDefaults* m_defaults;
    std::optional<DividerDrag> m_drag;
    bool m_isDragging = false;
    DividerDrag::Cursor m_cursor = DividerDrag::Cursor::Arrow;
};
