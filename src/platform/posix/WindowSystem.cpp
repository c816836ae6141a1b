#include "platform/WindowSystem.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "platform/posix/Wayland.h"
#include "platform/posix/X11.h"

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Null in a program without windows (Qt's core alone), where no launch is announced.
QGuiApplication* guiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool activateOnX11(QWidget* window, quint32 time) {
    xcb_connection_t* connection = X11::connection();
    if (!connection || !window->internalWinId())
        return false;
    const xcb_atom_t active = X11::atom(connection, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->internalWinId());
    event.type = active;
    event.data.data32[0] = 1; // from an application
    event.data.data32[1] = time;
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

// --- X11 startup notification -------------------------------------------------------------

// A value in a startup message: quoted, with quotes and backslashes escaped.
QByteArray quoted(const QByteArray& value) {
    QByteArray text = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// A message goes to the root window in pieces of 20 bytes, the first with its own type, from
// a window of the sender's that tells the pieces of different senders apart.
void broadcastStartupMessage(const QByteArray& message) {
    xcb_connection_t* connection = X11::connection();
    if (!connection)
        return;
    // Asked of the server once: the marked items start one after another, each announced.
    static xcb_connection_t* askedOn = nullptr;
    static xcb_atom_t begin = XCB_ATOM_NONE;
    static xcb_atom_t more = XCB_ATOM_NONE;
    if (askedOn != connection || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) {
        begin = X11::atom(connection, "_NET_STARTUP_INFO_BEGIN");
        more = X11::atom(connection, "_NET_STARTUP_INFO");
        askedOn = connection;
    }
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    const xcb_window_t root = rootWindow(connection);
    const xcb_window_t sender = xcb_generate_id(connection);
    const quint32 overrideRedirect = 1;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    const QByteArray bytes = message + '\0';
    for (qsizetype offset = 0; offset < bytes.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + offset,
                    std::min<qsizetype>(20, bytes.size() - offset));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(connection, sender);
    xcb_flush(connection);
}

void endStartup(const QByteArray& id) {
    broadcastStartupMessage("remove: ID=" + quoted(id));
}

// The X server's time now: later than the click that chose the item, so a window manager
// that refuses windows of older launches than the user's latest input lets this one in.
// Each answer is a round trip to the server; the items that one command starts share the
// first, which is as much later than the click as each of theirs.
quint32 serverTime() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!native || !screen)
        return 0;
    static quint32 thisPass = 0;
    if (thisPass == 0) {
        thisPass = static_cast<quint32>(
            reinterpret_cast<quintptr>(native->nativeResourceForScreen("gettimestamp", screen)));
        if (thisPass != 0)
            QTimer::singleShot(0, qApp, [] { thisPass = 0; });
    }
    return thisPass;
}

LaunchNotice announceOnX11(const QString& program) {
    if (!X11::connection())
        return {};
    static QAtomicInteger<quint32> sequence;
    // The id is one word of plain characters, whatever the program and the machine are called.
    const auto word = [](QByteArray text) {
        for (char& c : text) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
                c = '_';
        }
        return text;
    };
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const QByteArray name = word(QFileInfo(program).fileName().toUtf8());
    const QByteArray hostName = word(host);
    const quint32 time = serverTime();
    QByteArray id = "lanternwick-" + QByteArray::number(getpid()) + '-' + hostName + '-' + name +
                    '-' + QByteArray::number(sequence.fetchAndAddRelaxed(1));
    QByteArray message = " NAME=" + quoted(name) + " BIN=" + quoted(name) + " SCREEN=0";
    // Without the server's time the window manager decides by its own rules.
    if (time != 0) {
        id += "_TIME" + QByteArray::number(time);
        message += " TIMESTAMP=" + QByteArray::number(time);
    }
    broadcastStartupMessage("new: ID=" + quoted(id) + message);
    // A program that maps no window (or is no toolkit program) never ends its own busy
    // pointer: the launch is over after the time a desktop's launch feedback waits.
    QTimer::singleShot(15000, qApp, [id] { endStartup(id); });
    return {QByteArrayLiteral("DESKTOP_STARTUP_ID"), id};
}

// --- Wayland activation tokens ------------------------------------------------------------

LaunchNotice announceOnWayland() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return {};
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    // Qt only has a seat when the compositor offers one.
    const QByteArray token = Wayland::activationToken(display, "lanternwick", [native] {
        return Wayland::LatestInput{
            static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat")),
            static_cast<uint32_t>(
                reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")))};
    });
    if (token.isEmpty())
        return {};
    return {QByteArrayLiteral("XDG_ACTIVATION_TOKEN"), token};
}

} // namespace

bool activateWithToken(QWidget* window, const QString& token) {
    if (token.isEmpty())
        return false;
    if (onWayland()) {
        // Read, and cleared, by the activation that follows.
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        window->activateWindow();
        return true;
    }
    // "..._TIME<digits>" at the end.
    const qsizetype at = token.lastIndexOf(QLatin1String("_TIME"));
    const QStringView digits = at < 0 ? QStringView() : QStringView(token).mid(at + 5);
    const bool timed = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return QGuiApplication::platformName() == QLatin1String("xcb") && timed &&
           activateOnX11(window, digits.toUInt());
}

LaunchNotice announceLaunch(const QString& program) {
    if (!guiApplication())
        return {};
    if (onWayland())
        return announceOnWayland();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return announceOnX11(program);
    return {};
}

void withdrawLaunch(const LaunchNotice& notice) {
    if (notice.variable == "DESKTOP_STARTUP_ID")
        endStartup(notice.value);
}

namespace {

QMargins qtsOwn(const QWidget* window) {
    const QRect inside = window->geometry(), outside = window->frameGeometry();
    return {inside.left() - outside.left(), inside.top() - outside.top(),
            outside.right() - inside.right(), outside.bottom() - inside.bottom()};
}

xcb_connection_t* x11Connection(const QWidget* window) {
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
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->internalWinId()), extents,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins = qtsOwn(window);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        // left, right, top, bottom
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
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
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr);
        if (reply)
            inside = QPoint(reply->dst_x, reply->dst_y) / window->devicePixelRatioF();
        std::free(reply);
    }
    return inside - QPoint(frame.left(), frame.top());
}

namespace {

// What Motif's hints say (flags, functions, decorations, input mode, status): moving as
// the only function, a border and a title as the only decorations.
constexpr quint32 hintFunctions = 1, hintDecorations = 2;
constexpr quint32 functionMove = 4;
constexpr quint32 decorationBorder = 2, decorationTitle = 8;

void setHints(QWidget* window, TaskbarButton button) {
    // Wayland's shells have no such hints.
    xcb_connection_t* connection = X11::connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const quint32 motif[5] = {hintFunctions | hintDecorations, functionMove,
                              decorationBorder | decorationTitle, 0, 0};
    const xcb_atom_t motifAtom = X11::atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motifAtom, motifAtom, 32, 5, motif);
    if (button == TaskbarButton::Hidden) {
        // The window is not mapped yet: its state is ours to set, and Qt adds its own to it.
        const xcb_atom_t state = X11::atom(connection, "_NET_WM_STATE");
        std::vector<xcb_atom_t> atoms;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024),
            nullptr);
        if (reply) {
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
                atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
            }
            std::free(reply);
        }
        for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            const xcb_atom_t wanted = X11::atom(connection, name);
            if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
                atoms.push_back(wanted);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<quint32>(atoms.size()), atoms.data());
    }
    xcb_flush(connection);
}

// A widget's show event comes before its window is mapped.
class HintsBeforeShow : public QObject {
public:
    HintsBeforeShow(QWidget* window, TaskbarButton button) : QObject(window), button_(button) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            setHints(static_cast<QWidget*>(watched), button_);
        return false;
    }

private:
    TaskbarButton button_;
};

} // namespace

void keepFixedToolWindow(QWidget* window, TaskbarButton button) {
    window->installEventFilter(new HintsBeforeShow(window, button));
}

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

// Qt's SVG image plugin draws every picture here.
void loadPlatformPictures() {}
