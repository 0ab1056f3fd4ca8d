/*
 * Finds out whether a compositing manager runs by asking the X server for the owner of one
 * selection per screen. A set override is answered first, then false where there is no X11
 * connection; otherwise the screens are tried in turn until one has an owner. Each request waits
 * for the server's reply.
 */
#include "controls/drawing/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace Compositing {
namespace {

std::optional<bool> g_override;

bool selectionHasOwner(xcb_connection_t* connection, int screenNumber)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    // The 1 asks for an existing atom only, so the question does not create it.
    xcb_intern_atom_reply_t* atomReply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr);
    if (!atomReply)
        return false;
    const xcb_atom_t atom = atomReply->atom;
    // xcb replies belong to the caller and are freed with free(), after the needed value is copied
    // out.
    std::free(atomReply);
    if (atom == XCB_ATOM_NONE)
        return false; // nobody ever made the atom, so nobody owns the selection
    xcb_get_selection_owner_reply_t* ownerReply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr);
    if (!ownerReply)
        return false;
    const bool owned = ownerReply->owner != XCB_NONE;
    std::free(ownerReply);
    return owned;
}

} // namespace

bool isCompositingManagerRunning()
{
    if (g_override)
        return *g_override;
    // nativeInterface() gives null when the application does not run on X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int i = 0; i < screens; ++i) {
        if (selectionHasOwner(connection, i))
            return true;
    }
    return false;
}

void setOverrideForTesting(std::optional<bool> value) { g_override = value; }

} // namespace Compositing
