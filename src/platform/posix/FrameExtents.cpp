/*
 * Works out how far the window manager's frame reaches past a widget's window on each side, and
 * where that frame's top-left corner is on screen. Both ask the X server directly where the window
 * is shown and has a native window, and otherwise fall back to the geometry Qt keeps. frameTopLeft
 * builds on frameExtents, subtracting the frame's left and top from the window's inside origin.
 */
#include "platform/FrameExtents.h"

#include "platform/posix/X11.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The frame as Qt sees it: the gap on each side between the window's inside geometry and its frame
// geometry.
QMargins qtsOwn(const QWidget* window) {
    const QRect inside = window->geometry(), outside = window->frameGeometry();
    return {inside.left() - outside.left(), inside.top() - outside.top(),
            outside.right() - inside.right(), outside.bottom() - inside.bottom()};
}

xcb_connection_t* x11Connection(const QWidget* window) {
    // A hidden window, or one without a native window yet, has nothing for the server to report.
    if (!window->isVisible() || !window->internalWinId())
        return nullptr;
    return X11::connection();
}

} // namespace

// On X11 the manager keeps _NET_FRAME_EXTENTS on the window: asked directly, it is current.
QMargins frameExtents(const QWidget* window) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection)
        return qtsOwn(window);
    const xcb_atom_t extents = X11::atom(connection, "_NET_FRAME_EXTENTS", true);
    if (extents == XCB_ATOM_NONE)
        return qtsOwn(window);
    // Asks for at most four 32-bit values, the whole of _NET_FRAME_EXTENTS.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->internalWinId()), extents,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins = qtsOwn(window);
    // Anything other than exactly four 32-bit values keeps Qt's own margins.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        // left, right, top, bottom
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    // The reply is allocated with malloc, or is null, which free accepts.
    std::free(reply);
    return margins;
}

// Where the X server has the window now: Qt learns of the manager's moves only when it gets
// round to its events.
QPoint frameTopLeft(const QWidget* window) {
    const QMargins frame = frameExtents(window);
    QPoint inside = window->geometry().topLeft();
    if (xcb_connection_t* connection = x11Connection(window)) {
        const xcb_window_t id = static_cast<xcb_window_t>(window->internalWinId());
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // Translates the window's inside origin (0, 0) into root-window coordinates.
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr);
        if (reply)
            inside = QPoint(reply->dst_x, reply->dst_y) / window->devicePixelRatioF();
        std::free(reply);
    }
    return inside - QPoint(frame.left(), frame.top());
}
