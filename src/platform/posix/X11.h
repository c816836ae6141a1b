#pragma once

#include <xcb/xcb.h>

// The X server as Qt's own connection reaches it, for the few requests Qt has no call for.
namespace X11 {
// Qt's connection; null in a program without windows, on Wayland and on Qt's offscreen
// platform (which may name a connection it does not hold).
xcb_connection_t* connection();
// The atom of that name; XCB_ATOM_NONE when the server does not answer, or, with
// `onlyIfExists`, when nobody has made it yet.
xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);
} // namespace X11
