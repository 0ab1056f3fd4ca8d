/*
 * Turns the main window's close, resize and move events into saved state and deferred requests.
 * HVWindow calls in from its event handlers; the task tree's width comes from the tree
 * controller's table, and the actual closing and saving are left to the application delegate. The
 * tree controller is held weakly, so a tree that has gone counts as width 0.
 */
#include "mainwindow/chrome/HVMainWindowDelegate.h"

#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/chrome/HVWindow.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/AppWindows.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"

namespace {
const QString kCloseKey = QStringLiteral("closeMainWindow");
} // namespace

HVMainWindowDelegate::HVMainWindowDelegate(AppDelegate& app, HVWindow& window, UserDefaults* defaults)
    : m_app(app), m_window(window), m_defaults(defaults ? defaults : &UserDefaults::standard())
{
}

HVMainWindowDelegate::~HVMainWindowDelegate()
{
    // The close request runs from the scheduler and may be what destroys this delegate.
    if (m_treeController)
        Scheduler::shared().cancelAll(m_treeController.data());
}

void HVMainWindowDelegate::setDataSelectionTableViewController(HVDataSelectionTableViewController* controller)
{
    m_treeController = controller;
}

HVDataSelectionTableViewController* HVMainWindowDelegate::dataSelectionTableViewController() const
{
    return m_treeController;
}

double HVMainWindowDelegate::treeWidth() const
{
    HVDataSelectionTableView* table = m_treeController ? m_treeController->tableView() : nullptr;
    return table ? double(table->width()) : 0.0;
}

bool HVMainWindowDelegate::windowShouldClose()
{
    AppDelegate* app = &m_app;
    // The call is filed under the application delegate and captures only that pointer, because
    // this object may be gone when the closure runs. The destructor's cancelAll aims at the tree
    // controller, so it leaves this request pending.
    Scheduler::shared().scheduleAfter(app, kCloseKey, 0, [app] { app->closeMainWindow(); });
    return m_app.allowCloseMainWindow();
}

void HVMainWindowDelegate::windowDidResize()
{
    if (!m_defaults->boolForKey(MainWindowKeys::HVDataDisplayHidden))
        return;
    const double width = treeWidth();
    MainWindowLayout& layout = m_window.layoutModel();
    // With a tree 300 points wide and the 151-point offset, the title-bar area starts at 149.
    layout.titleBarLeading = width - MainWindowLayout::kTitleOffsetFromTreeEdge;
    layout.dataSelectionBottomBarWidth = width;
}

void HVMainWindowDelegate::windowDidMoveOrResize()
{
    storeFrame();
}

void HVMainWindowDelegate::storeFrame()
{
    if (!m_window.isVisible()
        || (m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // The stored text is x, y, width and height separated by spaces, such as "100 80 1100 640".
    const QRect frame = m_window.geometry();
    m_defaults->setString(QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()),
                          AppWindows::kMainWindowFrameKey);
}

void HVMainWindowDelegate::windowWillClose()
{
    m_defaults->setDouble(treeWidth(), kDataSelectionWidthKey);
    storeFrame();
    if (HVManagedObjectContext* context = m_app.managedObjectContext())
        m_app.saveContext(context);
    // Comes last so that the width and frame set above are included in the write.
    m_defaults->synchronize();
}

HVUndoManager* HVMainWindowDelegate::windowWillReturnUndoManager() const
{
    return m_app.undoManager();
}
