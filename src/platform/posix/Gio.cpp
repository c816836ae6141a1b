#include "platform/posix/Gio.h"

#include <QLibrary>

namespace {

template <class F> void resolve(QLibrary& library, F& function, const char* name, bool& complete) {
    function = reinterpret_cast<F>(library.resolve(name));
    complete = complete && function;
}

Gio load() {
    Gio gio;
    QLibrary library(QStringLiteral("gio-2.0"), 0);
    if (!library.load())
        return {};
    bool complete = true;
    resolve(library, gio.newFromFilename, "g_desktop_app_info_new_from_filename", complete);
    resolve(library, gio.newFromId, "g_desktop_app_info_new", complete);
    resolve(library, gio.isHidden, "g_desktop_app_info_get_is_hidden", complete);
    resolve(library, gio.getBoolean, "g_desktop_app_info_get_boolean", complete);
    resolve(library, gio.getString, "g_desktop_app_info_get_string", complete);
    resolve(library, gio.getAll, "g_app_info_get_all", complete);
    resolve(library, gio.getName, "g_app_info_get_name", complete);
    resolve(library, gio.getCommandline, "g_app_info_get_commandline", complete);
    resolve(library, gio.getExecutable, "g_app_info_get_executable", complete);
    resolve(library, gio.shouldShow, "g_app_info_should_show", complete);
    resolve(library, gio.unref, "g_object_unref", complete);
    return complete ? gio : Gio{};
}

} // namespace

const Gio* Gio::get() {
    // Loaded once, by whichever thread asks first.
    static const Gio gio = load();
    return gio.unref ? &gio : nullptr;
}
