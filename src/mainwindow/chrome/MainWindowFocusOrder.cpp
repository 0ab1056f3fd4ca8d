/*
 * Keeps the Tab key's path through the main window in step with what is on the screen. Whenever
 * focus lands on a widget of the window, the focusable widgets are gathered, each is assigned to
 * an area, and they are sorted by area and position. The result is handed to Qt only if it differs
 * from the chain applied last.
 */
#include "mainwindow/chrome/MainWindowFocusOrder.h"

#include "mainwindow/chrome/HVWindow.h"
#include "mainwindow/chrome/bars/HVBottomBarView.h"

#include <QAbstractScrollArea>
#include <QApplication>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// A control inside a list's rows (the list's viewport holds them) belongs to the list.
bool insideListRows(const QWidget* widget, const QWidget* window)
{
    // The climb starts at the parent, so a list itself stays in the chain while everything under
    // its viewport is left out.
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
            if (area->viewport() == w)
                return true;
    return false;
}

// A null container holds nothing, which covers a window without a menu bar. The equality test is
// needed because isAncestorOf is false for the widget itself.
bool within(const QWidget* widget, const QWidget* container)
{
    return container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

MainWindowFocusOrder::MainWindowFocusOrder(HVWindow* window) : QObject(window), m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_window && now->window() == m_window)
            apply();
    });
}

// Areas follow the order of their enumerators. Inside one, the header and bottom bars read left to
// right, the others top to bottom: of widgets at (10, 50) and (200, 20), the first leads in the
// header, the second in a column.
bool MainWindowFocusOrder::before(const Place& a, const Place& b)
{
    if (a.area != b.area)
        return a.area < b.area;
    if (a.area == Area::Header || a.area == Area::BottomBars)
        return std::tuple(a.frame.left(), a.frame.top()) < std::tuple(b.frame.left(), b.frame.top());
    return std::tuple(a.frame.top(), a.frame.left()) < std::tuple(b.frame.top(), b.frame.left());
}

QList<QWidget*> MainWindowFocusOrder::chain() const
{
    HVWindow* window = m_window;
    if (!window)
        return {};
    const QList<std::pair<const QWidget*, Area>> containers{
        {window->dataSelectionColumn(), Area::Tree},
        {window->titleBarContainer(), Area::Header},
        {window->dataSelectionBottomBar(), Area::BottomBars},
        {window->datePickerBottomBar(), Area::BottomBars},
        {window->sidebarBottomBar(), Area::BottomBars},
        {window->dataDisplayBottomBarContainerView(), Area::BottomBars},
        {window->bottomBarView(), Area::BottomBars},
        {window->datePickerColumn(), Area::DatePicker},
        {window->dataDisplayColumn(), Area::DataDisplay},
        {window->sidebarColumn(), Area::Sidebar},
    };
    const QWidget* menuBar = window->menuBar();
    // Measured in window coordinates, so the menu bar counts: a bar of 24 and a header of 37 give
    // 61. A widget outside the listed containers then goes to the header if its top is above 61,
    // otherwise to the bottom bars.
    const int headerBottom = window->titleBarContainer()
                                 ? window->titleBarContainer()->mapTo(window, QPoint(0, window->titleBarContainer()->height())).y()
                                 : 0;
    QList<std::pair<Place, QWidget*>> placed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets are kept, since Qt passes over them when tabbing and they have their
        // place once shown.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->isWindow() || within(w, menuBar) || insideListRows(w, window))
            continue;
        const QRect frame(w->mapTo(window, QPoint()), w->size());
        std::optional<Area> area;
        for (const auto& [container, rank] : containers)
            if (within(w, container)) {
                area = rank;
                break;
            }
        if (!area)
            area = frame.top() < headerBottom ? Area::Header : Area::BottomBars;
        placed.append({Place{*area, frame}, w});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return before(a.first, b.first); });
    QList<QWidget*> widgets;
    for (const auto& entry : placed)
        widgets << entry.second;
    return widgets;
}

void MainWindowFocusOrder::apply()
{
    const QList<QWidget*> widgets = chain();
    // Guarded pointers turn null when a widget is deleted, so a new widget at the same address is
    // not mistaken for the old one.
    QList<QPointer<QWidget>> now(widgets.begin(), widgets.end());
    if (now == m_applied)
        return;
    // Each call links one pair, so the pairs must run from front to back; fewer than two widgets
    // need no link.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
    m_applied = now;
}
