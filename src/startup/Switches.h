#pragma once

#include <QString>

// The command-line switches; the argument string is compared whole, never split.
namespace Switches {
bool isHelp(const QString& argumentString);
bool isExit(const QString& argumentString);
// What the help switches print for a user at a terminal.
QString usage();
} // namespace Switches
