// What happens when the main window closes, resizes, and asks for its undo manager.
//
// Closing: the window's close button asks `windowShouldClose`, which hands the request to
// the application delegate on the next turn of the event loop (the application delegate
// closes and drops the window itself, or refuses while the window is still opening) and
// answers whether closing is allowed now. When the window really closes,
// `windowWillClose` stores the task tree's width under "HVDataSelectionWidth" (0 without
// a tree, which the next opening ignores), the window's frame under "NSWindow Frame
// MainWindow", saves the main context through the application delegate and writes the
// user defaults out. The frame is also stored whenever the shown window moves or resizes
// (as a frame saved by name is), so that a program that ends with the window open finds
// it where it was; a minimized, maximized or full-screen window keeps the frame it had
// before. While the data display is hidden, a resize keeps the title-bar area
// starting 151 points left of the task tree's right edge and the tree's bar as wide as the
// tree. Undo and redo in the main window act on the main context's undo manager.
//
// Sheets open as window-modal dialogs; the other platform's one-point sheet offset has no
// counterpart. When it goes, the delegate cancels the delayed calls aimed at the task
// tree's controller. Main thread only; the application delegate and the window must
// outlive it.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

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
    // The window moved or changed its size: its frame is stored.
    void windowDidMoveOrResize();
    void windowWillClose();
    // The frame as stored: "x y width height" of the window's client geometry.
    static QString frameString(const QRect& frame);
    HVUndoManager* windowWillReturnUndoManager() const;

private:
    double treeWidth() const;
    // Stores the frame unless the window is minimized, maximized or full screen;
    // `onlyShown`: nor while it is not shown (the moves and resizes of its building).
    void storeFrame(bool onlyShown);

    AppDelegate& m_app;
    HVWindow& m_window;
    UserDefaults* m_defaults;
    QPointer<HVDataSelectionTableViewController> m_treeController;
};
