#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Gives the window the keyboard with the activation token that a tray host handed over with
// the click: on Wayland through xdg-activation (Qt's platform reads XDG_ACTIVATION_TOKEN for
// the next activation), on X11 as a _NET_ACTIVE_WINDOW request carrying the click's time from
// the token ("..._TIME<time>"), which a window manager accepts where it would refuse a request
// older than the user's latest input. False when the token cannot be used: the caller then
// activates the window as usual.
bool activateWithToken(QWidget* window, const QString& token);

// What a program about to be started is handed so that its first window gets the keyboard,
// as a desktop's own launchers do: on X11 a startup id (DESKTOP_STARTUP_ID), announced to the
// desktop, which shows a busy pointer until the program's window maps; on Wayland a token
// that the compositor issued (XDG_ACTIVATION_TOKEN). Empty where the desktop has neither.
struct LaunchNotice {
    QByteArray variable;
    QByteArray value;
};

// The names a started program must never inherit from this one: a token is good for one
// window only, and ours was spent (or is stale) when the program started.
inline constexpr const char* LaunchVariables[] = {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"};

LaunchNotice announceLaunch(const QString& program);
// The start failed: the busy pointer the announcement began ends now, not at its time-out.
void withdrawLaunch(const LaunchNotice& notice);
