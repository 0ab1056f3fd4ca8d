// The main window, while its controller exists. The application delegate holds it as a
// nullable pointer (ShellServices.h says why); mainwindow/ implements it, tests install
// fakes. Main thread only.
#pragma once

#include <QRect>

class MainWindowControllerInterface
{
public:
    virtual ~MainWindowControllerInterface() = default;
    // Shows the window and brings it to the front.
    virtual void showWindow() = 0;
    // Closes the window (the controller is dropped right after).
    virtual void close() = 0;
    // Places the window at a frame the user left it at (screen coordinates).
    virtual void setFrame(const QRect& frame) = 0;
    // Ends and commits an in-place edit of the timings table, when one is in progress.
    virtual void endInPlaceEditing() = 0;
};
