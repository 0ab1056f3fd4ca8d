/*
 * Clears the minimized bit before show(), so that the window is mapped by the time it is raised
 * and activated.
 */
#include "platform/widgets/WindowShowing.h"

#include <QWidget>

namespace WindowShowing {

void showInFront(QWidget* window)
{
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace WindowShowing
