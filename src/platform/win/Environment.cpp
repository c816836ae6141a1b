#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <windows.h>

namespace Environment {

QString argumentString(int argc, char** argv) {
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return afterProgramName(QString::fromWCharArray(GetCommandLineW()));
}

bool textAnswersSeen() {
    // Standard output handed over (a pipe, a file) is used as it is.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return true;
    // A window program has no console of its own: it writes into the one it was started from.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    return std::freopen("CONOUT$", "w", stdout) != nullptr &&
           std::freopen("CONOUT$", "w", stderr) != nullptr;
}

QString missingDesktop() {
    return {};
}

QString programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace Environment
