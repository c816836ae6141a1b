#include "platform/FrameExtents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

QMargins qtsOwn(const QWidget* window) {
    const QRect inside = window->geometry(), outside = window->frameGeometry();
    return {inside.left() - outside.left(), inside.top() - outside.top(),
            outside.right() - inside.right(), outside.bottom() - inside.bottom()};
}

xcb_connection_t* x11Connection(const QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window->isVisible() || !window->internalWinId())
        return nullptr;
    return x11->connection();
}

} // namespace

// On X11 the manager keeps _NET_FRAME_EXTENTS on the window: asked directly, it is current.
QMargins frameExtents(const QWidget* window) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection)
        return qtsOwn(window);
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    if (!atom)
        return qtsOwn(window);
    const xcb_atom_t extents = atom->atom;
    std::free(atom);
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

// Asks for the window's inside to be moved by an offset. Managers differ in whether a
// configure request names the inside's place or the frame's, so the caller looks again
// afterwards and asks once more by what is still missing.
void requestMoveBy(const QWidget* window, const QPoint& offset) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->internalWinId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr);
    if (!reply)
        return;
    const qreal ratio = window->devicePixelRatioF();
    const quint32 place[] = {quint32(reply->dst_x + qRound(offset.x() * ratio)),
                             quint32(reply->dst_y + qRound(offset.y() * ratio))};
    std::free(reply);
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
}

// The manager has put the window into its frame: its parent is no longer the root window
// (the frame's size may be announced before that).
bool framedOnServer(const QWidget* window) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection || frameExtents(window).isNull())
        return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window->internalWinId())),
        nullptr);
    const bool framed = tree && tree->parent != tree->root;
    std::free(tree);
    return framed;
}

} // namespace

namespace {

// Checks where the server has a window's frame whenever the window shows or moves, for a
// moment each time, and puts it right. Qt may move a new window once more when it learns of
// its frame, which a check at showing alone would miss.
class FrameKeeper : public QObject {
public:
    FrameKeeper(QWidget* window, const QPoint& at) : QObject(window), window_(window), at_(at) {
        timer_.setInterval(25);
        connect(&timer_, &QTimer::timeout, this, &FrameKeeper::check);
        window->installEventFilter(this);
        watch();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Move)
            watch();
        return false;
    }

private:
    void watch() {
        ticks_ = 0;
        right_ = 0;
        timer_.start();
    }

    void check() {
        if (++ticks_ > 80 || right_ >= 10) {
            timer_.stop();
            return;
        }
        if (!window_->isVisible() || !framedOnServer(window_))
            return;
        const QPoint now = ::frameTopLeft(window_);
        if (now == at_) {
            ++right_;
            return;
        }
        right_ = 0;
        if (++requests_ <= 8)
            requestMoveBy(window_, at_ - now);
    }

    QWidget* window_;
    QPoint at_;
    QTimer timer_;
    int ticks_ = 0;
    int right_ = 0;
    int requests_ = 0;
};

// Once the window is shown and framed, puts its frame right if it is not at the place.
void keepFrameAt(QWidget* window, const QPoint& frameTopLeft) {
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    for (QObject* child : window->children()) {
        if (auto* earlier = dynamic_cast<FrameKeeper*>(child))
            delete earlier;
    }
    new FrameKeeper(window, frameTopLeft);
}
} // namespace

void placeFrame(QWidget* window, const QPoint& frameTopLeft) {
    window->move(frameTopLeft);
    keepFrameAt(window, frameTopLeft);
}
