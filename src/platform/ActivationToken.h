#pragma once

#include <QString>

class QWidget;

// Gives the window the keyboard with the activation token that a tray host handed over with
// the click: on Wayland through xdg-activation (Qt's platform reads XDG_ACTIVATION_TOKEN for
// the next activation), on X11 as a _NET_ACTIVE_WINDOW request carrying the click's time from
// the token ("..._TIME<time>"), which a window manager accepts where it would refuse a request
// older than the user's latest input. False when the token cannot be used: the caller then
// activates the window as usual.
bool activateWithToken(QWidget* window, const QString& token);
