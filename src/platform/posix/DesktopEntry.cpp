/*
 * Reads a desktop entry through the Gio wrapper and fills name, exec and inTerminal only for an
 * entry that is not hidden and has a nonempty command line.
 */
#include "platform/DroppedFile.h"

#include "platform/posix/Gio.h"

bool readDesktopEntry(const QString& path, QString* name, QString* exec, bool* inTerminal) {
    const Gio* gio = Gio::get();
    if (!gio)
        return false;
    GDesktopAppInfo* info = gio->loadEntry(path);
    if (!info)
        return false;
    const char* commandLine = gio->getCommandline(Gio::app(info));
    // When false is returned the outputs are left untouched.
    const bool usable = !gio->isHidden(info) && commandLine && *commandLine;
    if (usable) {
        *name = QString::fromUtf8(gio->getName(Gio::app(info)));
        *exec = QString::fromUtf8(commandLine);
        *inTerminal = gio->getBoolean(info, "Terminal");
    }
    gio->unref(info);
    return usable;
}
