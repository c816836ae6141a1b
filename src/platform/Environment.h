#pragma once

#include <QString>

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
