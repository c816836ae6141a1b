/*
 * Reaches the X server through Qt's own connection, for requests Qt does not make itself.
 * connection() gives null unless a GUI application runs on Qt's xcb platform. atom() asks the
 * server by name with a round trip that blocks until the reply arrives.
 */
#include "platform/posix/X11.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace X11 {

xcb_connection_t* connection() {
    // A checked cast: a program of Qt's core alone is no window application.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = gui->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists ? 1 : 0, std::strlen(name), name),
        nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    // The reply is allocated by xcb and freed here, so the atom is copied out first.
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

} // namespace X11
