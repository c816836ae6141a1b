#include "platform/DroppedFile.h"

#include <QLibrary>
// GIO's D-Bus headers name a member "signals", which is a keyword to Qt.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

#include "core/LocalText.h"

namespace {

// GIO is loaded the first time an entry is read, not at start: a program that stays in the
// tray never needs it.
struct Gio {
    decltype(&g_desktop_app_info_new_from_filename) newFromFilename = nullptr;
    decltype(&g_desktop_app_info_get_is_hidden) isHidden = nullptr;
    decltype(&g_desktop_app_info_get_boolean) getBoolean = nullptr;
    decltype(&g_app_info_get_name) getName = nullptr;
    decltype(&g_app_info_get_commandline) getCommandline = nullptr;
    decltype(&g_object_unref) unref = nullptr;

    Gio() {
        QLibrary gio(QStringLiteral("gio-2.0"), 0);
        if (!gio.load())
            return;
        newFromFilename = reinterpret_cast<decltype(newFromFilename)>(
            gio.resolve("g_desktop_app_info_new_from_filename"));
        isHidden =
            reinterpret_cast<decltype(isHidden)>(gio.resolve("g_desktop_app_info_get_is_hidden"));
        getBoolean =
            reinterpret_cast<decltype(getBoolean)>(gio.resolve("g_desktop_app_info_get_boolean"));
        getName = reinterpret_cast<decltype(getName)>(gio.resolve("g_app_info_get_name"));
        getCommandline =
            reinterpret_cast<decltype(getCommandline)>(gio.resolve("g_app_info_get_commandline"));
        unref = reinterpret_cast<decltype(unref)>(gio.resolve("g_object_unref"));
    }
    bool usable() const {
        return newFromFilename && isHidden && getBoolean && getName && getCommandline && unref;
    }
};

} // namespace

bool readDesktopEntry(const QString& path, QString* name, QString* exec, bool* inTerminal) {
    static const Gio gio;
    if (!gio.usable())
        return false;
    GDesktopAppInfo* info = gio.newFromFilename(LocalText::encode(path).constData());
    if (!info)
        return false;
    // The entry is a GAppInfo; the checked cast would need GObject linked at start.
    GAppInfo* app = reinterpret_cast<GAppInfo*>(info);
    const char* commandLine = gio.getCommandline(app);
    const bool usable = !gio.isHidden(info) && commandLine && *commandLine;
    if (usable) {
        *name = QString::fromUtf8(gio.getName(app));
        *exec = QString::fromUtf8(commandLine);
        *inTerminal = gio.getBoolean(info, "Terminal");
    }
    gio.unref(info);
    return usable;
}
