/*
 * Passes a tray host's activation token to the window system so that a window may take the
 * keyboard. On Wayland the token goes through the environment to Qt's next activation. On X11 the
 * click time is read from the end of the token and sent in a _NET_ACTIVE_WINDOW client message to
 * the root window.
 */
#include "platform/ActivationToken.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

bool activateOnX11(QWidget* window, quint32 time) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // With no X11 connection or no native window yet, this returns false, and the caller activates
    // the window as usual.
    if (!x11 || !window->internalWinId())
        return false;
    xcb_connection_t* connection = x11->connection();
    static const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->internalWinId());
    event.type = atom->atom;
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    // The atom has already been copied into the event, so the reply is freed here.
    std::free(atom);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // The message goes to the root window with the substructure masks, which is where a window
    // manager listens for such requests.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

} // namespace

bool activateWithToken(QWidget* window, const QString& token) {
    if (token.isEmpty())
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        // Read, and cleared, by the activation that follows.
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        window->activateWindow();
        return true;
    }
    // For example, a token ending in _TIME123456 gives the time 123456, and a token with no such
    // ending is refused.
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch match = time.match(token);
    return platform == QLatin1String("xcb") && match.hasMatch() &&
           activateOnX11(window, match.captured(1).toUInt());
}
