#include "platform/Environment.h"

#include "core/LocalText.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace Environment {

QString argumentString(int argc, char** argv) {
#ifdef Q_OS_WIN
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
#else
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        parts << LocalText::decode(argv[i]);
    return parts.join(QLatin1Char(' '));
#endif
}

QString missingDesktop() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return {};
#else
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
#endif
}

QString programFolder() {
#ifdef Q_OS_LINUX
    // From the OS as bytes: Qt reports a folder whose name is not valid UTF-8 as empty.
    char target[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (n > 0) {
        const QByteArray path(target, n);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash >= 0)
            return LocalText::decode(slash == 0 ? QByteArray("/") : path.left(slash));
    }
#endif
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

double logicalDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double logicalDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

void neverRestartedBySession() {
    const auto never = [](QSessionManager& manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    };
    QObject::connect(qGuiApp, &QGuiApplication::saveStateRequest, qGuiApp, never);
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, never);
}

} // namespace Environment
