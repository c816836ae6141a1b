#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>

#include <windows.h>

namespace Environment {

QString argumentString(int argc, char** argv) {
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // The raw command line, less the program's name (quoted or not) and the blanks after it.
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p)
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return QString::fromWCharArray(p);
}

QString missingDesktop() {
    return {};
}

QString programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace Environment
