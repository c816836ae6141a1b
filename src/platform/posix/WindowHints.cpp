#include "platform/WindowHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

#include "platform/posix/X11.h"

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
