#pragma once

#include <QString>

// The command-line switches; the argument string is compared whole, never split.
namespace Switches {
bool isHelp(const QString& argumentString);
bool isExit(const QString& argumentString);
} // namespace Switches
