/*
 * Asks the X server for the pointer's modifier mask on the first screen's root window. Without an
 * application, an X11 connection, a screen or a reply the answer is false.
 */
#include "datepicker/selection/CapsLock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace CapsLock {

bool isOn()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    // Blocks for one server round trip; the reply is malloc'd, so the caller frees it.
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    const bool on = reply && (reply->mask & XCB_MOD_MASK_LOCK);
    std::free(reply);
    return on;
}

} // namespace CapsLock
