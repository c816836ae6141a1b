/*
 * Loads the GIO library at run time and gathers the functions the program uses to read desktop
 * entries and launch applications, keeping them only if all of them are found. get() hands out
 * that one set, or null where the library or any function is absent. loadEntry reads the entry
 * file itself through smallRegularFile, then gives GIO the bytes through a key file, so GIO never
 * opens the path.
 */
#include "platform/posix/Gio.h"

#include "platform/Files.h"
#include "platform/posix/Resolve.h"

namespace {

Gio load() {
    Gio gio;
    // Version 0 makes QLibrary look for the versioned name, libgio-2.0.so.0.
    QLibrary library(QStringLiteral("gio-2.0"), 0);
    if (!library.load())
        return {};
    bool complete = true;
    resolve(library, gio.isHidden, "g_desktop_app_info_get_is_hidden", complete);
    resolve(library, gio.getBoolean, "g_desktop_app_info_get_boolean", complete);
    resolve(library, gio.getString, "g_desktop_app_info_get_string", complete);
    resolve(library, gio.getName, "g_app_info_get_name", complete);
    resolve(library, gio.getCommandline, "g_app_info_get_commandline", complete);
    resolve(library, gio.getExecutable, "g_app_info_get_executable", complete);
    resolve(library, gio.shouldShow, "g_app_info_should_show", complete);
    resolve(library, gio.unref, "g_object_unref", complete);
    resolve(library, gio.newFromKeyfile, "g_desktop_app_info_new_from_keyfile", complete);
    resolve(library, gio.keyFileNew, "g_key_file_new", complete);
    resolve(library, gio.keyFileLoad, "g_key_file_load_from_data", complete);
    resolve(library, gio.keyFileUnref, "g_key_file_unref", complete);
    resolve(library, gio.launchDefaultForUri, "g_app_info_launch_default_for_uri", complete);
    resolve(library, gio.errorFree, "g_error_free", complete);
    resolve(library, gio.launchContextNew, "g_app_launch_context_new", complete);
    resolve(library, gio.launchContextSetenv, "g_app_launch_context_setenv", complete);
    resolve(library, gio.launchContextUnsetenv, "g_app_launch_context_unsetenv", complete);
    // A single missing function discards the whole set, so a caller never meets a partly filled
    // Gio.
    return complete ? gio : Gio{};
}

} // namespace

const Gio* Gio::get() {
    // Loaded once, by whichever thread asks first.
    static const Gio gio = load();
    // unref stands for the whole set, since load returns either every function or an empty Gio.
    return gio.unref ? &gio : nullptr;
}

std::optional<QByteArray> Gio::smallRegularFile(const QString& path) {
    FileAccess::RegularFile file;
    if (file.open(path).failed())
        return std::nullopt;
    QByteArray bytes("");
    // Reading one byte past the limit tells a file of exactly MaxFileBytes apart from a longer
    // one, which is refused.
    if (file.read(MaxFileBytes + 1, &bytes).failed() || bytes.size() > MaxFileBytes)
        return std::nullopt;
    return bytes;
}

GDesktopAppInfo* Gio::loadEntry(const QString& path) const {
    // GIO would open the file itself, and wait for ever on a FIFO or read a huge file whole.
    const std::optional<QByteArray> bytes = smallRegularFile(path);
    if (!bytes)
        return nullptr;
    GKeyFile* keys = keyFileNew();
    GDesktopAppInfo* info = nullptr;
    // Where the bytes do not parse as a key file, no entry is made and the result is null.
    if (keyFileLoad(keys, bytes->constData(), static_cast<gsize>(bytes->size()), G_KEY_FILE_NONE,
                    nullptr))
        info = newFromKeyfile(keys);
    keyFileUnref(keys); // the entry keeps its own reference
    return info;
}
