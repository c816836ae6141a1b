#include "platform/ProcessStarter.h"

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
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <glib.h>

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
    QStringList arguments;
    for (gint i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    const QString program = QString::fromUtf8(argv[0]);
    g_strfreev(argv);
    // Detached: the child outlives the launcher and is reaped by its new parent, so no
    // zombie is left behind; an exec failure comes back as false.
    return QProcess::startDetached(program, arguments);
}
#endif
