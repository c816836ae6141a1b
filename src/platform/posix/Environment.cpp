#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <climits>
#include <malloc.h>
#include <unistd.h>

#include "platform/Files.h"

namespace Environment {

QString argumentString(int argc, char** argv) {
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        parts << LocalText::decode(argv[i]);
    return parts.join(QLatin1Char(' '));
}

bool textAnswersSeen() {
    return true; // standard output, wherever it goes
}

QString missingDesktop() {
    // Qt aborts when the platform it starts cannot reach its display; say so instead.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    bool reachable = true;
    if (platform.isEmpty())
        reachable = x11 || wayland;
    else if (platform.startsWith(QLatin1String("xcb")))
        reachable = x11;
    else if (platform.startsWith(QLatin1String("wayland")))
        reachable = wayland;
    if (reachable)
        return {};
    return QStringLiteral(
        "Lanternwick needs a desktop session: no DISPLAY or WAYLAND_DISPLAY is set.");
}

QString programFolder() {
    // From the OS as bytes: Qt reports a folder whose name is not valid UTF-8 as empty.
    char target[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (n > 0) {
        const QByteArray path(target, n);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash >= 0)
            return LocalText::decode(slash == 0 ? QByteArray("/") : path.left(slash));
    }
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace Environment

QString buildPlatformText() {
    const QString bits = QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("bit ");
#if defined(Q_OS_LINUX)
    return bits + QStringLiteral("Linux");
#elif defined(Q_OS_MACOS)
    return bits + QStringLiteral("macOS");
#else
    return bits + QStringLiteral("Unix");
#endif
}

void returnFreeHeapPages() {
    malloc_trim(0); // glibc keeps freed pages inside its heap
}
