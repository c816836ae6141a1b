#include "platform/DisplayCheck.h"

#include <QByteArray>
#include <QStringList>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

bool x11Reachable(const QByteArray& display) {
    // The full handshake, so that a refused authorisation counts as well as a missing server.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool waylandReachable(const QByteArray& display) {
    // A name is a socket in the runtime folder; a path stands for itself.
    QByteArray path = display;
    if (!path.startsWith('/'))
        path = qgetenv("XDG_RUNTIME_DIR") + '/' + display;
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reachable =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reachable;
}

} // namespace

QString unreachableDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Qt tries a list in its order; the other platforms (offscreen, vnc, ...) open nothing.
    const bool tryX11 = platform.isEmpty() || platform.contains("xcb");
    const bool tryWayland = platform.isEmpty() || platform.contains("wayland");
    if (!tryX11 && !tryWayland)
        return {};
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if ((tryWayland && !wayland.isEmpty() && waylandReachable(wayland)) ||
        (tryX11 && !x11.isEmpty() && x11Reachable(x11)))
        return {};
    QStringList tried;
    if (tryWayland && !wayland.isEmpty())
        tried << QStringLiteral("the Wayland display \"%1\"").arg(QString::fromLocal8Bit(wayland));
    if (tryX11 && !x11.isEmpty())
        tried << QStringLiteral("the X display \"%1\"").arg(QString::fromLocal8Bit(x11));
    if (tried.isEmpty())
        return {}; // nothing is set: the caller's own message says so
    return QStringLiteral("Lanternwick cannot open %1.").arg(tried.join(QStringLiteral(" or ")));
}
