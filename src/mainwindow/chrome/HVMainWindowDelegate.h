// What happens when the main window closes, resizes, and asks for its undo manager.
//
// Closing: the window's close button asks `windowShouldClose`, which hands the request to
// the application delegate on the next turn of the event loop (the application delegate
// closes and drops the window itself, or refuses while the window is still opening) and
// answers whether closing is allowed now. When the window really closes,
// `windowWillClose` stores the task tree's width under "HVDataSelectionWidth" (0 without
// a tree, which the next opening ignores), the window's frame under "NSWindow Frame
// MainWindow" (which every move and resize of the shown window keeps too), saves the main context through the application delegate and writes the
// user defaults out. While the data display is hidden, a resize keeps the title-bar area
// starting 151 points left of the task tree's right edge and the tree's bar as wide as the
// tree. Undo and redo in the main window act on the main context's undo manager.
//
// Sheets open as window-modal dialogs; the other platform's one-point sheet offset has no
// counterpart. When it goes, the delegate cancels the delayed calls aimed at the task
// tree's controller. Main thread only; the application delegate and the window must
// outlive it.
#pragma once

#include <QPointer>

class AppDelegate;
class HVDataSelectionTableViewController;
class HVUndoManager;
class HVWindow;
class UserDefaults;

class HVMainWindowDelegate
{
public:
    static inline const QString kDataSelectionWidthKey = QStringLiteral("HVDataSelectionWidth");

    // `defaults`: the standard user defaults when nullptr.
    HVMainWindowDelegate(AppDelegate& app, HVWindow& window, UserDefaults* defaults = nullptr);
    ~HVMainWindowDelegate();
    HVMainWindowDelegate(const HVMainWindowDelegate&) = delete;
    HVMainWindowDelegate& operator=(const HVMainWindowDelegate&) = delete;

    void setDataSelectionTableViewController(HVDataSelectionTableViewController* controller);
    HVDataSelectionTableViewController* dataSelectionTableViewController() const;

    bool windowShouldClose();
    void windowDidResize();
    // The window moved or changed its size: its frame is kept at once (in the defaults'
    // coalesced write), so that the next start finds it however this run ends.
    void windowDidMoveOrResize();
    void windowWillClose();
    HVUndoManager* windowWillReturnUndoManager() const;

private:
    double treeWidth() const;
    // Keeps the frame of a shown window in its normal state (not minimized, maximized or
    // full screen, whose frames are not the user's own).
    void storeFrame();

    AppDelegate& m_app;
    HVWindow& m_window;
    UserDefaults* m_defaults;
    QPointer<HVDataSelectionTableViewController> m_treeController;
};
