// Menu latency as a user meets it: a right-button press on a tray icon, made through the X
// server (XTEST), to the moment a pop-up window is mapped on the screen.
//   menu_latency ICON_WINDOW RUNS   prints each run's time in milliseconds
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

void click(xcb_connection_t* c, xcb_window_t root, xcb_window_t at, int x, int y, int button) {
    xcb_warp_pointer(c, XCB_NONE, at ? at : root, 0, 0, 0, 0, static_cast<int16_t>(x),
                     static_cast<int16_t>(y));
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, static_cast<uint8_t>(button), XCB_CURRENT_TIME, root,
                        0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), XCB_CURRENT_TIME, root,
                        0, 0, 0);
    xcb_flush(c);
}

// Waits for a window of the root to be mapped (true) or unmapped (false); false on timeout.
bool waitFor(xcb_connection_t* c, bool mapped, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const int type = e->response_type & 0x7f;
            std::free(e);
            if ((mapped && type == XCB_MAP_NOTIFY) || (!mapped && type == XCB_UNMAP_NOTIFY))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const auto icon = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int runs = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(c);
    for (int k = 0; k < runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        click(c, root, icon, 8, 8, 3);
        if (!waitFor(c, true, 5000))
            return 3;
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("%.2f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
        std::fflush(stdout);
        // A press far from the menu closes it; then a pause longer than a double click.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        click(c, root, XCB_NONE, 640, 100, 1);
        waitFor(c, false, 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    xcb_disconnect(c);
    return 0;
}
