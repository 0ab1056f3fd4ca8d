/*
 * Turns mouse and hover events into changes of the window's layout constants. A press stores a
 * DividerDrag, moves feed it pointer positions, and the release discards it. Positions are mapped
 * to the window because the divider itself travels with the tree's edge during a drag. While the
 * display is hidden, the tree's width constant is active only from entering to leaving.
 */
#include "mainwindow/sidebar/HVDividerView.h"

#include "mainwindow/chrome/HVWindow.h"

#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

#include <QEvent>
#include <QMouseEvent>

HVDividerView::HVDividerView(HVWindow& window, QWidget* treeColumn, UserDefaults* defaults)
    : QWidget(treeColumn), m_window(window), m_defaults(defaults ? defaults : &UserDefaults::standard())
{
    setObjectName(QStringLiteral("divider"));
    setAccessibleName(QStringLiteral("Task list width"));
    setAttribute(Qt::WA_Hover);
    // The divider is placed by hand, so it has to watch its parent's resizes to stay at the edge.
    treeColumn->installEventFilter(this);
    place();
    raise();
}

void HVDividerView::place()
{
    QWidget* column = parentWidget();
    setGeometry(column->width() - kWidth, 0, kWidth, column->height());
    // Keeps the strip above siblings added to the column since the last call.
    raise();
}

bool HVDividerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
        emit columnResized();
    }
    return QWidget::eventFilter(watched, event);
}

bool HVDividerView::displayHidden() const
{
    return m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden);
}

void HVDividerView::setCursorShape(DividerDrag::Cursor cursor)
{
    m_cursor = cursor;
    if (cursor == DividerDrag::Cursor::Arrow)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Qt::SizeHorCursor);
}

void HVDividerView::pressAt(double windowX)
{
    // The constant must match the width on screen by now; while the display is hidden, entered()
    // sees to that.
    m_drag.emplace(windowX, m_window.layoutModel().dataSelectionWidth);
}

void HVDividerView::dragTo(double windowX)
{
    // Set here and not at the press, so a click without movement does not reset the cursor at its
    // release.
    m_isDragging = true;
    MainWindowLayout& layout = m_window.layoutModel();
    if (m_drag) {
        const DividerDrag::Step step = m_drag->step(windowX);
        layout.dataSelectionWidth = step.width;
        layout.titleBarLeading = step.titleOffset;
        layout.dataSelectionBottomBarWidth = step.treeBarWidth;
        m_window.relayout();
    }
    setCursorShape(DividerDrag::cursorFor(layout.dataSelectionWidth));
}

void HVDividerView::release()
{
    m_drag.reset();
    if (m_isDragging) {
        m_isDragging = false;
        setCursorShape(DividerDrag::Cursor::Arrow);
    }
}

void HVDividerView::entered()
{
    MainWindowLayout& layout = m_window.layoutModel();
    if (displayHidden()) {
        // The laid-out width is copied before the constant becomes active, so the tree does not
        // jump to a stale value.
        layout.dataSelectionWidth = m_window.dataSelectionWidth();
        layout.dataSelectionWidthActive = true;
        m_window.relayout();
    }
    setCursorShape(DividerDrag::cursorFor(layout.dataSelectionWidth));
}

void HVDividerView::exited()
{
    // While a drag runs, the width constant has to stay active for the moves to take effect.
    if (m_isDragging)
        return;
    setCursorShape(DividerDrag::Cursor::Arrow);
    if (displayHidden()) {
        m_window.layoutModel().dataSelectionWidthActive = false;
        m_window.relayout();
    }
}

void HVDividerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressAt(mapTo(&m_window, event->position()).x());
}

void HVDividerView::mouseMoveEvent(QMouseEvent* event)
{
    // Without a stored press there is nothing to step from, yet dragTo() would still mark a drag
    // as running.
    if (!(event->buttons() & Qt::LeftButton) || !m_drag)
        return;
    dragTo(mapTo(&m_window, event->position()).x());
}

void HVDividerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void HVDividerView::enterEvent(QEnterEvent* event)
{
    entered();
    QWidget::enterEvent(event);
}

void HVDividerView::leaveEvent(QEvent* event)
{
    exited();
    QWidget::leaveEvent(event);
}
