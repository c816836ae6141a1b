/*
 * Gets an xdg-activation token from the compositor through libwayland-client functions looked up
 * at run time. activationToken makes a private event queue and a display wrapper on it, asks for
 * the registry and does one roundtrip, during which global binds the activation global and notes
 * whether a seat exists. It then asks for a token, adds the latest input's serial and seat when
 * there are both, sets the app id, commits, and does a second roundtrip so that tokenDone can fill
 * the shared TokenRequest. Every object it made is destroyed before it returns, and any failure
 * gives an empty token.
 */
#include "platform/posix/Wayland.h"

#include "platform/posix/Resolve.h"

#include <cstring>
#include <wayland-client-core.h>

namespace {

// The library's functions, from the copy already in the process; no inline wrappers of its
// headers are used, since they would link the library into the program.
struct Client {
    decltype(&wl_display_create_queue) createQueue = nullptr;
    decltype(&wl_event_queue_destroy) destroyQueue = nullptr;
    decltype(&wl_proxy_create_wrapper) createWrapper = nullptr;
    decltype(&wl_proxy_wrapper_destroy) destroyWrapper = nullptr;
    decltype(&wl_proxy_set_queue) setQueue = nullptr;
    decltype(&wl_proxy_marshal_array_flags) marshal = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    decltype(&wl_proxy_destroy) destroy = nullptr;
    decltype(&wl_display_roundtrip_queue) roundtrip = nullptr;
    const wl_interface* registryInterface = nullptr;

    // The static is built once, on the first call; load returns an empty Client unless every
    // symbol resolved, so a null roundtrip means the library is unusable and the caller gets null.
    static const Client* get() {
        static const Client client = load();
        return client.roundtrip ? &client : nullptr;
    }

private:
    static Client load() {
        // Called only on Wayland, where Qt's platform has the library loaded already.
        QLibrary library(QStringLiteral("wayland-client"), 0);
        if (!library.load())
            return {};
        Client c;
        bool complete = true;
        resolve(library, c.createQueue, "wl_display_create_queue", complete);
        resolve(library, c.destroyQueue, "wl_event_queue_destroy", complete);
        resolve(library, c.createWrapper, "wl_proxy_create_wrapper", complete);
        resolve(library, c.destroyWrapper, "wl_proxy_wrapper_destroy", complete);
        resolve(library, c.setQueue, "wl_proxy_set_queue", complete);
        resolve(library, c.marshal, "wl_proxy_marshal_array_flags", complete);
        resolve(library, c.addListener, "wl_proxy_add_listener", complete);
        resolve(library, c.version, "wl_proxy_get_version", complete);
        resolve(library, c.destroy, "wl_proxy_destroy", complete);
        resolve(library, c.registryInterface, "wl_registry_interface", complete);
        resolve(library, c.roundtrip, "wl_display_roundtrip_queue", complete);
        return complete ? c : Client{};
    }
};

// xdg-activation-v1, as its protocol file describes it. Object arguments of other
// interfaces (a surface, a seat) carry no type: the library checks none for requests.
extern const wl_interface tokenInterface;
// Two entries because the longest requests that use this table ("so", "uo") take two arguments.
const wl_interface* noTypes[] = {nullptr, nullptr};
const wl_interface* newToken[] = {&tokenInterface};
const wl_message activationRequests[] = {
    {"destroy", "", noTypes},
    {"get_activation_token", "n", newToken},
    {"activate", "so", noTypes},
};
// Version 1, three requests in activationRequests, no events.
const wl_interface activationInterface = {"xdg_activation_v1", 1, 3,
                                          activationRequests,  0, nullptr};
const wl_message tokenRequests[] = {
    {"set_serial", "uo", noTypes}, {"set_app_id", "s", noTypes}, {"set_surface", "o", noTypes},
    {"commit", "", noTypes},       {"destroy", "", noTypes},
};
const wl_message tokenEvents[] = {{"done", "s", noTypes}};
const wl_interface tokenInterface = {
    "xdg_activation_token_v1", 1, 5, tokenRequests, 1, tokenEvents};

// Each opcode is a request's index in its interface's table, such as TokenCommit at 3 in
// tokenRequests; the tables and these numbers must change together.
enum : uint32_t {
    DisplayGetRegistry = 1,
    RegistryBind = 0,
    ActivationDestroy = 0,
    ActivationGetToken = 1,
    TokenSetSerial = 0,
    TokenSetAppId = 1,
    TokenCommit = 3,
    TokenDestroy = 4,
};

// Shared by both listeners through their data pointer; it lives on activationToken's stack across
// both roundtrips.
struct TokenRequest {
    const Client* client = nullptr;
    wl_proxy* activation = nullptr;
    bool seatPresent = false;
    QByteArray token;
    bool done = false;
};

// Only the first activation global is bound, at version 1; the last argument is the new id, which
// the marshalling call fills in for the proxy it creates.
void global(void* data, wl_proxy* registry, uint32_t name, const char* interface, uint32_t) {
    auto* request = static_cast<TokenRequest*>(data);
    if (std::strcmp(interface, activationInterface.name) == 0 && !request->activation) {
        wl_argument args[4];
        args[0].u = name;
        args[1].s = activationInterface.name;
        args[2].u = 1;
        args[3].n = 0;
        request->activation =
            request->client->marshal(registry, RegistryBind, &activationInterface, 1, 0, args);
    } else if (std::strcmp(interface, "wl_seat") == 0) {
        request->seatPresent = true;
    }
}

// The registry lives only for one call, so removed globals need no handling.
void globalRemoved(void*, wl_proxy*, uint32_t) {}

// QByteArray copies the text, which the library owns only during this callback.
void tokenDone(void* data, wl_proxy*, const char* token) {
    auto* request = static_cast<TokenRequest*>(data);
    request->token = token;
    request->done = true;
}

// Listeners are tables of functions in the order of the interface's events.
using Handler = void (*)(void);
// Entries follow the registry's events: global first, then global_remove.
Handler registryListener[] = {reinterpret_cast<Handler>(global),
                              reinterpret_cast<Handler>(globalRemoved)};
Handler tokenListener[] = {reinterpret_cast<Handler>(tokenDone)};

} // namespace

namespace Wayland {

QByteArray activationToken(wl_display* display, const char* appId,
                           const std::function<LatestInput()>& latestInput) {
    const Client* c = Client::get();
    if (!c || !display)
        return {};
    // A queue of its own makes the roundtrips dispatch only these objects' events, not those
    // waiting on the display's default queue.
    wl_event_queue* queue = c->createQueue(display);
    auto* wrapped = static_cast<wl_proxy*>(c->createWrapper(display));
    c->setQueue(wrapped, queue);
    wl_argument none[1];
    none[0].n = 0;
    // The registry inherits the wrapper's queue and gets the wrapper's version.
    wl_proxy* registry =
        c->marshal(wrapped, DisplayGetRegistry, c->registryInterface, c->version(wrapped), 0, none);
    TokenRequest request;
    request.client = c;
    QByteArray token;
    // Each step runs only if the one before it worked; without the activation global no token is
    // asked for.
    if (registry && c->addListener(registry, registryListener, &request) == 0 &&
        c->roundtrip(display, queue) >= 0 && request.activation) {
        wl_proxy* made =
            c->marshal(request.activation, ActivationGetToken, &tokenInterface, 1, 0, none);
        if (made && c->addListener(made, tokenListener, &request) == 0) {
            // latestInput is called only when a seat was advertised, and the serial is sent only
            // with both a seat and a nonzero serial.
            const LatestInput input = request.seatPresent ? latestInput() : LatestInput{};
            if (input.seat && input.serial) {
                wl_argument args[2];
                args[0].u = input.serial;
                args[1].o = reinterpret_cast<wl_object*>(input.seat);
                c->marshal(made, TokenSetSerial, nullptr, 1, 0, args);
            }
            wl_argument id[1];
            id[0].s = appId;
            c->marshal(made, TokenSetAppId, nullptr, 1, 0, id);
            c->marshal(made, TokenCommit, nullptr, 1, 0, none);
            // The compositor answers the commit at once; a roundtrip, not an open-ended wait.
            if (c->roundtrip(display, queue) >= 0 && request.done)
                token = request.token;
        }
        // Destroying the token proxy stops any later done event from reaching the request, which
        // is about to go out of scope.
        if (made)
            c->marshal(made, TokenDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY, none);
    }
    if (request.activation)
        c->marshal(request.activation, ActivationDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY,
                   none);
    if (registry)
        c->destroy(registry);
    // The wrapper and the queue go last, after every proxy that was put on the queue has been
    // destroyed.
    c->destroyWrapper(wrapped);
    c->destroyQueue(queue);
    return token;
}

} // namespace Wayland
