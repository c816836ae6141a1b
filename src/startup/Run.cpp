#include "startup/Run.h"

#include <QApplication>
#include <cstdio>

#include "core/Clock.h"
#include "core/Version.h"
#include "forms/ProgramIcon.h"
#include "notify/TrayController.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Processes.h"
#include "platform/Tray.h"
#include "platform/WindowSystem.h"
#include "startup/Program.h"
#include "startup/Switches.h"

int runLanternwick(int argc, char** argv) {
    // Taken before QApplication sees any argument.
    QString argumentString = Environment::argumentString(argc, argv);
    const bool textSwitch =
        Switches::isTerminalHelp(argumentString) || Switches::isVersion(argumentString);
    const bool textSeen =
        (textSwitch || Switches::isHelp(argumentString)) && Environment::textAnswersSeen();
    // Where no text would be seen (a Windows shortcut), the About window answers instead,
    // with the version and the documentation, as for "/?".
    if (textSwitch && !textSeen)
        argumentString = QStringLiteral("/?");

    // A user at a terminal gets an answer there too, before the About window opens.
    if (Switches::isHelp(argumentString) && textSeen) {
        std::fputs(qPrintable(Switches::usage()), stdout);
        std::fflush(stdout);
    }

    // Terminal users' switches: an answer, and nothing else happens.
    if (textSwitch && textSeen) {
        const QString text = Switches::isVersion(argumentString)
                                 ? QStringLiteral("Lanternwick %1\n")
                                       .arg(Version::field(Version::labelCaption(
                                           Version::major(), Version::minor(), QString())))
                                 : Switches::usage();
        std::fputs(qPrintable(text), stdout);
        return 0;
    }

    // Needs no display: the uninstaller ends a running copy this way, from any terminal.
    if (Switches::isQuit(argumentString)) {
        QCoreApplication core(argc, argv);
        // 2 tells a script that nothing was reached, apart from a copy that would not end.
        const QuitAnswer answer = askResidentToQuit(Environment::programFolder());
        if (answer.outcome == QuitAnswer::Ended)
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(answer.why));
        return answer.outcome == QuitAnswer::NoneAnswered ? 2 : 1;
    }

    QString missing = Environment::missingDesktop();
    if (missing.isEmpty())
        missing = unreachableDisplay();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }

    // Arguments other than the switches have no effect: Qt's own (-style, -reverse, -platform,
    // ...) included, so Qt is given the program's name alone.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Lanternwick"));
    // Docks and Wayland compositors match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("lanternwick"));
    // Every window and box of the program shows the lantern, also the ones Qt makes.
    QApplication::setWindowIcon(programIcon());
    // The program lives in the tray: hiding its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    Environment::neverRestartedBySession();

    const ModLanternwick values =
        fixProgramValues(Environment::programFolder(), Environment::logicalDpiX(),
                         Environment::logicalDpiY(), argumentString);
    QtDialogs dialogs(values.PixelTwipsX, values.PixelTwipsY);
    SystemProcessStarter starter;
    SystemDesktop desktop(values.PixelTwipsX, values.PixelTwipsY);

    const std::unique_ptr<Residence> residence = makeResidence(values.ProgramFolder);

    Program program(values, dialogs, starter, desktop, *residence, Clock::system(),
                    TrayIcon::factory());
    const bool endedAtStart = program.Main();
    // Exit may also have been chosen while start-up waited at a message box.
    if (endedAtStart || program.tray->unloaded())
        return 0;
    QObject::connect(program.tray.get(), &TrayController::programEnded, &app, &quitEventLoop);
    return app.exec();
}
