#pragma once

#include <QString>

// What the program learns from the OS once, at start.
namespace Environment {
// Everything after the program's name on its command line, as one string. Must be taken
// before QApplication edits argv.
QString argumentString(int argc, char** argv);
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
