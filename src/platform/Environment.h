#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The program's own process: its arguments, folder and display density, the system it was
// built for, its heap, its event loop, and its residence (one copy per folder and user).

// What the program learns from the OS once, at start.
namespace Environment {
// Everything after the program's name on its command line, as one string. Must be taken
// before QApplication edits argv.
QString argumentString(int argc, char** argv);
// The same from a whole command line as Windows keeps it: the program's name (quoted, or up to
// the first blank) and the one blank that ends it are dropped; whatever follows is kept as it
// stands, since the program's own rules trim spaces only, never tabs.
QString afterProgramName(const QString& commandLine);
// Whether the switches that answer in text (--help, --version) have somewhere to write it:
// standard output, or (Windows) the console of the program that started this one, which a
// window program has to join. False where nobody would read it (a shortcut, Explorer).
bool textAnswersSeen();
// Empty when the program can show windows here; else one line saying why not (no X11 or
// Wayland display to connect to), for standard error.
QString missingDesktop();
// The program file's folder as the platform reports it, with native separators.
QString programFolder();
// Logical dots per inch of the primary screen, horizontally and vertically.
double logicalDpiX();
double logicalDpiY();
// Asks a session manager (XSMP, Windows' restart manager) never to start the program again at
// the next login: the user's autostart entry or the user already does, and a restored copy
// would only hand over to that one.
void neverRestartedBySession();
} // namespace Environment

// The platform and word size this build was made for, as the About window's version label
// names it ("64bit Linux").
QString buildPlatformText();

// Gives the pages that the heap keeps free for reuse back to the system: a resident program
// that sits idle for hours has no use for what start-up and a closed window left behind.
void returnFreeHeapPages();

// Ends the running event loop; the program then leaves main().
void quitEventLoop();

// One resident copy per program folder, since each folder holds its own items. A start that
// finds a copy from its folder running asks that copy to open its menu instead of staying.
class Residence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What a start hands over to the copy that runs already: what a start does (the marked
    // items with AutoStart on, then the menu), or only the menu (a keyboard shortcut).
    enum class Request { Start, Menu };

    // True when this copy is now the folder's resident one (also where there is no way to
    // tell, as the program always stayed before); false when a copy from the same folder
    // runs and has been handed the request.
    virtual bool claim(Request request = Request::Start) = 0;

    // Decides a request to end (made by the uninstaller): true when the program will end,
    // false while the user is in the middle of something.
    void setQuitHandler(std::function<bool()> handler) { quitHandler_ = std::move(handler); }

signals:
    // A later start from the same folder asked for the menu.
    void menuRequested();
    // A later start from the same folder asked for what a start does.
    void startRequested();

protected:
    std::function<bool()> quitHandler_;
};

// The folder's residence as this system keeps it.
std::unique_ptr<Residence> makeResidence(const QString& programFolder);

// Asks the copy that is resident for this folder to end and waits until it has. Ended: it
// has; NoneAnswered: no copy could be reached (none runs, or it runs where this session's bus
// does not reach it); StillRuns: it runs on. `why` says so for the two last.
struct QuitAnswer {
    enum Outcome { Ended, StillRuns, NoneAnswered } outcome = Ended;
    QString why;
};
QuitAnswer askResidentToQuit(const QString& programFolder);
