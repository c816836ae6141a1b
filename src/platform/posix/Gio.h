#pragma once

// GIO's D-Bus headers name a member "signals", which is a keyword to Qt.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

// GIO's functions for desktop entries, loaded the first time one is needed rather than at
// start: a program that only stays in the tray never maps the library.
struct Gio {
    decltype(&g_desktop_app_info_new_from_filename) newFromFilename = nullptr;
    decltype(&g_desktop_app_info_new) newFromId = nullptr;
    decltype(&g_desktop_app_info_get_is_hidden) isHidden = nullptr;
    decltype(&g_desktop_app_info_get_boolean) getBoolean = nullptr;
    decltype(&g_desktop_app_info_get_string) getString = nullptr;
    decltype(&g_app_info_get_all) getAll = nullptr;
    decltype(&g_app_info_get_name) getName = nullptr;
    decltype(&g_app_info_get_commandline) getCommandline = nullptr;
    decltype(&g_app_info_get_executable) getExecutable = nullptr;
    decltype(&g_app_info_should_show) shouldShow = nullptr;
    decltype(&g_object_unref) unref = nullptr;

    // Null when GIO cannot be loaded.
    static const Gio* get();

    // A desktop entry's GAppInfo side; the checked cast would need GObject linked at start.
    static GAppInfo* app(GDesktopAppInfo* info) { return reinterpret_cast<GAppInfo*>(info); }
};
