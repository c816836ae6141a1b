#include "platform/ProcessStarter.h"

#include "platform/ChildReaper.h"

#ifdef Q_OS_WIN
#include "platform/win/CreateProcess.h"

QString quoteForCommandLine(const QString& path) {
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

bool SystemProcessStarter::start(const QString& commandLine) {
    // The command line goes to the system unchanged, in the ANSI code page.
    const QByteArray ansi = commandLine.toLocal8Bit();
    return lwCreateProcess(ansi.constData()) != 0;
}

#else
#include <QRegularExpression>
#include <glib.h>
#include <signal.h>
#include <spawn.h>

extern char** environ;

QString quoteForCommandLine(const QString& path) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    gchar* quoted = g_shell_quote(path.toUtf8().constData());
    const QString result = QString::fromUtf8(quoted);
    g_free(quoted);
    return result;
}

bool SystemProcessStarter::start(const QString& commandLine) {
    // Split by the shell's quoting rules but never run a shell: no expansion, no
    // substitution, no redirection, so the text can only name a program and its arguments.
    const QByteArray utf8 = commandLine.toUtf8();
    gint argc = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(utf8.constData(), &argc, &argv, &error)) {
        g_clear_error(&error);
        return false;
    }
    // A spawn costs the same however large the launcher is, unlike a fork; it reports a
    // program that cannot be executed. The child gets a session of its own and default
    // signal handling, and keeps the launcher's environment and current folder.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    g_strfreev(argv);
    if (failed != 0)
        return false;
    reaper_->watch(pid);
    return true;
}
#endif

SystemProcessStarter::SystemProcessStarter() : reaper_(std::make_unique<ChildReaper>()) {}

SystemProcessStarter::~SystemProcessStarter() = default;
