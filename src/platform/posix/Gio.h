#pragma once

// GIO's D-Bus headers name a member "signals", which is a keyword to Qt.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

#include <QByteArray>
#include <QString>
#include <optional>

// GIO's functions for desktop entries, loaded the first time one is needed rather than at
// start: a program that only stays in the tray never maps the library.
struct Gio {
    decltype(&g_desktop_app_info_get_is_hidden) isHidden = nullptr;
    decltype(&g_desktop_app_info_get_boolean) getBoolean = nullptr;
    decltype(&g_desktop_app_info_get_string) getString = nullptr;
    decltype(&g_app_info_get_name) getName = nullptr;
    decltype(&g_app_info_get_commandline) getCommandline = nullptr;
    decltype(&g_app_info_get_executable) getExecutable = nullptr;
    decltype(&g_app_info_should_show) shouldShow = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_desktop_app_info_new_from_keyfile) newFromKeyfile = nullptr;
    decltype(&g_key_file_new) keyFileNew = nullptr;
    decltype(&g_key_file_load_from_data) keyFileLoad = nullptr;
    decltype(&g_key_file_unref) keyFileUnref = nullptr;
    decltype(&g_app_info_launch_default_for_uri) launchDefaultForUri = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_app_launch_context_new) launchContextNew = nullptr;
    decltype(&g_app_launch_context_setenv) launchContextSetenv = nullptr;
    decltype(&g_app_launch_context_unsetenv) launchContextUnsetenv = nullptr;

    // Null when GIO cannot be loaded.
    static const Gio* get();

    // Desktop entries, icons and the like are read only up to this size.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // The bytes of a regular file of at most MaxFileBytes, opened without waiting (a FIFO or a
    // device is refused at once); none for anything else.
    static std::optional<QByteArray> smallRegularFile(const QString& path);
    // The desktop entry in the file at path, read as smallRegularFile reads it; null when it
    // cannot be read or is no application. The caller unrefs it.
    GDesktopAppInfo* loadEntry(const QString& path) const;

    // A desktop entry's GAppInfo side; the checked cast would need GObject linked at start.
    static GAppInfo* app(GDesktopAppInfo* info) { return reinterpret_cast<GAppInfo*>(info); }
};
