// The order in which Tab walks the main window's controls (Qt's focus chain of the window):
// the task tree; the header's controls from left to right; the controls of the bottom bars
// from left to right; then the date picker's column, the data display's column and the
// sidebar's column, each from top to bottom and left to right.
//
// Four areas have a Tab of their own that hands the focus around them: the task tree to
// the next control of this chain, the date picker's month list to the data display, the
// data display to the sidebar, the sidebar to the task tree. So Tab from the tree visits
// every control above and below the columns before the picker, and Shift+Tab walks the
// chain backwards from anywhere. Controls inside the rows of a list are the list's own and
// keep their place.
//
// The chain is set again whenever the focus comes into the window and the window's
// controls changed since (a data display built later, a bar's control shown). Main thread
// only; made as a child of the window it orders.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class HVWindow;
class QWidget;

class MainWindowFocusOrder : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowFocusOrder(HVWindow* window);

    // The window's controls that Tab reaches, in the order of the chain.
    QList<QWidget*> chain() const;
    // Sets the window's focus chain to chain() (when it changed since the last time).
    void apply();

    // Where a control stands in the window: its area's rank, then its position.
    enum class Area { Tree, Header, BottomBars, DatePicker, DataDisplay, Sidebar };
    struct Place
    {
        Area area;
        QRect frame; // in the window
    };
    // Whether `a` comes before `b` in the chain (header and bottom bars left to right, the
    // columns top to bottom, then left to right).
    static bool before(const Place& a, const Place& b);

private:
    QPointer<HVWindow> m_window;
    QList<QPointer<QWidget>> m_applied;
};
