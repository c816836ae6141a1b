/*
 * Reads facts about the program's own process: what follows its name on a Windows command line,
 * the primary screen's logical density, and the hint to a session manager; quitEventLoop ends the
 * Qt event loop.
 */
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QStringList>

namespace Environment {

QString afterProgramName(const QString& commandLine) {
    qsizetype i = 0;
    if (commandLine.startsWith(QLatin1Char('"'))) {
        const qsizetype close = commandLine.indexOf(QLatin1Char('"'), 1);
        // An unclosed quote takes the rest of the line as the name, leaving nothing; for "\"a
        // b.exe\"  x" the result is " x", with one of the two blanks kept.
        i = close < 0 ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != QLatin1Char(' ') &&
               commandLine[i] != QLatin1Char('\t'))
            ++i;
    }
    // The blank that ends the name; the string's own spaces are left to the program's trim.
    if (i < commandLine.size() &&
        (commandLine[i] == QLatin1Char(' ') || commandLine[i] == QLatin1Char('\t')))
        ++i;
    return commandLine.mid(i);
}

double logicalDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dots per inch is assumed.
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
    // The hint is set on both requests, since a session manager may ask through either one.
    QObject::connect(qGuiApp, &QGuiApplication::saveStateRequest, qGuiApp, never);
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, never);
}

} // namespace Environment

void quitEventLoop() {
    QCoreApplication::quit();
}
