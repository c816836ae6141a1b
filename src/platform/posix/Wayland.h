#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

struct wl_display;
struct wl_seat;

namespace Wayland {

// A token from the compositor for a program that this one starts (xdg-activation), asked on
// a queue of our own so that Qt's events are not dispatched here. The client library is the
// one Qt's Wayland platform has loaded: on X11 it is never mapped, and this is never asked. With a
// seat and its latest input serial the compositor can tell this start from one that nobody asked
// for; they are asked for only when the compositor offers a seat. Empty when the compositor offers
// no activation or does not answer.
struct LatestInput {
    wl_seat* seat = nullptr;
    uint32_t serial = 0;
};
QByteArray activationToken(wl_display* display, const char* appId,
                           const std::function<LatestInput()>& latestInput);

} // namespace Wayland
