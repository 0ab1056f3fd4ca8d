// The add-note panel's window as the add-note controller (popovers/) drives it: the
// menu-bar panel's window class with the identifier "note", made by menubar/ (which owns
// that class) and handed over by the composition root through a maker function. Attached,
// it hangs frameless under the status item; detached, it floats as a tool window. The
// window tells its delegate when it attaches, detaches and loses the focus. Main thread
// only.
#pragma once

#include <QSize>

#include <functional>
#include <memory>

class QWidget;

class AddNotePanelWindow
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void windowDidAttachToMenuBar() = 0;
        virtual void windowDidDetachFromMenuBar() = 0;
        virtual void windowDidResignKey() {}
        // Escape reached the window (no control took it).
        virtual void cancelOperation() {}
    };

    virtual ~AddNotePanelWindow() = default;
    virtual QWidget* widget() = 0;
    virtual bool isVisible() const = 0;
    virtual bool attachedToMenuBar() const = 0;
    virtual void setAttachedToMenuBar(bool attached) = 0;
    virtual void setAlpha(double alpha) = 0;
    // Animates the alpha over `seconds`; `done` runs at the end.
    virtual void fadeTo(double alpha, double seconds, std::function<void()> done) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;
    virtual int level() const = 0;
    virtual void setLevel(int level) = 0;

    // Makes the window around `content` (reparented into it) of `contentSize`.
    using Maker = std::function<std::unique_ptr<AddNotePanelWindow>(QWidget* content, QSize contentSize,
                                                                    Delegate* delegate)>;
};
