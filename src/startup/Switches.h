#pragma once

#include <QString>

// The command-line switches; the argument string is compared whole, never split.
namespace Switches {
bool isHelp(const QString& argumentString);
bool isExit(const QString& argumentString);
// "--quit": asks the copy that runs from the same folder to end (used by the uninstaller).
bool isQuit(const QString& argumentString);
// "--help" or "-h", as terminal users type: the usage, and nothing else happens.
bool isTerminalHelp(const QString& argumentString);
// "--menu": opens the menu of the copy that runs from the same folder (keyboard shortcuts);
// started alone, the program starts and opens its menu.
bool isMenu(const QString& argumentString);
// "--version": one line with the program's version.
bool isVersion(const QString& argumentString);
// What the help switches print for a user at a terminal.
QString usage();
} // namespace Switches
