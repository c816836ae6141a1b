#pragma once

#include <QByteArray>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

// The window system: raising a window with a host's token, announcing a started program,
// window frames and hints, whether a display can be reached, the style's pictures, presses.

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

// The window manager's frame around a shown top-level window. Qt's own idea of it can lag
// behind the manager (it may still count no frame for a window long framed), which puts
// windows placed beside it one frame off.
QMargins frameExtents(const QWidget* window);
// The top left corner of that frame on the screen, as the manager has placed it.
QPoint frameTopLeft(const QWidget* window);

enum class TaskbarButton { Shown, Hidden };

// Makes the window manager draw a fixed tool window as one: a title bar and a border, no
// minimise, maximise or close button, no resizing, and with TaskbarButton::Hidden no button
// in taskbars and pagers. Qt's own hints forbid those functions but leave the decorations to
// the manager, which then draws its usual buttons; skipping the taskbar it cannot ask at all.
// Set again before every show, as a manager drops the window's state when it is hidden.
void keepFixedToolWindow(QWidget* window, TaskbarButton button);

// Whether the display that Qt is about to open can be opened: Qt's platform plugins abort the
// program when it cannot. Empty when it can (or there is nothing to open, as on Windows);
// else one line saying which display failed, for standard error.
QString unreachableDisplay();

// Makes the pictures that only this system's build carries available as resources (a
// static library's resources must be loaded by hand).
void loadPlatformPictures();

// Remembers where the latest mouse press on any of the program's windows was, in screen
// pixels, so that what the press starts need not ask the display server where the pointer
// is (a round trip on X11, paid before a menu can open).
class PressPlace : public QObject {
public:
    // Watches the application's events from now on.
    explicit PressPlace(QObject* parent = nullptr);
    ~PressPlace() override;
    std::optional<QPoint> last() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QPoint> last_;
};
